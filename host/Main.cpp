// hushkite-render: runs audio files through the Hushkite VST2 plug-in, loaded as a Linux VST2
// host loads it, and reports what it reduced.

#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/AudioFile.h"
#include "host/AudioFormats.h"
#include "host/FileIdentity.h"
#include "host/Interruption.h"
#include "host/OutputFile.h"
#include "host/ParameterSettings.h"
#include "host/PluginHost.h"
#include "host/ProgressBar.h"
#include "host/RenderError.h"
#include "host/Renderer.h"
#include "host/SettingsEffect.h"
#include "host/Summary.h"

namespace {

constexpr const char* kPluginFileName = "Hushkite.so";
// Five decimal digits are enough for this limit, which is why ParseBlock caps the length at 5.
constexpr int kMaxBlockFrames = 65536;
constexpr float kMinScale = 0.25f;
constexpr float kMaxScale = 4.0f;

struct Options
{
  std::string input;
  std::string output;
  std::string preset;
  bool presetGiven = false; // also an empty --preset "", which is refused
  std::vector<std::string> settings;
  std::string sidechain;
  std::string block = "512";
  std::string pluginPath;
  std::string format = "same";
  bool keepLatency = false;
  std::string editorPNG;
  std::string scale = "1";
  bool quiet = false;
  bool list = false;
};

// The plug-in beside the executable (where the build puts both), else the one the build made.
std::string DefaultPluginPath()
{
  std::error_code error;
  // On Linux /proc/self/exe names the running executable; if it cannot be read, or no plug-in lies
  // beside it, the built-in path is used.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error)
  {
    const std::filesystem::path beside = self.parent_path() / kPluginFileName;
    if (std::filesystem::exists(beside, error))
      return beside.string();
  }
  return HUSHKITE_DEFAULT_PLUGIN_PATH;
}

// A block size in plain decimal digits: "0x10" and "010" would be read as other numbers by
// other programs, so they are refused rather than guessed at.
int ParseBlock(const std::string& text)
{
  // Refusing a leading '0' also refuses "0" itself, consistent with the minimum of 1. The
  // five-digit cap keeps atoi far from overflow. "512" passes, "0512" and "5x" are refused, and
  // "65537" passes the digit test but fails the range check below.
  const bool digits = !text.empty() && text.size() <= 5 && text[0] != '0' &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int value = digits ? std::atoi(text.c_str()) : 0;
  if (value < 1 || value > kMaxBlockFrames)
    throw RenderError("--block takes a whole number of frames from 1 to " + std::to_string(kMaxBlockFrames) +
                      " in decimal digits, not \"" + text + "\"");
  return value;
}

float ParseScale(const std::string& text)
{
  char* end = nullptr;
  // Only digits and dots may pass. That refuses signs, exponents, hex, "inf", "nan" and spaces,
  // which strtod would otherwise accept. The end check catches "1.2.3", where strtod stops at the
  // second dot, and "." alone, where it parses nothing.
  const bool plain = !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos;
  const double value = plain ? std::strtod(text.c_str(), &end) : NAN;
  if (!plain || *end != '\0' || !std::isfinite(value) || value < kMinScale || value > kMaxScale)
    throw RenderError("--scale takes a number from 0.25 to 4, not \"" + text + "\"");
  return static_cast<float>(value);
}

void CheckChannels(const AudioFileReader& file, const std::string& role)
{
  if (file.Channels() > 2)
    throw RenderError("the " + role + " \"" + file.Path() + "\" has " + std::to_string(file.Channels()) +
                      " channels; hushkite-render takes mono or stereo");
}

// A file the run writes must not be one it reads, nor the other file it writes.
void CheckDistinct(const FileKey& written, const std::string& role, const std::string& path,
                   const std::vector<std::pair<std::string, FileKey>>& others)
{
  for (const auto& [name, key] : others)
  {
    // FileKey equality is false when either key is not valid, so a path that cannot be resolved
    // never counts as a clash here.
    if (written == key)
      throw RenderError("the " + role + " \"" + path + "\" is the " + name + " file; choose another " + role);
  }
}

struct RunSettings
{
  std::optional<int> preset;
  std::vector<ParameterSetting> settings;
};

// The preset, then the parameters in the order given; returns the parameters changed, each once.
std::vector<int> Configure(PluginInstance& plugin, const RunSettings& run)
{
  // The preset goes first so that every --set overrides what the preset chose.
  if (run.preset)
    plugin.SetProgram(*run.preset);
  std::vector<int> changed;
  for (const ParameterSetting& setting : run.settings)
  {
    if (!plugin.SetParamText(setting.index, setting.pluginText))
      throw RenderError("the plug-in refused \"" + setting.name + "=" + setting.pluginText + "\"");
    // A parameter set twice is applied twice, so the last value wins. It is still listed once, at
    // its first position: "Thresh=-30" then "Thresh=-20" leaves -20 and one entry.
    if (std::find(changed.begin(), changed.end(), setting.index) == changed.end())
      changed.push_back(setting.index);
  }
  return changed;
}

// Sample rate, largest block, channel layout, then the run's settings; returns the parameters
// changed after the preset.
std::vector<int> OpenForRun(PluginInstance& plugin, const AudioFileReader& input, int sidechainChannels,
                            int blockFrames, const RunSettings& run)
{
  plugin.Prepare(static_cast<double>(input.SampleRate()), blockFrames);
  plugin.SetLayout(input.Channels(), sidechainChannels);
  return Configure(plugin, run);
}

// The format the output is written in: the input's or 32-bit float, in a container that holds
// its length. `delay` is the latency kept at its start.
ContainerChoice OutputContainer(const Options& options, const AudioFileReader& input, int64_t delay)
{
  const int format = options.format == "float" ? (SF_FORMAT_WAV | SF_FORMAT_FLOAT) : input.Format();
  const std::string cannot = "cannot write the output \"" + options.output + "\" as ";
  // SD2 is refused before ChooseContainer, even when the input itself is SD2 and --format is
  // "same".
  if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_SD2)
    throw RenderError(cannot + "Sound Designer II: libsndfile keeps part of such a file in a second one "
                      "(\"._NAME\"), which cannot be put in place with it; --format float writes a WAV");
  const int64_t known = input.KnownFrames();
  const ContainerChoice container =
    ChooseContainer(format, input.Channels(), known == kUnknownFrames ? kUnknownFrames : known + delay);
  if (!container.refusal.empty())
    throw RenderError(cannot + DescribeFormat(format) + ": " + container.refusal +
                      " (--format float writes RF64 where a WAV would not fit)");
  // The warning is given only when ChooseContainer changed the format without marking it as
  // autoDowngrade.
  if (container.format != format && !container.autoDowngrade)
    Warn("the output holds more than 4 GiB, which a WAV cannot: it is written as RF64");
  return container;
}

void WarnAboutPrecision(const AudioFileReader& input, int outputFormat)
{
  const std::string lost = PrecisionLost(input.Format());
  if (!lost.empty())
    Warn("the plug-in computes in 32-bit floating point: the input's " + lost + ", even under Bypass");
  if (IsLossyEncoding(outputFormat))
    Warn("the output is written as " + EncodingName(outputFormat) + ", a lossy encoding, as the input was: "
         "encoding it again loses a little more on every run (--format float keeps what the plug-in made)");
}

int Run(const Options& options)
{
  // --list needs no files, so the check is skipped for it.
  if (!options.list && (options.input.empty() || options.output.empty()))
    throw RenderError("INPUT and OUTPUT are required (run with --help for more information)");
  // Both options are parsed before the plug-in is loaded, so a bad value fails before any file is
  // touched.
  const int blockFrames = ParseBlock(options.block);
  const float scale = ParseScale(options.scale);

  const std::string pluginPath = options.pluginPath.empty() ? DefaultPluginPath() : options.pluginPath;
  PluginModule module(pluginPath);

  // Names, ranges and presets come from an instance of their own, as hosts read programs; it
  // is closed before the instances that render are opened.
  RunSettings run;
  SettingsVocabulary vocabulary;
  {
    // This instance lives only within the braces. Its catalogue resolves preset names and
    // NAME=VALUE text into indices and plugin text that the rendering instances reuse.
    PluginInstance probe(module);
    ParameterCatalogue catalogue(probe);
    if (options.list)
    {
      std::cout << probe.EffectName() << " by " << probe.VendorName() << " (" << module.Path() << ")\n\n"
                << catalogue.Listing();
      // Returns before any audio file is opened or any output planned.
      return 0;
    }
    if (options.presetGiven)
      run.preset = catalogue.FindPreset(options.preset);
    for (const std::string& assignment : options.settings)
      run.settings.push_back(catalogue.ParseSetting(assignment));
    vocabulary = SettingsVocabulary::Read(catalogue);
  }

  AudioFileReader input(options.input, "input");
  CheckChannels(input, "input");
  std::unique_ptr<AudioFileReader> sidechain;
  if (!options.sidechain.empty())
  {
    sidechain = std::make_unique<AudioFileReader>(options.sidechain, "sidechain");
    CheckChannels(*sidechain, "sidechain");
    // The sidechain is fed block by block beside the input, so a different rate is refused rather
    // than resampled.
    if (sidechain->SampleRate() != input.SampleRate())
      throw RenderError("the sidechain's sample rate (" + std::to_string(sidechain->SampleRate()) +
                        " Hz) differs from the input's (" + std::to_string(input.SampleRate()) + " Hz)");
  }

  // What the run writes: never a file it reads, nor one file twice.
  std::vector<std::pair<std::string, FileKey>> read = {{"input", KeyOfPath(options.input)}};
  if (sidechain)
    read.emplace_back("sidechain", KeyOfPath(options.sidechain));
  // The output may not exist yet; its key is then its folder and name, which still lets
  // CheckDistinct catch an input of the same path.
  const FileKey outputKey = KeyOfPath(options.output);
  CheckDistinct(outputKey, "output", options.output, read);
  const OutputPlan outputPlan = PlanOutput(options.output, "output");
  std::optional<OutputPlan> picturePlan;
  if (!options.editorPNG.empty())
  {
    std::vector<std::pair<std::string, FileKey>> taken = read;
    taken.emplace_back("output", outputKey);
    // The picture may collide with either file read or with the output, so it is checked against
    // all three.
    CheckDistinct(KeyOfPath(options.editorPNG), "picture", options.editorPNG, taken);
    picturePlan = PlanOutput(options.editorPNG, "picture");
  }

  // The instance that renders, and the meter probe with the same settings.
  const int sidechainChannels = sidechain ? std::min(sidechain->Channels(), input.Channels()) : 0;
  PluginInstance plugin(module);
  const std::vector<int> changed = OpenForRun(plugin, input, sidechainChannels, blockFrames, run);
  const int meterStep = MeterStepFrames(input.SampleRate());
  std::unique_ptr<PluginInstance> meterProbe = std::make_unique<PluginInstance>(module);
  // The probe runs with the meter step as its block size; what is returned is ignored because the
  // rendering instance's list is the one reported.
  OpenForRun(*meterProbe, input, sidechainChannels, meterStep, run);
  HushkiteMeterReport answer;
  if (!meterProbe->ReadMeters(answer))
    meterProbe.reset(); // a plug-in without meters has no figures to gather

  // The latency is queried after OpenForRun applied the settings, and it counts only when it is
  // kept. It sizes the container and shifts the metadata written.
  const int64_t delay = options.keepLatency ? plugin.Latency() : 0;
  const ContainerChoice container = OutputContainer(options, input, delay);
  const int outputFormat = container.format;

  // Everything the user should know before a long render.
  for (const std::string& fault : input.HeaderFaults())
    Warn(fault);
  if (sidechain)
  {
    for (const std::string& fault : sidechain->HeaderFaults())
      Warn(fault);
  }
  if (!NameFitsFormat(options.output, outputFormat))
    Warn("\"" + options.output + "\" is written as " + DescribeFormat(outputFormat) + ", whatever its name says");
  WarnAboutPrecision(input, outputFormat);
  const SettingsEffect effect =
    CheckSettingsEffect(plugin, vocabulary, input.SampleRate(), input.Channels(), options.sidechain);
  // The settings as the plug-in took them, before anything runs.
  const std::string preset = plugin.CurrentProgramName();
  std::vector<std::pair<std::string, std::string>> changedDisplays;
  for (int index : changed)
  {
    changedDisplays.emplace_back(plugin.ParamName(index),
                                 DisplayWithUnit(plugin.ParamDisplay(index), plugin.ParamLabel(index)));
  }
  for (const std::string& warning : effect.warnings)
    Warn(warning);

  std::optional<PendingOutput> picture;
  if (picturePlan)
  {
    // Passing false means a device or FIFO is not opened. A temporary file is still made and its
    // descriptor closed, leaving the plug-in to write into WritePath by name.
    picture.emplace(*picturePlan, false);
    if (const int fd = picture->TakeDescriptor(); fd >= 0)
      close(fd); // the plug-in writes the picture by its name
  }
  // The writer is created only after every check and warning, just before the render.
  AudioFileWriter output(outputPlan, outputFormat, container.autoDowngrade, input.Channels(), input.SampleRate(),
                         input.Metadata(), delay);
  // A progress bar appears only on a terminal, without --quiet, and for inputs longer than
  // ProgressBar::kMinSeconds.
  const bool showProgress = !options.quiet && isatty(STDERR_FILENO) &&
                            static_cast<double>(input.Frames()) > ProgressBar::kMinSeconds * input.SampleRate();
  ProgressBar progress(input.Frames(), showProgress);

  RenderJob job;
  job.plugin = &plugin;
  job.meterProbe = meterProbe.get();
  job.meterStepFrames = meterStep;
  job.input = &input;
  job.sidechain = sidechain.get();
  job.output = &output;
  job.progress = &progress;
  job.blockFrames = blockFrames;
  job.keepLatency = options.keepLatency;
  RenderResult result = Render(job);
  progress.Finish();
  // The picture before processing is switched off, which resets the meters' held peak.
  if (picture && !plugin.RenderEditorPNG(picture->WritePath(), scale))
    throw RenderError("the plug-in could not draw its editor into \"" + options.editorPNG + "\"");
  plugin.SwitchOff();
  // Checked after drawing and switching off but before either Commit, so an interrupted run puts
  // neither output in place.
  ThrowIfInterrupted();
  // The audio is committed before the picture; if its rename fails, the picture is left
  // uncommitted too.
  output.Commit();
  if (picture)
    picture->Commit();

  // Faults found while reading, such as a file shorter than its header said, are reported only
  // now, after the render.
  if (const std::string shortfall = input.ShortfallFault(); !shortfall.empty())
    Warn(shortfall);
  if (input.DenormalSamples() > 0)
    Warn(std::to_string(input.DenormalSamples()) + " samples of the input are denormal 32-bit floats (below "
         "1.2e-38), which the plug-in computes as 0");
  // The metadata the written format could not hold, as MetadataMissing named it.
  for (const std::string& dropped : output.MetadataDropped())
    Warn(DescribeFormat(output.WrittenFormat()) + " cannot hold " + dropped + " of the input: it is left out");

  RenderSummary summary;
  summary.inputPath = options.input;
  summary.outputPath = options.output;
  summary.outputFormat = DescribeFormat(output.WrittenFormat());
  summary.sampleRate = input.SampleRate();
  summary.channels = input.Channels();
  if (sidechain)
  {
    summary.sidechainPath = options.sidechain;
    summary.sidechainChannels = sidechain->Channels();
    // True when the sidechain had more channels than the plug-in was given.
    summary.sidechainMixedToMono = sidechain->Channels() > sidechainChannels;
  }
  summary.sidechainNote = effect.sidechainNote;
  summary.frames = result.inputFrames;
  summary.latency = result.latency;
  summary.latencyKept = options.keepLatency;
  summary.preset = preset;
  summary.changedParameters = changedDisplays;
  summary.inEffect = effect.inEffect;
  summary.meters = result.meters;
  summary.clippedSamples = output.ClippedSamples();
  PrintSummary(std::cout, summary);
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  Options options;
  CLI::App app{"Runs a mono or stereo audio file through the Hushkite de-esser (VST2 plug-in) and writes the\n"
               "result, aligned with the input sample for sample.",
               "hushkite-render"};
  app.add_option("INPUT", options.input, "Audio file to de-ess: mono or stereo WAV, AIFF, FLAC, ...");
  app.add_option("OUTPUT", options.output, "File to write, in the input's format and sample rate");
  app.add_option("-p,--preset", options.preset, "Factory preset, by name (see --list)")->type_name("NAME");
  app.add_option("-s,--set", options.settings,
                 "Parameter value, repeatable: plain units (\"Thresh=-30\", \"Freq=5000 Hz\"), words or "
                 "indices of enumerated values (\"Mode=Side only\", \"Bypass=1\")")
    ->type_name("\"NAME=VALUE\"")
    ->allow_extra_args(false) // one NAME=VALUE per --set; INPUT and OUTPUT stay positional
    ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--sidechain", options.sidechain,
                 "Mono or stereo file for the detector (with \"EXT SC=EXT SC\"); same sample rate as INPUT")
    ->type_name("FILE");
  app.add_option("-b,--block", options.block, "Frames per processing block, 1 to 65536")
    ->type_name("N")
    ->capture_default_str();
  app.add_option("--plugin", options.pluginPath, "The plug-in module to load (default: the built Hushkite.so)")
    ->type_name("PATH");
  app.add_option("-f,--format", options.format, "Output format: same as the input, or 32-bit float WAV")
    ->type_name("same|float")
    ->check(CLI::IsMember({"same", "float"}))
    ->capture_default_str();
  app.add_flag("--keep-latency", options.keepLatency,
               "Keep the plug-in's latency at the start of the output (which then is that much longer)");
  app.add_option("--editor-png", options.editorPNG,
                 "Also draw the plug-in's editor into a PNG file, as it looks for this run's settings and "
                 "its last block")
    ->type_name("FILE");
  app.add_option("--scale", options.scale, "Scale of the --editor-png picture, 0.25 to 4 (1: 550 x 216 pixels)")
    ->type_name("S")
    ->capture_default_str();
  app.add_flag("-q,--quiet", options.quiet, "No progress bar");
  app.add_flag("-l,--list", options.list, "List the parameters (range, default, unit) and the presets, and exit");

  try
  {
    app.parse(argc, argv);
    // Counting the option rather than testing the string means an explicit --preset "" is still
    // given, and FindPreset refuses it.
    options.presetGiven = app.count("--preset") > 0;
  }
  catch (const CLI::Success& e)
  {
    // --help ends here with CLI11's own output and status.
    return app.exit(e); // --help
  }
  catch (const CLI::ParseError& e)
  {
    std::cerr << "hushkite-render: error: " << e.what() << " (run with --help for more information)\n";
    return e.get_exit_code();
  }

  // The handlers are installed after parsing, so --help and parse errors leave the default signal
  // behaviour.
  InstallInterruptHandlers();
  try
  {
    return Run(options);
  }
  catch (const std::exception& e)
  {
    // A signal ends the run whatever failed because of it (a blocked open, a broken pipe).
    if (const int signal = InterruptSignal())
    {
      std::cerr << "hushkite-render: interrupted by " << SignalName(signal) << "\n";
      return RenderError::kExitSignalBase + signal;
    }
    // Only a RenderError carries its own exit status; any other exception exits with kExitFailure.
    const auto* render = dynamic_cast<const RenderError*>(&e);
    std::cerr << "hushkite-render: error: " << e.what() << "\n";
    return render ? render->ExitStatus() : RenderError::kExitFailure;
  }
}
