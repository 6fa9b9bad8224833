// What hushkite-render does with file formats: the output name's family against the format it
// writes, the container of an output past 4 GiB, the metadata carried over, warnings where the
// plug-in's single precision or a lossy encoding keeps less than the input holds, and headers
// that promise what their file does not hold.

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "host/AudioFormats.h"
#include "host/HostTestSupport.h"

using namespace hosttest;

namespace {

constexpr int kRate = 48000;

// The lines of standard error that are warnings.
std::vector<std::string> Warnings(const std::string& err)
{
  std::vector<std::string> warnings;
  size_t at = 0;
  while ((at = err.find("hushkite-render: warning: ", at)) != std::string::npos)
  {
    const size_t end = err.find('\n', at);
    warnings.push_back(err.substr(at, end - at));
    at = end;
  }
  return warnings;
}

struct NameCase
{
  const char* name;
  int format;
  bool fits;
};

void PrintTo(const NameCase& c, std::ostream* out)
{
  *out << c.name << " for format 0x" << std::hex << c.format;
}

class OutputName : public testing::TestWithParam<NameCase>
{
};

} // namespace

TEST_P(OutputName, FitsTheFamilyOfTheFormatWritten)
{
  EXPECT_EQ(NameFitsFormat(GetParam().name, GetParam().format), GetParam().fits);
}

INSTANTIATE_TEST_SUITE_P(
  Families, OutputName,
  testing::Values(
    // WAV, WAVEX and RF64 are all WAVs.
    NameCase{"out.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, true}, NameCase{"OUT.WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
    NameCase{"take.bwf", SF_FORMAT_WAV | SF_FORMAT_PCM_24, true}, NameCase{"long.wav", SF_FORMAT_RF64 | SF_FORMAT_FLOAT, true},
    NameCase{"out.rf64", SF_FORMAT_WAV | SF_FORMAT_PCM_16, false},
    // A WAV under the name of another format.
    NameCase{"out.mp3", SF_FORMAT_WAV | SF_FORMAT_PCM_16, false}, NameCase{"out.ogg", SF_FORMAT_WAV | SF_FORMAT_PCM_16, false},
    NameCase{"out.opus", SF_FORMAT_WAV | SF_FORMAT_PCM_16, false}, NameCase{"out.aif", SF_FORMAT_WAV | SF_FORMAT_PCM_16, false},
    NameCase{"out.aifc", SF_FORMAT_WAV | SF_FORMAT_PCM_16, false}, NameCase{"out.m4a", SF_FORMAT_WAV | SF_FORMAT_PCM_16, false},
    NameCase{"out.flac", SF_FORMAT_WAV | SF_FORMAT_FLOAT, false},
    // AIFF by any of its extensions.
    NameCase{"out.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, true}, NameCase{"out.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, true},
    NameCase{"out.aifc", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, true},
    // Ogg: .ogg and .oga for any codec, .opus for Opus only.
    NameCase{"out.oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS, true}, NameCase{"out.ogg", SF_FORMAT_OGG | SF_FORMAT_OPUS, true},
    NameCase{"out.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, true}, NameCase{"out.opus", SF_FORMAT_OGG | SF_FORMAT_VORBIS, false},
    NameCase{"out.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, true}, NameCase{"out.snd", SF_FORMAT_AU | SF_FORMAT_ULAW, true},
    NameCase{"out.m4a", SF_FORMAT_CAF | SF_FORMAT_ALAC_16, false},
    // Names that promise nothing.
    NameCase{"out", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true}, NameCase{"out.take1", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, true}));

// End to end: the WAVEX that sox and ffmpeg write for 24-bit and float is a WAV; a WAV written
// to .aifc is not.
TEST(RenderOutputName, WarnedAboutOnlyWhenItPromisesAnotherFamily)
{
  ScratchFolder folder;
  WriteAudio(folder.Path("in.wav"), ToneAudio(2, kRate, 0.2), SF_FORMAT_WAVEX | SF_FORMAT_PCM_24);
  const ProcessResult wav = RunRender({folder.Path("in.wav"), folder.Path("out.wav")});
  ASSERT_EQ(wav.exitStatus, 0) << wav.err;
  EXPECT_EQ(wav.err, "");
  const ProcessResult aifc = RunRender({folder.Path("in.wav"), folder.Path("out.aifc")});
  ASSERT_EQ(aifc.exitStatus, 0) << aifc.err;
  EXPECT_EQ(Warnings(aifc.err),
            std::vector<std::string>{"hushkite-render: warning: \"" + folder.Path("out.aifc") +
                                     "\" is written as WAVEX (Microsoft), Signed 24 bit PCM, whatever its name says"});
}

namespace {

struct ContainerCase
{
  const char* name;
  int format;
  int channels;
  int64_t frames;
  int expectedFormat; // 0: refused
  bool autoDowngrade;
};

void PrintTo(const ContainerCase& c, std::ostream* out)
{
  *out << c.name;
}

class OutputContainer : public testing::TestWithParam<ContainerCase>
{
};

// A WAV holds 0xFFFFFFFF bytes; the header and metadata are given 1 MiB of them.
constexpr int64_t kFramesOfStereoFloatThatFit = (0xFFFFFFFFll - (1 << 20)) / 8;
constexpr int64_t kFourHoursAt48k = 4ll * 3600 * 48000;

} // namespace

TEST_P(OutputContainer, NeverAHeaderThatWraps)
{
  const ContainerCase& c = GetParam();
  const ContainerChoice choice = ChooseContainer(c.format, c.channels, c.frames);
  if (c.expectedFormat == 0)
  {
    EXPECT_NE(choice.refusal, "");
    return;
  }
  EXPECT_EQ(choice.refusal, "");
  EXPECT_EQ(choice.format, c.expectedFormat);
  EXPECT_EQ(choice.autoDowngrade, c.autoDowngrade);
}

INSTANTIATE_TEST_SUITE_P(
  Sizes, OutputContainer,
  testing::Values(
    ContainerCase{"ShortWavStaysWav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, false},
    // Four hours of 16-bit stereo fit (2.8 GB); as 32-bit float they do not (5.5 GB).
    ContainerCase{"FourHours16BitStereo", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kFourHoursAt48k,
                  SF_FORMAT_WAV | SF_FORMAT_PCM_16, false},
    ContainerCase{"FourHoursFloatStereo", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, kFourHoursAt48k,
                  SF_FORMAT_RF64 | SF_FORMAT_FLOAT, false},
    ContainerCase{"LastFrameThatFits", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, kFramesOfStereoFloatThatFit,
                  SF_FORMAT_WAV | SF_FORMAT_FLOAT, false},
    ContainerCase{"FirstFrameThatDoesNot", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, kFramesOfStereoFloatThatFit + 1,
                  SF_FORMAT_RF64 | SF_FORMAT_FLOAT, false},
    ContainerCase{"WavexToo", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 2, kFourHoursAt48k * 2,
                  SF_FORMAT_RF64 | SF_FORMAT_PCM_24, false},
    ContainerCase{"FarTooManyFrames", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, int64_t(1) << 40,
                  SF_FORMAT_RF64 | SF_FORMAT_PCM_16, false},
    ContainerCase{"UnknownLengthWav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kUnknownFrames,
                  SF_FORMAT_RF64 | SF_FORMAT_PCM_16, true},
    ContainerCase{"LongAiffRefused", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 2, kFourHoursAt48k, 0, false},
    ContainerCase{"LongAuRefused", SF_FORMAT_AU | SF_FORMAT_PCM_24, 2, kFourHoursAt48k * 2, 0, false},
    ContainerCase{"UnknownLengthAiffCheckedOnceWritten", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, kUnknownFrames,
                  SF_FORMAT_AIFF | SF_FORMAT_PCM_16, false},
    ContainerCase{"W64HasNoLimit", SF_FORMAT_W64 | SF_FORMAT_FLOAT, 2, kFourHoursAt48k * 4,
                  SF_FORMAT_W64 | SF_FORMAT_FLOAT, false},
    ContainerCase{"FlacHasNoLimit", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, kFourHoursAt48k * 4,
                  SF_FORMAT_FLAC | SF_FORMAT_PCM_24, false}),
  [](const testing::TestParamInfo<ContainerCase>& info) { return std::string(info.param.name); });

namespace {

// Thirty hours after midnight's take, in samples: past 2^32, so that both halves of the
// reference count.
constexpr uint64_t kTimeReference = 30ull * 3600 * kRate + 12345;

// A broadcast WAV with a description and time reference, text strings and two cue points.
void WriteWavWithMetadata(const std::string& path, int format)
{
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  SF_BROADCAST_INFO broadcast{};
  std::strcpy(broadcast.description, "Take 7, close microphone");
  std::strcpy(broadcast.originator, "Studio B");
  broadcast.time_reference_low = static_cast<uint32_t>(kTimeReference);
  broadcast.time_reference_high = static_cast<uint32_t>(kTimeReference >> 32);
  ASSERT_EQ(sf_command(file, SFC_SET_BROADCAST_INFO, &broadcast, sizeof(broadcast)), SF_TRUE);
  sf_set_string(file, SF_STR_TITLE, "Seashells");
  sf_set_string(file, SF_STR_ARTIST, "A speaker");
  sf_set_string(file, SF_STR_COMMENT, "sibilant");
  SF_CUES cues{};
  cues.cue_count = 2;
  for (uint32_t i = 0; i < 2; ++i)
  {
    cues.cue_points[i].indx = i + 1;
    cues.cue_points[i].position = 1000 + 5000 * i;
    cues.cue_points[i].fcc_chunk = 0x61746164; // "data"
    cues.cue_points[i].sample_offset = 1000 + 5000 * i;
    std::snprintf(cues.cue_points[i].name, sizeof(cues.cue_points[i].name), "cue %u", i + 1);
  }
  ASSERT_EQ(sf_command(file, SFC_SET_CUE, &cues, sizeof(cues)), SF_TRUE);
  const Audio audio = ToneAudio(1, kRate, 0.5);
  sf_writef_double(file, audio.channels[0].data(), static_cast<sf_count_t>(audio.Frames()));
  sf_close(file);
}

struct Metadata
{
  bool hasBroadcast = false;
  std::string description;
  uint64_t timeReference = 0;
  std::string title, artist, comment;
  std::vector<uint32_t> cuePositions;
};

Metadata ReadMetadataOf(const std::string& path)
{
  Metadata metadata;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
    return metadata;
  SF_BROADCAST_INFO broadcast{};
  metadata.hasBroadcast = sf_command(file, SFC_GET_BROADCAST_INFO, &broadcast, sizeof(broadcast)) == SF_TRUE;
  metadata.description = broadcast.description;
  metadata.timeReference = (uint64_t(broadcast.time_reference_high) << 32) | broadcast.time_reference_low;
  auto text = [file](int type) {
    const char* value = sf_get_string(file, type);
    return std::string(value ? value : "");
  };
  metadata.title = text(SF_STR_TITLE);
  metadata.artist = text(SF_STR_ARTIST);
  metadata.comment = text(SF_STR_COMMENT);
  SF_CUES cues{};
  if (sf_command(file, SFC_GET_CUE, &cues, sizeof(cues)) == SF_TRUE)
  {
    for (uint32_t i = 0; i < cues.cue_count; ++i)
      metadata.cuePositions.push_back(cues.cue_points[i].position);
  }
  sf_close(file);
  return metadata;
}

} // namespace

// The broadcast extension, the strings and the cue points come through; with the latency kept,
// the audio starts that much later in the file, so the cue points move with it and the time
// reference moves back, keeping the take where it was on the timeline.
TEST(RenderMetadata, CarriedOverAndMovedWithTheAudio)
{
  ScratchFolder folder;
  WriteWavWithMetadata(folder.Path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24);
  for (const auto& [option, delay] : {std::pair<std::string, int>{"--quiet", 0}, {"--keep-latency", 250}})
  {
    SCOPED_TRACE(option);
    const ProcessResult run = RunRender({option, folder.Path("in.wav"), folder.Path("out.wav")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Metadata out = ReadMetadataOf(folder.Path("out.wav"));
    EXPECT_TRUE(out.hasBroadcast);
    EXPECT_EQ(out.description, "Take 7, close microphone");
    EXPECT_EQ(out.timeReference, kTimeReference - static_cast<uint64_t>(delay));
    EXPECT_EQ(out.title, "Seashells");
    EXPECT_EQ(out.artist, "A speaker");
    EXPECT_EQ(out.comment, "sibilant");
    EXPECT_EQ(out.cuePositions, (std::vector<uint32_t>{1000u + delay, 6000u + delay}));
  }
}

// FLAC's comments hold a licence; a WAV's INFO chunk does not: what is left out is named.
TEST(RenderMetadata, WhatTheOutputFormatCannotHoldIsWarnedAbout)
{
  ScratchFolder folder;
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(folder.Path("in.flac").c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  sf_set_string(file, SF_STR_TITLE, "Seashells");
  sf_set_string(file, SF_STR_LICENSE, "CC BY 4.0");
  const Audio audio = ToneAudio(1, kRate, 0.3);
  sf_writef_double(file, audio.channels[0].data(), static_cast<sf_count_t>(audio.Frames()));
  sf_close(file);

  const ProcessResult run = RunRender({"--format", "float", folder.Path("in.flac"), folder.Path("out.wav")});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(Warnings(run.err), std::vector<std::string>{"hushkite-render: warning: WAV (Microsoft), 32 bit float "
                                                        "cannot hold the LICENSE string of the input: it is left out"});
  EXPECT_EQ(ReadMetadataOf(folder.Path("out.wav")).title, "Seashells");
}

namespace {

struct PrecisionCase
{
  const char* name;
  int format;
  const char* output;   // the output's name, of the format's own family
  bool denormals;       // a hundred denormal samples among the others
  const char* formatOption; // --format
  const char* warning;  // part of the one warning expected; empty: none
};

void PrintTo(const PrecisionCase& c, std::ostream* out)
{
  *out << c.name;
}

class RenderPrecision : public testing::TestWithParam<PrecisionCase>
{
};

} // namespace

// What comes back bit for bit under Bypass is said in the README; every input that carries
// more than the plug-in keeps, or that is encoded again with loss, is warned about.
TEST_P(RenderPrecision, WarnsWhenTheInputHoldsMoreThanComesBack)
{
  const PrecisionCase& c = GetParam();
  ScratchFolder folder;
  Audio audio = ToneAudio(1, kRate, 0.3);
  if (c.denormals)
  {
    for (size_t i = 0; i < 100; ++i)
      audio.channels[0][100 * i] = 1e-40;
  }
  const std::string in = folder.Path(std::string("in") + c.output);
  WriteAudio(in, audio, c.format);
  const ProcessResult run = RunRender({"--format", c.formatOption, in, folder.Path(std::string("out") + c.output)});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::vector<std::string> warnings = Warnings(run.err);
  if (std::string(c.warning).empty())
  {
    EXPECT_EQ(run.err, "");
    return;
  }
  ASSERT_EQ(warnings.size(), 1u) << run.err;
  EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
}

INSTANTIATE_TEST_SUITE_P(
  Formats, RenderPrecision,
  testing::Values(
    PrecisionCase{"Integer24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, ".wav", false, "same", ""},
    PrecisionCase{"Float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, ".wav", false, "same", ""},
    PrecisionCase{"ALaw", SF_FORMAT_WAV | SF_FORMAT_ALAW, ".wav", false, "same", ""},
    PrecisionCase{"Integer32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, ".wav", false, "same",
                  "the input's 32-bit integer samples keep 24 of their 32 bits, even under Bypass"},
    PrecisionCase{"Integer32ToFloat", SF_FORMAT_WAV | SF_FORMAT_PCM_32, ".wav", false, "float", "24 of their 32 bits"},
    PrecisionCase{"Double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, ".wav", false, "same",
                  "the input's 64-bit float samples are rounded to 32-bit float"},
    PrecisionCase{"FloatDenormals", SF_FORMAT_WAV | SF_FORMAT_FLOAT, ".wav", true, "same",
                  "100 samples of the input are denormal 32-bit floats"},
    PrecisionCase{"Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, ".ogg", false, "same", "written as Vorbis, a lossy encoding"},
    PrecisionCase{"ImaAdpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, ".wav", false, "same", "a lossy encoding"},
    PrecisionCase{"VorbisDecodedOnceToFloat", SF_FORMAT_OGG | SF_FORMAT_VORBIS, ".wav", false, "float", ""}),
  [](const testing::TestParamInfo<PrecisionCase>& info) { return std::string(info.param.name); });

namespace {

struct HeaderCase
{
  const char* name;
  std::string (*make)(); // the input file's bytes
  const char* warning;   // empty: none
};

void PrintTo(const HeaderCase& c, std::ostream* out)
{
  *out << c.name;
}

class RenderDamagedHeader : public testing::TestWithParam<HeaderCase>
{
};

std::string WithListChunk(std::string wav)
{
  wav += "LIST";
  wav += std::string("\x04\0\0\0", 4);
  wav += "INFO";
  return wav;
}

// A file written by libsndfile and cut in half: its header still declares the whole.
std::string CutInHalf(int format, const char* name)
{
  ScratchFolder folder;
  WriteAudio(folder.Path(name), ToneAudio(1, kRate, 0.5), format);
  const std::string bytes = ReadBytes(folder.Path(name));
  return bytes.substr(0, bytes.size() / 2);
}

// The frames libsndfile delivers until the end of the file, whatever the header says.
int64_t FramesReadable(const std::string& path)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
    return -1;
  std::vector<double> block(static_cast<size_t>(1024 * info.channels));
  int64_t frames = 0;
  for (sf_count_t got; (got = sf_readf_double(file, block.data(), 1024)) > 0;)
    frames += got;
  sf_close(file);
  return frames;
}

// A FLAC file whose stream information declares twice the samples its frames hold: the
// decoder reaches the end of the stream early, without an error.
std::string FlacDeclaringTwiceItsLength()
{
  ScratchFolder folder;
  WriteAudio(folder.Path("in.flac"), ToneAudio(1, kRate, 0.5), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  std::string bytes = ReadBytes(folder.Path("in.flac"));
  // "fLaC", the block header, then STREAMINFO: the total sample count is the low 36 bits of the
  // big-endian 64 bits from byte 18 (after rate, channels and bits per sample).
  uint64_t fields = 0;
  for (int k = 0; k < 8; ++k)
    fields = (fields << 8) | static_cast<unsigned char>(bytes[18 + static_cast<size_t>(k)]);
  const uint64_t mask = (uint64_t(1) << 36) - 1;
  fields = (fields & ~mask) | (2 * (fields & mask));
  for (int k = 7; k >= 0; --k, fields >>= 8)
    bytes[18 + static_cast<size_t>(k)] = static_cast<char>(fields & 0xFF);
  return bytes;
}

} // namespace

TEST_P(RenderDamagedHeader, IsWarnedAbout)
{
  const HeaderCase& c = GetParam();
  ScratchFolder folder;
  WriteBytes(folder.Path("in.audio"), c.make());
  const ProcessResult run = RunRender({folder.Path("in.audio"), folder.Path("out.audio")});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::vector<std::string> warnings = Warnings(run.err);
  if (std::string(c.warning).empty())
    EXPECT_EQ(run.err, "");
  else
  {
    ASSERT_EQ(warnings.size(), 1u) << run.err;
    std::string expected = c.warning;
    if (const auto at = expected.find("{IN}"); at != std::string::npos)
      expected.replace(at, 4, folder.Path("in.audio"));
    EXPECT_NE(warnings[0].find(expected), std::string::npos) << warnings[0];
  }
  // What the file holds is processed.
  EXPECT_EQ(FramesReadable(folder.Path("out.audio")), FramesReadable(folder.Path("in.audio")));
}

INSTANTIATE_TEST_SUITE_P(
  Headers, RenderDamagedHeader,
  testing::Values(
    HeaderCase{"NoAudioDeclaredButAudioFollows", []() { return WavBytes(kRate, 1, 0, 48000); },
               "declares no audio, but 48000 bytes follow it (24000 frames); they are not read"},
    HeaderCase{"MoreDeclaredThanTheFileHolds", []() { return WavBytes(kRate, 1, 192000, 48000); },
               "declares 96000 frames, but the file holds only 24000: the rest is missing"},
    HeaderCase{"AiffCutShort", []() { return CutInHalf(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "in.aiff"); },
               "declares 24000 frames, but the file holds only"},
    HeaderCase{"AuCutShort", []() { return CutInHalf(SF_FORMAT_AU | SF_FORMAT_PCM_16, "in.au"); },
               "declares 24000 frames, but the file holds only"},
    HeaderCase{"FlacDeclaresMoreThanItHolds", FlacDeclaringTwiceItsLength,
               "the input \"{IN}\" ended after 24000 frames; its header declares 48000"},
    HeaderCase{"SoundWithMetadataAfterTheAudio", []() { return WithListChunk(WavBytes(kRate, 1, 48000, 48000)); },
               ""},
    HeaderCase{"NoAudioWithMetadataAfter", []() { return WithListChunk(WavBytes(kRate, 1, 0, 0)); }, ""}),
  [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });
