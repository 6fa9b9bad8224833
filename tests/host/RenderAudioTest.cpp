// hushkite-render end to end on audio: bypass gives the input back to the last bit, the
// latency is removed (or kept), sibilance is turned down while the band below it stays, and a
// sidechain file drives the detector.

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "host/HostTestSupport.h"

using namespace hosttest;

namespace {

// Hushkite's latency is its FIR half-length plus its look-ahead: 30 + 220 samples at rates below
// 88.2 kHz, 60 + 440 from there to 176.4 kHz.
constexpr int kLatencyBelow88k = 250;
constexpr int kLatencyBelow176k = 500;

// Random samples over the whole range of the format, with both extremes.
Audio BypassTestSignal(int channels, int sampleRate, size_t frames, bool floatFormat, unsigned seed)
{
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> step(-32768, 32767);
  std::uniform_real_distribution<double> value(-1.5, 1.5);
  Audio audio;
  audio.sampleRate = sampleRate;
  audio.channels.assign(static_cast<size_t>(channels), std::vector<double>(frames));
  for (auto& channel : audio.channels)
  {
    for (double& sample : channel)
    {
      // Float files hold values beyond full scale, and they must pass unclipped.
      sample = floatFormat ? static_cast<double>(static_cast<float>(value(random))) : step(random) / 32768.0;
    }
    channel[1] = floatFormat ? 1.5 : -1.0;
    channel[2] = floatFormat ? -1.5 : 32767.0 / 32768.0;
  }
  return audio;
}

struct BypassCase
{
  const char* name;
  int inputFormat;
  int channels;
  const char* block;
  const char* formatOption; // --format
  int expectedOutputFormat;
};

void PrintTo(const BypassCase& c, std::ostream* out)
{
  *out << c.name;
}

class BypassIsExact : public testing::TestWithParam<BypassCase>
{
};

} // namespace

TEST_P(BypassIsExact, OutputEqualsInputSampleForSample)
{
  const BypassCase& c = GetParam();
  ScratchFolder folder;
  const bool floatInput = (c.inputFormat & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT;
  const Audio input = BypassTestSignal(c.channels, 48000, 12000, floatInput, 7);
  const std::string in = folder.Path("in.audio");
  const std::string out = folder.Path("out.audio");
  WriteAudio(in, input, c.inputFormat);

  const ProcessResult run =
    RunRender({"--set", "Bypass=Bypassed", "--block", c.block, "--format", c.formatOption, in, out});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");

  SF_INFO inInfo{};
  SF_INFO outInfo{};
  ReadAudio(in, &inInfo);
  ReadAudio(out, &outInfo);
  EXPECT_EQ(outInfo.format, c.expectedOutputFormat);
  EXPECT_EQ(outInfo.samplerate, inInfo.samplerate);
  EXPECT_EQ(outInfo.channels, inInfo.channels);
  EXPECT_EQ(outInfo.frames, inInfo.frames);
  if ((c.expectedOutputFormat & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT)
    EXPECT_EQ(ReadFloats(out), ReadFloats(in));
  else
    EXPECT_EQ(ReadInts(out), ReadInts(in));
  EXPECT_EQ(SummaryText(run.out, "changed"), "Bypass Bypassed");
  EXPECT_EQ(SummaryNumber(run.out, "deepest reduction"), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
  Formats, BypassIsExact,
  testing::Values(
    BypassCase{"Wav16Mono", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, "512", "same", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    BypassCase{"Wav16StereoBlock1", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, "1", "same",
               SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    BypassCase{"FloatMonoBlock333", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, "333", "same",
               SF_FORMAT_WAV | SF_FORMAT_FLOAT},
    // A block longer than the file: one block, then the latency's zeros.
    BypassCase{"FloatStereoBlock65536", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, "65536", "same",
               SF_FORMAT_WAV | SF_FORMAT_FLOAT},
    BypassCase{"Wav16ToFloat", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, "512", "float", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
    BypassCase{"Aiff24Stereo", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, "256", "same",
               SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
    BypassCase{"Flac16Mono", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, "512", "same", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    BypassCase{"Aiff8Stereo", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 2, "100", "same", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8},
    BypassCase{"WavUnsigned8Mono", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, "512", "same", SF_FORMAT_WAV | SF_FORMAT_PCM_U8},
    BypassCase{"WavALawMono", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, "512", "same", SF_FORMAT_WAV | SF_FORMAT_ALAW},
    // u-law's two codes for zero both read as 0: every sample's value comes back.
    BypassCase{"AuULawStereo", SF_FORMAT_AU | SF_FORMAT_ULAW, 2, "512", "same", SF_FORMAT_AU | SF_FORMAT_ULAW}),
  [](const testing::TestParamInfo<BypassCase>& info) { return std::string(info.param.name); });

TEST(RenderLatency, KeptLatencyDelaysTheOutputByTheReportedAmount)
{
  for (const auto& [rate, latency] : {std::pair<int, int>{44100, kLatencyBelow88k}, {96000, kLatencyBelow176k}})
  {
    SCOPED_TRACE(rate);
    ScratchFolder folder;
    const Audio input = BypassTestSignal(1, rate, 5000, false, 11);
    WriteAudio(folder.Path("in.wav"), input, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const ProcessResult run = RunRender(
      {"--keep-latency", "--set", "Bypass=Bypassed", folder.Path("in.wav"), folder.Path("out.wav")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(SummaryNumber(run.out, "latency"), latency);
    EXPECT_EQ(SummaryText(run.out, "latency"), std::to_string(latency) + " samples (kept)");

    const std::vector<int> in = ReadInts(folder.Path("in.wav"));
    const std::vector<int> out = ReadInts(folder.Path("out.wav"));
    ASSERT_EQ(out.size(), in.size() + static_cast<size_t>(latency));
    EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + latency), std::vector<int>(static_cast<size_t>(latency), 0));
    EXPECT_EQ(std::vector<int>(out.begin() + latency, out.end()), in);
  }
}

namespace {

constexpr int kRate = 48000;
constexpr double kSeconds = 2.0;
const std::vector<Burst> kBursts = {{0.25, 0.45}, {0.75, 0.95}, {1.25, 1.45}, {1.65, 1.85}};
// Loud sibilance: RMS 0.25 (-12 dBFS) in each burst.
constexpr double kBurstRMS = 0.25;

// Energy of a band inside the bursts, 30 ms in from each edge.
double EnergyInBursts(const std::vector<double>& x, double loHz, double hiHz, double until = 1e9)
{
  double energy = 0.0;
  for (const Burst& burst : kBursts)
  {
    if (burst.end > until)
      continue;
    energy += BandEnergy(x, static_cast<size_t>((burst.start + 0.03) * kRate),
                         static_cast<size_t>((burst.end - 0.03) * kRate), kRate, loHz, hiHz);
  }
  return energy;
}

} // namespace

// The default settings (threshold -25 dB, ratio 20, split band above 4.5 kHz) against bursts of
// 5-9 kHz noise over a low tone. The gain law predicts the figures the test asks for: the part
// of a burst above the crossover has an RMS of about 0.2, which the detector scales by
// 10^(25/20) × 1.414 to an envelope of about 5; the reduction is (1 - 1/20) × 20 × log10(5),
// about 13 dB. The crossover's low band, which passes untouched, still carries part of the
// noise near 5 kHz, so the whole 5-9 kHz band falls by about 9 dB. The test asks for 6 dB in
// the band and 10 dB reported: clearly a reduction, with room for the detector's fluctuation.
// Below 3 kHz the split passes the tone through an allpass, so its energy stays within 0.5 dB.
TEST(RenderDeEssing, DefaultSettingsTurnDownSibilanceAndLeaveTheLowBand)
{
  for (int channels : {1, 2})
  {
    SCOPED_TRACE(channels);
    ScratchFolder folder;
    const size_t frames = static_cast<size_t>(kSeconds * kRate);
    Audio input;
    input.sampleRate = kRate;
    for (int c = 0; c < channels; ++c)
      input.channels.push_back(
        Sum(HarmonicTone(frames, kRate), SibilantBursts(frames, kRate, kBursts, kBurstRMS, 100u + c)));
    WriteAudio(folder.Path("in.wav"), input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    const ProcessResult run = RunRender({folder.Path("in.wav"), folder.Path("out.wav")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(SummaryText(run.out, "preset"), "Basic DeEss");
    EXPECT_GE(SummaryNumber(run.out, "deepest reduction"), 10.0);
    // The bursts fill 40 % of the file; reduction lasts about as long.
    EXPECT_GT(SummaryNumber(run.out, "time reducing"), 25.0);
    EXPECT_LT(SummaryNumber(run.out, "time reducing"), 60.0);

    const Audio output = ReadAudio(folder.Path("out.wav"));
    ASSERT_EQ(output.Frames(), frames);
    for (int c = 0; c < channels; ++c)
    {
      const std::vector<double>& x = input.channels[static_cast<size_t>(c)];
      const std::vector<double>& y = output.channels[static_cast<size_t>(c)];
      EXPECT_LT(DecibelRatio(EnergyInBursts(y, 5000.0, 9000.0), EnergyInBursts(x, 5000.0, 9000.0)), -6.0);
      EXPECT_NEAR(DecibelRatio(BandEnergy(y, 0, frames, kRate, 20.0, 3000.0), BandEnergy(x, 0, frames, kRate, 20.0, 3000.0)),
                  0.0, 0.5);
    }
  }
}

namespace {

struct SidechainCase
{
  const char* name;
  int mainChannels;
  int sidechainChannels;
  double sidechainSeconds; // shorter or longer than the input's kSeconds
};

void PrintTo(const SidechainCase& c, std::ostream* out)
{
  *out << c.name;
}

class SidechainDrivesTheDetector : public testing::TestWithParam<SidechainCase>
{
};

} // namespace

// A main input without sibilance and a sidechain of loud bursts. With "EXT SC" the detector
// listens to the sidechain, and in full-band mode the whole signal is turned down while a burst
// lasts (by about 13 dB, as in the de-essing test above; the test asks for 8 dB). With "INT SC"
// the same files give no reduction at all.
TEST_P(SidechainDrivesTheDetector, OnlyWithExternalSidechainOn)
{
  const SidechainCase& c = GetParam();
  ScratchFolder folder;
  const size_t frames = static_cast<size_t>(kSeconds * kRate);
  const size_t sidechainFrames = static_cast<size_t>(c.sidechainSeconds * kRate);
  Audio main;
  main.sampleRate = kRate;
  for (int ch = 0; ch < c.mainChannels; ++ch)
    main.channels.push_back(HarmonicTone(frames, kRate));
  Audio sidechain;
  sidechain.sampleRate = kRate;
  std::vector<Burst> bursts = kBursts;
  bursts.push_back({2.2, 2.4}); // beyond the input's end: must be cut
  for (int ch = 0; ch < c.sidechainChannels; ++ch)
    sidechain.channels.push_back(SibilantBursts(sidechainFrames, kRate, bursts, kBurstRMS, 200u + ch));
  WriteAudio(folder.Path("main.wav"), main, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  WriteAudio(folder.Path("sc.wav"), sidechain, SF_FORMAT_WAV | SF_FORMAT_FLOAT);

  for (const char* detector : {"EXT SC", "INT SC"})
  {
    SCOPED_TRACE(detector);
    const std::string out = folder.Path(std::string(detector) + ".wav");
    const ProcessResult run = RunRender({"--sidechain", folder.Path("sc.wav"), "--set",
                                         std::string("EXT SC=") + detector, "--set", "Split Mode=Full Band",
                                         folder.Path("main.wav"), out});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const Audio output = ReadAudio(out);
    ASSERT_EQ(output.Frames(), frames);
    ASSERT_EQ(output.channels.size(), static_cast<size_t>(c.mainChannels));

    const bool external = std::string(detector) == "EXT SC";
    if (external)
      EXPECT_GE(SummaryNumber(run.out, "deepest reduction"), 10.0);
    else
    {
      EXPECT_EQ(SummaryNumber(run.out, "deepest reduction"), 0.0);
      EXPECT_EQ(SummaryNumber(run.out, "time reducing"), 0.0);
    }
    for (int ch = 0; ch < c.mainChannels; ++ch)
    {
      const double change = DecibelRatio(EnergyInBursts(output.channels[static_cast<size_t>(ch)], 20.0, 3000.0, c.sidechainSeconds),
                                         EnergyInBursts(main.channels[static_cast<size_t>(ch)], 20.0, 3000.0, c.sidechainSeconds));
      if (external)
        EXPECT_LT(change, -8.0);
      else
        EXPECT_NEAR(change, 0.0, 0.5);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SidechainDrivesTheDetector,
                         testing::Values(SidechainCase{"MonoWithMono", 1, 1, kSeconds},
                                         SidechainCase{"MonoWithStereoMixedDown", 1, 2, kSeconds},
                                         SidechainCase{"StereoWithMono", 2, 1, kSeconds},
                                         SidechainCase{"StereoWithStereoLonger", 2, 2, 2.5},
                                         SidechainCase{"MonoWithShorterMono", 1, 1, 1.5}),
                         [](const testing::TestParamInfo<SidechainCase>& info) { return std::string(info.param.name); });
