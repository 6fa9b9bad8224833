// hushkite-render: runs audio files through the Hushkite VST2 plug-in, loaded as a Linux VST2
// host loads it, and reports what it reduced.

#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/AudioFile.h"
#include "host/FileIdentity.h"
#include "host/ParameterSettings.h"
#include "host/PluginHost.h"
#include "host/ProgressBar.h"
#include "host/RenderError.h"
#include "host/Renderer.h"
#include "host/Summary.h"

namespace {

constexpr const char* kPluginFileName = "Hushkite.so";
constexpr int kMaxBlockFrames = 65536;

struct Options
{
  std::string input;
  std::string output;
  std::string preset;
  std::vector<std::string> settings;
  std::string sidechain;
  int blockFrames = 512;
  std::string pluginPath;
  std::string format = "same";
  bool keepLatency = false;
  bool quiet = false;
  bool list = false;
};

// The plug-in beside the executable (where the build puts both), else the one the build made.
std::string DefaultPluginPath()
{
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error)
  {
    const std::filesystem::path beside = self.parent_path() / kPluginFileName;
    if (std::filesystem::exists(beside, error))
      return beside.string();
  }
  return HUSHKITE_DEFAULT_PLUGIN_PATH;
}

void CheckChannels(const AudioFileReader& file, const std::string& role)
{
  if (file.Channels() > 2)
    throw RenderError("the " + role + " \"" + file.Path() + "\" has " + std::to_string(file.Channels()) +
                      " channels; hushkite-render takes mono or stereo");
}

int Run(const Options& options)
{
  if (!options.list && (options.input.empty() || options.output.empty()))
    throw RenderError("INPUT and OUTPUT are required (run with --help for more information)");

  const std::string pluginPath = options.pluginPath.empty() ? DefaultPluginPath() : options.pluginPath;
  PluginModule module(pluginPath);

  // Names, ranges and presets come from an instance of their own, as hosts read programs; it
  // is closed before the instance that renders is opened.
  std::optional<int> presetIndex;
  std::vector<ParameterSetting> settings;
  {
    PluginInstance probe(module);
    ParameterCatalogue catalogue(probe);
    if (options.list)
    {
      std::cout << probe.EffectName() << " by " << probe.VendorName() << " (" << module.Path() << ")\n\n"
                << catalogue.Listing();
      return 0;
    }
    if (!options.preset.empty())
      presetIndex = catalogue.FindPreset(options.preset);
    for (const std::string& assignment : options.settings)
      settings.push_back(catalogue.ParseSetting(assignment));
  }

  AudioFileReader input(options.input, "input");
  CheckChannels(input, "input");
  std::unique_ptr<AudioFileReader> sidechain;
  if (!options.sidechain.empty())
  {
    sidechain = std::make_unique<AudioFileReader>(options.sidechain, "sidechain");
    CheckChannels(*sidechain, "sidechain");
    if (sidechain->SampleRate() != input.SampleRate())
      throw RenderError("the sidechain's sample rate (" + std::to_string(sidechain->SampleRate()) +
                        " Hz) differs from the input's (" + std::to_string(input.SampleRate()) + " Hz)");
  }

  std::error_code error;
  if (std::filesystem::is_directory(options.output, error))
    throw RenderError("the output \"" + options.output + "\" is a folder");
  if (IsSameFile(options.input, options.output))
    throw RenderError("the output \"" + options.output + "\" is the input file; choose another output");
  if (sidechain && IsSameFile(options.sidechain, options.output))
    throw RenderError("the output \"" + options.output + "\" is the sidechain file; choose another output");

  PluginInstance plugin(module);
  plugin.Prepare(static_cast<double>(input.SampleRate()), options.blockFrames);
  const int sidechainChannels = sidechain ? std::min(sidechain->Channels(), input.Channels()) : 0;
  plugin.SetLayout(input.Channels(), sidechainChannels);
  if (presetIndex)
    plugin.SetProgram(*presetIndex);
  std::vector<int> changed;
  for (const ParameterSetting& setting : settings)
  {
    if (!plugin.SetParamText(setting.index, setting.pluginText))
      throw RenderError("the plug-in refused \"" + setting.name + "=" + setting.pluginText + "\"");
    if (std::find(changed.begin(), changed.end(), setting.index) == changed.end())
      changed.push_back(setting.index);
  }

  const int outputFormat = options.format == "float" ? (SF_FORMAT_WAV | SF_FORMAT_FLOAT) : input.Format();
  const int namedFormat = MajorFormatOfName(options.output);
  if (namedFormat != 0 && namedFormat != (outputFormat & SF_FORMAT_TYPEMASK))
    std::cerr << "hushkite-render: warning: \"" << options.output << "\" is written as "
              << DescribeFormat(outputFormat) << ", whatever its name says\n";
  AudioFileWriter output(options.output, outputFormat, input.Channels(), input.SampleRate());
  const bool showProgress = !options.quiet && isatty(STDERR_FILENO) &&
                            static_cast<double>(input.Frames()) > ProgressBar::kMinSeconds * input.SampleRate();
  ProgressBar progress(input.Frames(), showProgress);

  RenderJob job;
  job.plugin = &plugin;
  job.input = &input;
  job.sidechain = sidechain.get();
  job.output = &output;
  job.progress = &progress;
  job.blockFrames = options.blockFrames;
  job.keepLatency = options.keepLatency;
  RenderResult result = Render(job);
  progress.Finish();
  output.Commit();

  RenderSummary summary;
  summary.inputPath = options.input;
  summary.outputPath = options.output;
  summary.outputFormat = DescribeFormat(outputFormat);
  summary.sampleRate = input.SampleRate();
  summary.channels = input.Channels();
  if (sidechain)
  {
    summary.sidechainPath = options.sidechain;
    summary.sidechainChannels = sidechain->Channels();
    summary.sidechainMixedToMono = sidechain->Channels() > sidechainChannels;
  }
  summary.frames = result.inputFrames;
  summary.latency = result.latency;
  summary.latencyKept = options.keepLatency;
  summary.preset = plugin.CurrentProgramName();
  for (int index : changed)
  {
    summary.changedParameters.emplace_back(plugin.ParamName(index),
                                           DisplayWithUnit(plugin.ParamDisplay(index), plugin.ParamLabel(index)));
  }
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
  app.add_option("-b,--block", options.blockFrames, "Frames per processing block")
    ->type_name("N")
    ->check(CLI::Range(1, kMaxBlockFrames))
    ->capture_default_str();
  app.add_option("--plugin", options.pluginPath, "The plug-in module to load (default: the built Hushkite.so)")
    ->type_name("PATH");
  app.add_option("-f,--format", options.format, "Output format: same as the input, or 32-bit float WAV")
    ->type_name("same|float")
    ->check(CLI::IsMember({"same", "float"}))
    ->capture_default_str();
  app.add_flag("--keep-latency", options.keepLatency,
               "Keep the plug-in's latency at the start of the output (which then is that much longer)");
  app.add_flag("-q,--quiet", options.quiet, "No progress bar");
  app.add_flag("-l,--list", options.list, "List the parameters (range, default, unit) and the presets, and exit");

  try
  {
    app.parse(argc, argv);
  }
  catch (const CLI::ParseError& e)
  {
    return app.exit(e);
  }

  InstallInterruptHandler();
  try
  {
    return Run(options);
  }
  catch (const RenderError& e)
  {
    std::cerr << "hushkite-render: error: " << e.what() << "\n";
    return e.ExitStatus();
  }
  catch (const std::exception& e)
  {
    std::cerr << "hushkite-render: error: " << e.what() << "\n";
    return RenderError::kExitFailure;
  }
}
