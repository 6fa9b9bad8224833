// Every way a run of hushkite-render can be refused: it exits non-zero with a message that says
// why, and leaves the folder exactly as it was: no output, no temporary file, the input and an
// existing output untouched.

#include <dlfcn.h>
#include <sndfile.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "host/HostTestSupport.h"

using namespace hosttest;

namespace {

struct ErrorCase
{
  const char* name;
  // "{F}" stands for the scratch folder, "{LIB}" for a shared library that is no plug-in.
  std::vector<std::string> args;
  // Parts of the message on standard error.
  std::vector<std::string> message;
};

void PrintTo(const ErrorCase& c, std::ostream* out)
{
  *out << c.name;
}

// A shared library that is loaded anyway and exports no VST2 entry point: libsndfile.
std::string NonPluginLibrary()
{
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&sf_open), &info);
  return info.dli_fname ? info.dli_fname : "";
}

std::string Expand(std::string arg, const ScratchFolder& folder)
{
  for (const auto& [placeholder, value] :
       {std::pair<std::string, std::string>{"{F}", folder.Root()}, {"{LIB}", NonPluginLibrary()}})
  {
    for (auto at = arg.find(placeholder); at != std::string::npos; at = arg.find(placeholder))
      arg.replace(at, placeholder.size(), value);
  }
  return arg;
}

Audio Tone(int channels, int sampleRate, double seconds)
{
  Audio audio;
  audio.sampleRate = sampleRate;
  for (int c = 0; c < channels; ++c)
    audio.channels.push_back(HarmonicTone(static_cast<size_t>(seconds * sampleRate), sampleRate));
  return audio;
}

// The files the cases refer to.
void MakeFiles(const ScratchFolder& folder)
{
  const int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  WriteAudio(folder.Path("in.wav"), Tone(1, 48000, 0.4), wav16);
  WriteAudio(folder.Path("sc.wav"), Tone(1, 48000, 0.4), wav16);
  WriteAudio(folder.Path("sc44.wav"), Tone(1, 44100, 0.4), wav16);
  WriteAudio(folder.Path("three.wav"), Tone(3, 48000, 0.4), wav16);
  WriteBytes(folder.Path("notes.txt"), "not audio\n");
  WriteBytes(folder.Path("old.wav"), "an earlier output that a failed run must keep\n");
  std::filesystem::create_directory(folder.Path("sub"));
  std::filesystem::create_symlink("in.wav", folder.Path("link.wav"));

  // A FLAC file whose second half is damaged: it opens, and reading fails part-way, after the
  // output has been started.
  const std::string flac = folder.Path("damaged.flac");
  WriteAudio(flac, Tone(1, 48000, 2.0), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  std::string bytes = ReadBytes(flac);
  for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 4000 && i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(0xAA);
  WriteBytes(flac, bytes);
}

class RenderRefuses : public testing::TestWithParam<ErrorCase>
{
};

} // namespace

TEST_P(RenderRefuses, WithAMessageAndNothingWritten)
{
  const ErrorCase& c = GetParam();
  ScratchFolder folder;
  MakeFiles(folder);
  const auto before = folder.Snapshot();

  std::vector<std::string> args;
  for (const std::string& arg : c.args)
    args.push_back(Expand(arg, folder));
  const ProcessResult run = RunRender(args);

  EXPECT_NE(run.exitStatus, 0);
  EXPECT_LT(run.exitStatus, 126) << "the program did not run or crashed";
  for (const std::string& part : c.message)
    EXPECT_NE(run.err.find(Expand(part, folder)), std::string::npos) << "missing \"" << part << "\" in: " << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(folder.Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
  Cases, RenderRefuses,
  testing::Values(
    // Options.
    ErrorCase{"UnknownOption", {"--bogus", "{F}/in.wav", "{F}/out.wav"}, {"--bogus"}},
    ErrorCase{"NoOutput", {"{F}/in.wav"}, {"INPUT and OUTPUT are required"}},
    ErrorCase{"BlockOfZero", {"--block", "0", "{F}/in.wav", "{F}/out.wav"}, {"--block"}},
    ErrorCase{"UnknownFormat", {"--format", "mp3", "{F}/in.wav", "{F}/out.wav"}, {"--format"}},
    // Presets and parameters.
    ErrorCase{"UnknownPreset",
              {"--preset", "Nope", "{F}/in.wav", "{F}/out.wav"},
              {"unknown preset \"Nope\"", "\"Basic DeEss\"", "\"Sidechain\""}},
    ErrorCase{"ExistingOutputKeptWhenRefused", {"--preset", "Nope", "{F}/in.wav", "{F}/old.wav"}, {"unknown preset"}},
    ErrorCase{"UnknownParameter",
              {"--set", "Fre=5000", "{F}/in.wav", "{F}/out.wav"},
              {"unknown parameter \"Fre\"", "\"Freq\"", "\"HF Lift\"", "\"xRelease\""}},
    ErrorCase{"AboveTheRange",
              {"--set", "Freq=8001", "{F}/in.wav", "{F}/out.wav"},
              {"\"Freq=8001\" is out of range", "2000 to 8000 Hz"}},
    ErrorCase{"BelowTheRange",
              {"--set", "Thresh=-40.5", "{F}/in.wav", "{F}/out.wav"},
              {"out of range", "-40.0 to 0.0 dB"}},
    ErrorCase{"BelowAWordedMinimum", {"--set", "xRelease=-1", "{F}/in.wav", "{F}/out.wav"}, {"out of range", "\"Out\""}},
    ErrorCase{"AboveTheRangeWithItsUnit", {"--set", "Max Attn=20.5 dB", "{F}/in.wav", "{F}/out.wav"}, {"out of range"}},
    ErrorCase{"UnknownWord",
              {"--set", "Mode=Sideways", "{F}/in.wav", "{F}/out.wav"},
              {"\"Sideways\" is not a value of \"Mode\"", "Side only"}},
    ErrorCase{"IndexBeyondTheWords",
              {"--set", "Bypass=2", "{F}/in.wav", "{F}/out.wav"},
              {"not a value of \"Bypass\"", "Process, Bypassed"}},
    ErrorCase{"FractionalIndex", {"--set", "Mode=1.5", "{F}/in.wav", "{F}/out.wav"}, {"not a value of \"Mode\""}},
    ErrorCase{"NotANumber", {"--set", "Ratio=high", "{F}/in.wav", "{F}/out.wav"}, {"not a value of \"Ratio\""}},
    ErrorCase{"AnotherUnit", {"--set", "Freq=5000 dB", "{F}/in.wav", "{F}/out.wav"}, {"not a value of \"Freq\""}},
    ErrorCase{"NoEqualsSign", {"--set", "Freq", "{F}/in.wav", "{F}/out.wav"}, {"NAME=VALUE"}},
    ErrorCase{"NoValue", {"--set", "Freq=", "{F}/in.wav", "{F}/out.wav"}, {"gives no value"}},
    // Input and sidechain.
    ErrorCase{"MissingInput", {"{F}/missing.wav", "{F}/out.wav"}, {"cannot read the input \"{F}/missing.wav\""}},
    ErrorCase{"InputNotAudio", {"{F}/notes.txt", "{F}/out.wav"}, {"cannot read the input"}},
    ErrorCase{"InputDamagedPartWay", {"{F}/damaged.flac", "{F}/out.flac"}, {"cannot read the input"}},
    ErrorCase{"ExistingOutputKeptWhenTheInputFailsPartWay", {"{F}/damaged.flac", "{F}/old.wav"}, {"cannot read the input"}},
    ErrorCase{"ThreeChannelInput", {"{F}/three.wav", "{F}/out.wav"}, {"3 channels", "mono or stereo"}},
    ErrorCase{"MissingSidechain",
              {"--sidechain", "{F}/missing.wav", "{F}/in.wav", "{F}/out.wav"},
              {"cannot read the sidechain"}},
    ErrorCase{"ThreeChannelSidechain",
              {"--sidechain", "{F}/three.wav", "{F}/in.wav", "{F}/out.wav"},
              {"sidechain", "3 channels"}},
    ErrorCase{"SidechainAtAnotherRate",
              {"--sidechain", "{F}/sc44.wav", "{F}/in.wav", "{F}/out.wav"},
              {"sample rate", "44100", "48000"}},
    // The plug-in.
    ErrorCase{"PluginMissing", {"--plugin", "{F}/none.so", "{F}/in.wav", "{F}/out.wav"}, {"cannot load the plug-in"}},
    ErrorCase{"PluginNotALibrary", {"--plugin", "{F}/notes.txt", "{F}/in.wav", "{F}/out.wav"}, {"cannot load the plug-in"}},
    ErrorCase{"PluginWithoutEntryPoint", {"--plugin", "{LIB}", "{F}/in.wav", "{F}/out.wav"}, {"is not a VST2 plug-in"}},
    // The output.
    ErrorCase{"OutputIsTheInput", {"{F}/in.wav", "{F}/in.wav"}, {"is the input file"}},
    ErrorCase{"OutputIsTheInputThroughALink", {"{F}/in.wav", "{F}/link.wav"}, {"is the input file"}},
    ErrorCase{"OutputIsTheInputSpeltDifferently", {"{F}/in.wav", "{F}/sub/.././in.wav"}, {"is the input file"}},
    ErrorCase{"OutputIsTheSidechain",
              {"--sidechain", "{F}/sc.wav", "{F}/in.wav", "{F}/sc.wav"},
              {"is the sidechain file"}},
    ErrorCase{"OutputFolderMissing", {"{F}/in.wav", "{F}/nowhere/out.wav"}, {"cannot create the output"}},
    ErrorCase{"OutputIsAFolder", {"{F}/in.wav", "{F}/sub"}, {"is a folder"}}),
  [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });
