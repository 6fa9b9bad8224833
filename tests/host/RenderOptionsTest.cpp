// hushkite-render's options that succeed: parameter values in every accepted spelling reach the
// plug-in, presets by name, the listing, the progress bar on a terminal only, settings that
// change nothing named as such, figures that do not depend on the block size, and the editor
// picture with the meters of the last block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <tuple>
#include <utility>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostTestSupport.h"
#include "support/PNGImage.h"

using namespace hosttest;

namespace {

constexpr int kRate = 48000;

// A short mono file with a burst of sibilance of RMS `burstRMS`, in float, so that loud bursts
// are not clipped.
void WriteShortInput(const std::string& path, double seconds = 0.5, double burstRMS = 0.25)
{
  const size_t frames = static_cast<size_t>(seconds * kRate);
  Audio audio;
  audio.sampleRate = kRate;
  audio.channels.push_back(
    Sum(HarmonicTone(frames, kRate), SibilantBursts(frames, kRate, {{0.1, 0.4}}, burstRMS, 400u)));
  WriteAudio(path, audio, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
}

struct SettingCase
{
  const char* name;
  std::string set;     // as typed after --set
  std::string changed; // as the summary shows the value the plug-in took
};

void PrintTo(const SettingCase& c, std::ostream* out)
{
  *out << c.name;
}

// The listing's lines split into columns, which are set apart by two blanks or more.
std::vector<std::vector<std::string>> Columns(const std::string& text)
{
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
  {
    std::vector<std::string> columns;
    size_t at = line.find_first_not_of(' ');
    while (at != std::string::npos)
    {
      const size_t gap = line.find("  ", at);
      columns.push_back(line.substr(at, gap == std::string::npos ? std::string::npos : gap - at));
      at = gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
    }
    rows.push_back(columns);
  }
  return rows;
}

class RenderAcceptsSetting : public testing::TestWithParam<SettingCase>
{
};

} // namespace

// The summary shows the parameter as the plug-in displays it after the change, so it proves
// that the value reached the plug-in.
TEST_P(RenderAcceptsSetting, AndThePluginTakesTheValue)
{
  const SettingCase& c = GetParam();
  ScratchFolder folder;
  WriteShortInput(folder.Path("in.wav"));
  const ProcessResult run = RunRender({"--set", c.set, folder.Path("in.wav"), folder.Path("out.wav")});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(SummaryText(run.out, "changed"), c.changed);
}

INSTANTIATE_TEST_SUITE_P(
  Spellings, RenderAcceptsSetting,
  testing::Values(SettingCase{"LowestValue", "Freq=2000", "Freq 2000 Hz"},
                  SettingCase{"HighestValueWithUnit", "Freq=8000 Hz", "Freq 8000 Hz"},
                  SettingCase{"UnitWithoutBlank", "Freq=5000hz", "Freq 5000 Hz"},
                  SettingCase{"NameInAnyCase", "thresh=-40", "Thresh -40.0 dB"},
                  SettingCase{"BlanksAroundTheParts", " Max Attn = 12.5 ", "Max Attn 12.5 dB"},
                  SettingCase{"UnitWithBlanks", "Ratio=4 : 1", "Ratio 4.0 : 1"},
                  SettingCase{"WordForTheLowestValue", "xRelease=out", "xRelease Out"},
                  SettingCase{"NumberForTheWordedValue", "xRelease=0", "xRelease Out"},
                  SettingCase{"HighestOfAWordedRange", "xRelease=50", "xRelease 50 mS"},
                  SettingCase{"EnumeratedByWord", "Mode=side only", "Mode Side only"},
                  SettingCase{"EnumeratedByIndex", "Mode=4", "Mode Right Only"},
                  SettingCase{"SwitchByIndex", "X-over=1", "X-over LinearPhase"},
                  SettingCase{"SwitchByWord", "EXT SC=EXT SC", "EXT SC EXT SC"}),
  [](const testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

TEST(RenderSettings, LaterSettingsOverrideEarlierOnesAndThePreset)
{
  ScratchFolder folder;
  WriteShortInput(folder.Path("in.wav"));
  const ProcessResult run = RunRender({"--preset", "mixds1", "--set", "Thresh=-10", "--set", "HF Lift=3", "--set",
                                       "Thresh=-30", folder.Path("in.wav"), folder.Path("out.wav")});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(SummaryText(run.out, "preset"), "MixDS1");
  EXPECT_EQ(SummaryText(run.out, "changed"), "Thresh -30.0 dB, HF Lift 3.0 dB");
}

// "MixDS1" (threshold -20 dB, ratio 4) limits the attenuation to 10 dB where the default allows
// 20. Bursts of RMS 0.5 drive the default's detector to an envelope of about 10, a reduction of
// (1 - 1/20) x 20 x log10(10), about 19 dB; MixDS1's to about 5.8, which would ask for
// (1 - 1/4) x 20 x log10(5.8), about 11.5 dB, so it stops at its floor of 10 dB.
TEST(RenderSettings, PresetTakesEffectOnTheAudio)
{
  ScratchFolder folder;
  WriteShortInput(folder.Path("in.wav"), 0.5, 0.5);
  const ProcessResult byDefault = RunRender({folder.Path("in.wav"), folder.Path("default.wav")});
  const ProcessResult withPreset = RunRender({"--preset", "MixDS1", folder.Path("in.wav"), folder.Path("mix.wav")});
  ASSERT_EQ(byDefault.exitStatus, 0) << byDefault.err;
  ASSERT_EQ(withPreset.exitStatus, 0) << withPreset.err;
  EXPECT_GT(SummaryNumber(byDefault.out, "deepest reduction"), 15.0);
  EXPECT_NEAR(SummaryNumber(withPreset.out, "deepest reduction"), 10.0, 0.05);
  EXPECT_GT(SummaryNumber(withPreset.out, "time at max attn"), 0.0);
}

TEST(RenderList, ShowsEveryParameterWithRangeAndDefaultAndEveryPreset)
{
  ScratchFolder folder;
  const ProcessResult run = RunRender({"--list"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // Rows as the plug-in's parameter table gives them: name, range with unit, default.
  const std::vector<std::vector<std::string>> rows = {
    {"Freq", "2000 to 8000 Hz", "4500 Hz"},
    {"HF Lift", "0.0 to 10.0 dB", "0.0 dB"},
    {"Thresh", "-40.0 to 0.0 dB", "-25.0 dB"},
    {"Ratio", "1.0 to 20.0 : 1", "20.0 : 1"},
    {"Max Attn", "1.0 to 20.0 dB", "20.0 dB"},
    {"Mode", "Normal, Mid Only, Side only, Left Only, Right Only (or 0 to 4)", "Normal"},
    {"Cue", "Normal, Listen (or 0 to 1)", "Normal"},
    {"Delta", "Normal, Delta (or 0 to 1)", "Normal"},
    {"Bypass", "Process, Bypassed (or 0 to 1)", "Process"},
    {"EXT SC", "INT SC, EXT SC (or 0 to 1)", "INT SC"},
    {"Slope", "12dB/oct, 24dB/oct (or 0 to 1)", "24dB/oct"},
    {"X-over", "LWR, LinearPhase (or 0 to 1)", "LWR"},
    {"Split Mode", "Full Band, Split Band (or 0 to 1)", "Split Band"},
    {"xRelease", "0 to 50 mS, 0 shown as \"Out\"", "Out"},
  };
  const std::vector<std::vector<std::string>> listed = Columns(run.out);
  for (const auto& row : rows)
    EXPECT_NE(std::find(listed.begin(), listed.end(), row), listed.end()) << row[0] << " in:\n" << run.out;
  const char* presets[] = {"Basic DeEss", "FemaleVox", "BrightFVox", "MaleVox",   "BrightMVox", "MixDS1",
                           "MixDS2",      "MixDSSides", "MixDSMiddle", "BrightMix", "CymbTamer",  "Sidechain"};
  for (int slot = 0; slot < 12; ++slot)
  {
    const std::string line = (slot < 10 ? "   " : "  ") + std::to_string(slot) + "  " + presets[slot] + "\n";
    EXPECT_NE(run.out.find(line), std::string::npos) << line;
  }
}

// The bar is drawn for files longer than a few seconds when standard error is a terminal, and
// never into a pipe or with --quiet.
TEST(RenderProgress, BarOnATerminalOnly)
{
  ScratchFolder folder;
  WriteShortInput(folder.Path("long.wav"), 6.0);
  WriteShortInput(folder.Path("short.wav"), 1.0);

  const ProcessResult terminal = RunRenderOnTerminal({folder.Path("long.wav"), folder.Path("a.wav")});
  ASSERT_EQ(terminal.exitStatus, 0) << terminal.out;
  EXPECT_NE(terminal.out.find("rendering ["), std::string::npos) << terminal.out;
  EXPECT_NE(terminal.out.find("] 100%"), std::string::npos) << terminal.out;

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--quiet", folder.Path("long.wav"), folder.Path("b.wav")},
        std::vector<std::string>{folder.Path("short.wav"), folder.Path("c.wav")}})
  {
    const ProcessResult quiet = RunRenderOnTerminal(args);
    ASSERT_EQ(quiet.exitStatus, 0) << quiet.out;
    EXPECT_EQ(quiet.out.find("rendering ["), std::string::npos) << quiet.out;
    EXPECT_NE(quiet.out.find("deepest reduction"), std::string::npos) << quiet.out;
  }

  const ProcessResult piped = RunRender({folder.Path("long.wav"), folder.Path("d.wav")});
  ASSERT_EQ(piped.exitStatus, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
}

// The output takes the input's format whatever its name; a name that promises another format
// gets a warning, and one that matches gets none.
TEST(RenderOutputFormat, NameOfAnotherFormatIsWarnedAbout)
{
  ScratchFolder folder;
  WriteShortInput(folder.Path("in.wav"));
  const ProcessResult misnamed = RunRender({folder.Path("in.wav"), folder.Path("out.flac")});
  ASSERT_EQ(misnamed.exitStatus, 0) << misnamed.err;
  EXPECT_NE(misnamed.err.find("warning: \"" + folder.Path("out.flac") + "\" is written as WAV"), std::string::npos)
    << misnamed.err;
  SF_INFO info{};
  ReadAudio(folder.Path("out.flac"), &info);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);

  const ProcessResult named = RunRender({folder.Path("in.wav"), folder.Path("out.wav")});
  ASSERT_EQ(named.exitStatus, 0) << named.err;
  EXPECT_EQ(named.err, "");
}

namespace {

// Width and height from a PNG file's header; {0, 0} when it is no PNG.
std::pair<uint32_t, uint32_t> PNGSize(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  unsigned char header[24] = {};
  file.read(reinterpret_cast<char*>(header), sizeof(header));
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!file || std::memcmp(header, signature, sizeof(signature)) != 0)
    return {0, 0};
  auto word = [&](int at) {
    return (uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) | (uint32_t(header[at + 2]) << 8) |
           uint32_t(header[at + 3]);
  };
  return {word(16), word(20)};
}

} // namespace

// --editor-png draws the plug-in's editor for the run at the given scale.
TEST(RenderEditorPicture, DrawsTheEditorAtTheGivenScale)
{
  ScratchFolder folder;
  WriteShortInput(folder.Path("in.wav"));
  for (const auto& [scale, width, height] :
       {std::tuple<const char*, uint32_t, uint32_t>{"1", 550, 216}, {"2", 1100, 432}, {"0.5", 275, 108}})
  {
    const std::string picture = folder.Path(std::string("editor-") + scale + ".png");
    const ProcessResult run = RunRender({"--editor-png", picture, "--scale", scale, folder.Path("in.wav"),
                                         folder.Path(std::string("out-") + scale + ".wav")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(PNGSize(picture), std::make_pair(width, height)) << scale;
  }
}

namespace {

// The pixels of a PNG file's rectangle [x0, x1) x [y0, y1), as cairo holds them; none if the
// file cannot be read.
std::vector<uint32_t> PNGPixels(const std::string& path, int x0, int y0, int x1, int y1)
{
  const testsupport::Image image = testsupport::ReadPNG(path);
  std::vector<uint32_t> pixels;
  if (image.mWidth < x1 || image.mHeight < y1)
    return pixels;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      pixels.push_back(image.At(x, y));
  return pixels;
}

// The meters' place in the editor at scale 1: the reduction meter with the peak marker over it.
std::vector<uint32_t> MeterPixels(const std::string& picture)
{
  return PNGPixels(picture, 468, 24, 528, 204);
}

} // namespace

// The picture shows the meters as the last block left them: the peak of a burst that ended a
// tenth of a second before the end is still held (the hold lasts about half a second), one
// that ended a second before has dropped, as if nothing had been reduced.
TEST(RenderEditorPicture, ShowsThePeakHeldAtTheEnd)
{
  ScratchFolder folder;
  const auto input = [&](const std::string& name, double seconds, std::vector<Burst> bursts) {
    const size_t frames = static_cast<size_t>(seconds * kRate);
    Audio audio;
    audio.sampleRate = kRate;
    audio.channels.push_back(Sum(HarmonicTone(frames, kRate), SibilantBursts(frames, kRate, bursts, 0.5, 9u)));
    WriteAudio(folder.Path(name), audio, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  };
  input("quiet.wav", 1.0, {});
  input("late.wav", 1.0, {{0.6, 0.9}});
  input("early.wav", 1.5, {{0.1, 0.4}});
  for (const char* name : {"quiet", "late", "early"})
  {
    const ProcessResult run = RunRender({"--editor-png", folder.Path(std::string(name) + ".png"),
                                         folder.Path(std::string(name) + ".wav"), folder.Path(std::string(name) + "-out.wav")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
  }
  const std::vector<uint32_t> quiet = MeterPixels(folder.Path("quiet.png"));
  ASSERT_EQ(quiet.size(), 60u * 180u);
  EXPECT_NE(MeterPixels(folder.Path("late.png")), quiet);
  EXPECT_EQ(MeterPixels(folder.Path("early.png")), quiet);
}

namespace {

struct EffectCase
{
  const char* name;
  int sampleRate;
  int channels;
  std::vector<std::string> options; // "{SC}" stands for a sidechain file
  std::string warning;              // the one warning, after "hushkite-render: warning: "
  std::string summaryKey;           // the summary's line that shows what takes effect
  std::string summaryValue;
};

void PrintTo(const EffectCase& c, std::ostream* out)
{
  *out << c.name;
}

class RenderSettingThatChangesNothing : public testing::TestWithParam<EffectCase>
{
};

} // namespace

TEST_P(RenderSettingThatChangesNothing, IsWarnedAboutAndWhatTakesEffectIsShown)
{
  const EffectCase& c = GetParam();
  ScratchFolder folder;
  const size_t frames = static_cast<size_t>(0.3 * c.sampleRate);
  Audio audio;
  audio.sampleRate = c.sampleRate;
  for (int ch = 0; ch < c.channels; ++ch)
    audio.channels.push_back(HarmonicTone(frames, c.sampleRate));
  WriteAudio(folder.Path("in.wav"), audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  WriteAudio(folder.Path("sc.wav"), audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  std::vector<std::string> args;
  for (const std::string& option : c.options)
    args.push_back(option == "{SC}" ? folder.Path("sc.wav") : option);
  args.push_back(folder.Path("in.wav"));
  args.push_back(folder.Path("out.wav"));

  const ProcessResult run = RunRender(args);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  if (c.warning.empty())
  {
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.find("in effect:"), std::string::npos) << run.out;
    return;
  }
  const auto expand = [&](std::string text) {
    const auto at = text.find("{SC}");
    return at == std::string::npos ? text : text.replace(at, 4, folder.Path("sc.wav"));
  };
  EXPECT_EQ(run.err, "hushkite-render: warning: " + expand(c.warning) + "\n");
  EXPECT_EQ(SummaryText(run.out, c.summaryKey), expand(c.summaryValue));
}

INSTANTIATE_TEST_SUITE_P(
  Settings, RenderSettingThatChangesNothing,
  testing::Values(
    EffectCase{"SidechainWithExtScOff", kRate, 2, {"--sidechain", "{SC}"},
               "--sidechain \"{SC}\" changes nothing while EXT SC is off: the detector listens to the input "
               "(--set \"EXT SC=EXT SC\" or --preset Sidechain turns it on)",
               "sidechain", "{SC} (2 channels; not listened to: EXT SC is off)"},
    EffectCase{"SidechainPresetWithoutSidechain", kRate, 2, {"--preset", "Sidechain"},
               "EXT SC is on, but no --sidechain is given: the detector listens to the input", "sidechain",
               "none; EXT SC is on, so the detector listens to the input"},
    EffectCase{"ChannelModeOnAMonoFile", kRate, 1, {"--set", "Mode=Side only"},
               "Mode \"Side only\" changes nothing on a mono file: Normal takes effect", "in effect",
               "Mode Normal (not Side only: the file is mono)"},
    EffectCase{"PresetsChannelModeOnAMonoFile", kRate, 1, {"--preset", "MixDSSides"},
               "Mode \"Side only\" changes nothing on a mono file: Normal takes effect", "in effect",
               "Mode Normal (not Side only: the file is mono)"},
    EffectCase{"FreqAboveWhatTheRateAllows", 8000, 1, {"--set", "Freq=8000"},
               "Freq 8000 Hz is above what a sample rate of 8000 Hz allows: 3920 Hz takes effect", "in effect",
               "Freq 3920 Hz (not 8000 Hz: the highest at 8000 Hz)"},
    EffectCase{"DefaultFreqAt8000Hz", 8000, 1, {},
               "Freq 4500 Hz is above what a sample rate of 8000 Hz allows: 3920 Hz takes effect", "in effect",
               "Freq 3920 Hz (not 4500 Hz: the highest at 8000 Hz)"},
    EffectCase{"ChannelModeOnAStereoFile", kRate, 2, {"--set", "Mode=Side only"}, "", "", ""},
    EffectCase{"SidechainListenedTo", kRate, 1, {"--preset", "Sidechain", "--sidechain", "{SC}"}, "", "", ""},
    EffectCase{"HighestFreqAt44100Hz", 44100, 1, {"--set", "Freq=8000"}, "", "", ""}),
  [](const testing::TestParamInfo<EffectCase>& info) { return std::string(info.param.name); });

// At 8 kHz every Freq from 3920 Hz up gives the same output, as the warning says.
TEST(RenderSettingThatChangesNothing, FreqsAboveTheHighestGiveTheSameOutput)
{
  ScratchFolder folder;
  const size_t frames = 8000;
  Audio audio;
  audio.sampleRate = 8000;
  audio.channels.push_back(Sum(HarmonicTone(frames, 8000), SibilantBursts(frames, 8000, {{0.2, 0.6}}, 0.3, 5u)));
  WriteAudio(folder.Path("in.wav"), audio, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  for (const char* freq : {"3920", "4500", "8000"})
    ASSERT_EQ(RunRender({"--set", std::string("Freq=") + freq, folder.Path("in.wav"), folder.Path(std::string(freq) + ".wav")})
                .exitStatus,
              0);
  // Samples, not bytes: a float WAV's PEAK chunk holds the time it was written.
  const std::vector<float> highest = ReadFloats(folder.Path("3920.wav"));
  EXPECT_TRUE(ReadFloats(folder.Path("4500.wav")) == highest);
  EXPECT_TRUE(ReadFloats(folder.Path("8000.wav")) == highest);
  ASSERT_EQ(RunRender({"--set", "Freq=3000", folder.Path("in.wav"), folder.Path("3000.wav")}).exitStatus, 0);
  EXPECT_FALSE(ReadFloats(folder.Path("3000.wav")) == highest);
}

// The figures count time in fixed steps, so every block size gives the same ones, down to the
// last digit; the audio is the same too.
TEST(RenderFigures, DoNotDependOnTheBlockSize)
{
  ScratchFolder folder;
  WriteShortInput(folder.Path("in.wav"), 1.0, 0.25);
  std::string figures;
  std::vector<float> audio;
  for (const char* block : {"1", "7", "512", "4800", "65536"})
  {
    SCOPED_TRACE(block);
    const ProcessResult run = RunRender({"--block", block, folder.Path("in.wav"), folder.Path("out.wav")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string these = SummaryText(run.out, "deepest reduction") + " | " + SummaryText(run.out, "time reducing") +
                              " | " + SummaryText(run.out, "time at max attn");
    if (figures.empty())
    {
      figures = these;
      audio = ReadFloats(folder.Path("out.wav"));
    }
    EXPECT_EQ(these, figures);
    EXPECT_TRUE(ReadFloats(folder.Path("out.wav")) == audio);
  }
  // The burst lasts 0.3 s of the 1 s file: reduction while it lasts, none before or after.
  EXPECT_NE(figures.find("(in steps of 1 ms)"), std::string::npos) << figures;
  const double reducing = std::strtod(figures.substr(figures.find(" | ") + 3).c_str(), nullptr);
  EXPECT_GT(reducing, 20.0) << figures;
  EXPECT_LT(reducing, 40.0) << figures;
}
