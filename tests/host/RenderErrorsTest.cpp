// Every way a run of hushkite-render can be refused: it exits non-zero with a message that says
// why, behind the program's name, and leaves the folder exactly as it was: no output, no picture,
// no temporary file, the input and an existing output untouched.

#include <dlfcn.h>
#include <sndfile.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostTestSupport.h"

using namespace hosttest;

namespace {

// One refused run of hushkite-render: its arguments and the message parts are expanded against the
// scratch folder before use, and every part must appear somewhere on standard error.
struct ErrorCase
{
  // Also the test's name, through the name generator at the end of the file, so it must be unique
  // among the cases and made only of letters, digits and underscores, as googletest requires.
  const char* name;
  // "{F}" stands for the scratch folder, "{LIB}" for a shared library that is no plug-in,
  // "{MAINLIB}" and "{RECORDLIB}" for libraries whose entry point returns no plug-in record.
  std::vector<std::string> args;
  // Parts of the message on standard error.
  std::vector<std::string> message;
};

// googletest finds this by argument-dependent lookup and uses it in failure output, so a failing
// case is shown by its name.
void PrintTo(const ErrorCase& c, std::ostream* out)
{
  *out << c.name;
}

// A shared library that is loaded anyway and exports no VST2 entry point: libsndfile.
std::string NonPluginLibrary()
{
  // Zero-initialised, so dli_fname stays null if dladdr finds no object holding the address.
  Dl_info info{};
  // Asks the dynamic loader which loaded shared object contains sf_open; that object is
  // libsndfile, which the test itself links against, so the path always names a real library with
  // no VST2 entry point.
  dladdr(reinterpret_cast<void*>(&sf_open), &info);
  // If dladdr fails, the placeholder expands to nothing instead of dereferencing a null name.
  return info.dli_fname ? info.dli_fname : "";
}

// The argument is taken by value and returned rewritten. For example, with a folder root R,
// "{F}/sub/../sc.wav" becomes "R/sub/../sc.wav". Message parts go through it too, so expected
// messages can name paths in the scratch folder.
std::string Expand(std::string arg, const ScratchFolder& folder)
{
  // NonPluginLibrary is looked up again on every call; the replacement values are copied into the
  // pairs of this list.
  for (const auto& [placeholder, value] :
       {std::pair<std::string, std::string>{"{F}", folder.Root()},
        {"{LIB}", NonPluginLibrary()},
        {"{MAINLIB}", HUSHKITE_MAIN_RETURNS_NUMBER_PATH},
        {"{RECORDLIB}", HUSHKITE_RECORD_WITHOUT_MAGIC_PATH}})
  {
    // The search restarts at the beginning after each replacement, so every occurrence is
    // replaced; this ends only when no replacement value contains its own placeholder.
    for (auto at = arg.find(placeholder); at != std::string::npos; at = arg.find(placeholder))
      arg.replace(at, placeholder.size(), value);
  }
  return arg;
}

// The files the cases refer to.
void MakeFiles(const ScratchFolder& folder)
{
  // All the plain audio files are 16-bit PCM WAV, so only the property a case aims at differs
  // between them.
  const int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  // in.wav and sc.wav share channels and rate, so a case fails only for what it changes.
  WriteAudio(folder.Path("in.wav"), ToneAudio(1, 48000, 0.4), wav16);
  WriteAudio(folder.Path("sc.wav"), ToneAudio(1, 48000, 0.4), wav16);
  // 44100 Hz against the input's 48000, for the case that expects both rates in the message.
  WriteAudio(folder.Path("sc44.wav"), ToneAudio(1, 44100, 0.4), wav16);
  // Three channels, for the cases that expect "3 channels" and "mono or stereo".
  WriteAudio(folder.Path("three.wav"), ToneAudio(3, 48000, 0.4), wav16);
  WriteBytes(folder.Path("notes.txt"), "not audio\n");
  // Not audio: cases that name old.wav as the output check, through the folder snapshot, that a
  // refused run leaves these bytes as they are.
  WriteBytes(folder.Path("old.wav"), "an earlier output that a failed run must keep\n");
  std::filesystem::create_directory(folder.Path("sub"));
  // The relative target is resolved from the link's own folder, so link.wav reaches in.wav without
  // naming it.
  std::filesystem::create_symlink("in.wav", folder.Path("link.wav"));
  WriteBytes(folder.Path("readonly.wav"), "a file its owner made read-only\n");
  // The mode set here is the one the OutputReadOnly case expects to see quoted as "(mode 0444)".
  chmod(folder.Path("readonly.wav").c_str(), 0444);
  // A WAV whose header declares a sample rate of 0 Hz, for the SampleRateOfZero case.
  WriteBytes(folder.Path("rate0.wav"), WavBytes(0, 1, 2000, 2000));
  // Sound Designer II input, so that writing the output in the same format can be refused with
  // advice to use --format float.
  WriteAudio(folder.Path("in.sd2"), ToneAudio(1, 48000, 0.2), SF_FORMAT_SD2 | SF_FORMAT_PCM_16);
  // Text that libsndfile would read as headerless audio, guessing the format by the name.
  for (const char* name : {"notes.au", "notes.snd", "notes.vox", "notes.gsm"})
    WriteBytes(folder.Path(name), "These are notes, not audio: a README renamed by mistake.\n");

  // A FLAC file whose second half is damaged: it opens, and reading fails part-way, after the
  // output has been started.
  const std::string flac = folder.Path("damaged.flac");
  // Longer than the other files, so the damaged middle lies well past the first blocks read.
  WriteAudio(flac, ToneAudio(1, 48000, 2.0), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  std::string bytes = ReadBytes(flac);
  // Overwrites up to 4000 bytes starting at the middle, never past the end: for a 100000-byte
  // file, bytes 50000 to 53999.
  for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 4000 && i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(0xAA);
  // Written back over the same name, so the file still opens and fails only once reading reaches
  // the damage.
  WriteBytes(flac, bytes);
}

// An empty fixture; TEST_P needs a parameterised fixture class to attach the cases to.
class RenderRefuses : public testing::TestWithParam<ErrorCase>
{
};

} // namespace

// Builds a fresh folder, snapshots it, runs the refused command, then checks exit status, standard
// error, standard output and that the folder is unchanged.
TEST_P(RenderRefuses, WithAMessageAndNothingWritten)
{
  const ErrorCase& c = GetParam();
  ScratchFolder folder;
  // Files are made before the snapshot, so they belong to the state the run must leave alone.
  MakeFiles(folder);
  const auto before = folder.Snapshot();

  std::vector<std::string> args;
  for (const std::string& arg : c.args)
    args.push_back(Expand(arg, folder));
  const ProcessResult run = RunRender(args);

  // A refusal must be reported by a non-zero exit status.
  EXPECT_NE(run.exitStatus, 0);
  // By shell convention, 126 and 127 mean the program could not be run and 128 plus a signal
  // number means it was killed; a deliberate refusal must stay below all of these.
  EXPECT_LT(run.exitStatus, 126) << "the program did not run or crashed";
  std::istringstream lines(run.err);
  // rfind from position 0 returns 0 only when the line starts with the prefix, so every line of
  // standard error must begin with the program's name.
  for (std::string line; std::getline(lines, line);)
    EXPECT_EQ(line.rfind("hushkite-render: ", 0), 0u) << "a line without the program's name: " << line;
  for (const std::string& part : c.message)
    EXPECT_NE(run.err.find(Expand(part, folder)), std::string::npos) << "missing \"" << part << "\" in: " << run.err;
  // A refused run prints nothing on standard output.
  EXPECT_EQ(run.out, "");
  // Equal snapshots mean no output, picture or temporary file was left behind, and files such as
  // old.wav and readonly.wav remain as they were.
  EXPECT_EQ(folder.Snapshot(), before);
}

// Each case's name becomes its test name. In OutputNameLongerThanTheFolderAllows the name is 252
// letters plus ".wav", 256 bytes in all, one more than the usual 255-byte file-name limit, so
// creating it fails with "File name too long".
INSTANTIATE_TEST_SUITE_P(
  Cases, RenderRefuses,
  testing::Values(
    // Options.
    ErrorCase{"UnknownOption", {"--bogus", "{F}/in.wav", "{F}/out.wav"}, {"hushkite-render: error: ", "--bogus"}},
    ErrorCase{"ExtraArgument", {"{F}/in.wav", "{F}/out.wav", "{F}/third.wav"}, {"hushkite-render: error: ", "third"}},
    ErrorCase{"NoOutput", {"{F}/in.wav"}, {"INPUT and OUTPUT are required"}},
    ErrorCase{"BlockOfZero", {"--block", "0", "{F}/in.wav", "{F}/out.wav"}, {"--block", "1 to 65536"}},
    ErrorCase{"BlockTooLarge", {"--block", "65537", "{F}/in.wav", "{F}/out.wav"}, {"--block", "\"65537\""}},
    ErrorCase{"BlockInHex", {"--block", "0x10", "{F}/in.wav", "{F}/out.wav"}, {"--block", "\"0x10\""}},
    ErrorCase{"BlockWithALeadingZero", {"--block", "010", "{F}/in.wav", "{F}/out.wav"}, {"--block", "\"010\""}},
    ErrorCase{"UnknownFormat", {"--format", "mp3", "{F}/in.wav", "{F}/out.wav"}, {"hushkite-render: error: ", "--format"}},
    ErrorCase{"ScaleNotANumber",
              {"--editor-png", "{F}/e.png", "--scale", "nan", "{F}/in.wav", "{F}/out.wav"},
              {"--scale takes a number from 0.25 to 4, not \"nan\""}},
    ErrorCase{"ScaleInfinite", {"--editor-png", "{F}/e.png", "--scale", "inf", "{F}/in.wav", "{F}/out.wav"}, {"\"inf\""}},
    ErrorCase{"ScaleTooSmall", {"--editor-png", "{F}/e.png", "--scale", "0.2", "{F}/in.wav", "{F}/out.wav"}, {"--scale"}},
    ErrorCase{"ScaleTooLarge", {"--editor-png", "{F}/e.png", "--scale", "4.5", "{F}/in.wav", "{F}/out.wav"}, {"--scale"}},
    // Presets and parameters.
    ErrorCase{"UnknownPreset",
              {"--preset", "Nope", "{F}/in.wav", "{F}/out.wav"},
              {"unknown preset \"Nope\"", "\"Basic DeEss\"", "\"Sidechain\""}},
    ErrorCase{"EmptyPreset", {"--preset", "", "{F}/in.wav", "{F}/out.wav"}, {"--preset needs a name", "\"MixDS1\""}},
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
    ErrorCase{"InputIsAFolder", {"{F}/sub", "{F}/out.wav"}, {"the input \"{F}/sub\" is a folder"}},
    ErrorCase{"SampleRateOfZero", {"{F}/rate0.wav", "{F}/out.wav"}, {"\"{F}/rate0.wav\" declares a sample rate of 0 Hz"}},
    ErrorCase{"HeaderlessAu", {"{F}/notes.au", "{F}/out.au"}, {"\"{F}/notes.au\" has no header", "U-Law at 8000 Hz"}},
    ErrorCase{"HeaderlessSnd", {"{F}/notes.snd", "{F}/out.snd"}, {"has no header", "U-Law"}},
    ErrorCase{"HeaderlessVox", {"{F}/notes.vox", "{F}/out.wav"}, {"has no header", "ADPCM"}},
    ErrorCase{"HeaderlessGsm", {"{F}/notes.gsm", "{F}/out.wav"}, {"has no header", "GSM"}},
    ErrorCase{"HeaderlessSidechain",
              {"--sidechain", "{F}/notes.au", "{F}/in.wav", "{F}/out.wav"},
              {"the sidechain \"{F}/notes.au\" has no header"}},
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
    ErrorCase{"PluginMainReturnsANumber",
              {"--plugin", "{MAINLIB}", "{F}/in.wav", "{F}/out.wav"},
              {"is not a VST2 plug-in", "not readable memory"}},
    ErrorCase{"PluginRecordWithoutMagic",
              {"--plugin", "{RECORDLIB}", "{F}/in.wav", "{F}/out.wav"},
              {"is not a VST2 plug-in", "not a VST2 plug-in record"}},
    // The output.
    ErrorCase{"OutputIsTheInput", {"{F}/in.wav", "{F}/in.wav"}, {"is the input file"}},
    ErrorCase{"OutputIsTheInputThroughALink", {"{F}/in.wav", "{F}/link.wav"}, {"is the input file"}},
    ErrorCase{"OutputIsTheInputSpeltDifferently", {"{F}/in.wav", "{F}/sub/.././in.wav"}, {"is the input file"}},
    ErrorCase{"OutputIsTheSidechain",
              {"--sidechain", "{F}/sc.wav", "{F}/in.wav", "{F}/sc.wav"},
              {"is the sidechain file"}},
    ErrorCase{"OutputFolderMissing", {"{F}/in.wav", "{F}/nowhere/out.wav"}, {"cannot create the output"}},
    ErrorCase{"OutputIsAFolder", {"{F}/in.wav", "{F}/sub"}, {"is a folder"}},
    ErrorCase{"OutputNameLongerThanTheFolderAllows",
              {"{F}/in.wav", "{F}/" + std::string(252, 'n') + ".wav"},
              {"the output \"{F}/nnn", "File name too long"}},
    ErrorCase{"OutputReadOnly", {"{F}/in.wav", "{F}/readonly.wav"}, {"\"{F}/readonly.wav\" is read-only (mode 0444)"}},
    ErrorCase{"OutputAsSoundDesigner", {"{F}/in.sd2", "{F}/out.sd2"}, {"Sound Designer II", "--format float"}},
    // The picture: never onto a file the run reads or writes, and checked before the render.
    ErrorCase{"PictureIsTheInput",
              {"--editor-png", "{F}/in.wav", "{F}/in.wav", "{F}/out.wav"},
              {"the picture \"{F}/in.wav\" is the input file"}},
    ErrorCase{"PictureIsTheInputThroughALink",
              {"--editor-png", "{F}/link.wav", "{F}/in.wav", "{F}/out.wav"},
              {"is the input file"}},
    ErrorCase{"PictureIsTheSidechainSpeltDifferently",
              {"--sidechain", "{F}/sc.wav", "--editor-png", "{F}/sub/../sc.wav", "{F}/in.wav", "{F}/out.wav"},
              {"is the sidechain file"}},
    ErrorCase{"PictureIsTheNewOutput",
              {"--editor-png", "{F}/./out.wav", "{F}/in.wav", "{F}/out.wav"},
              {"the picture \"{F}/./out.wav\" is the output file"}},
    ErrorCase{"PictureIsTheExistingOutput",
              {"--editor-png", "{F}/sub/../old.wav", "{F}/in.wav", "{F}/old.wav"},
              {"is the output file"}},
    ErrorCase{"PictureFolderMissing",
              {"--editor-png", "{F}/nowhere/e.png", "{F}/in.wav", "{F}/out.wav"},
              {"cannot create the picture \"{F}/nowhere/e.png\""}},
    ErrorCase{"PictureIsAFolder", {"--editor-png", "{F}/sub", "{F}/in.wav", "{F}/out.wav"}, {"the picture \"{F}/sub\" is a folder"}},
    ErrorCase{"PictureReadOnly", {"--editor-png", "{F}/readonly.wav", "{F}/in.wav", "{F}/out.wav"}, {"is read-only"}}),
  [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });
