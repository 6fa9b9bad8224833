#pragma once
// Settings that change nothing in this run, found before it starts: a sidechain that the
// detector does not listen to, EXT SC without a sidechain, a channel mode on a mono file, and a
// frequency above what the sample rate allows. Each gets a warning, and the summary shows
// what takes effect instead.

#include <optional>
#include <string>
#include <vector>

class ParameterCatalogue;
class PluginInstance;

// The parameters the checks look at, found by name while the catalogue is at hand; a
// plug-in without one of them is not checked for it.
struct SettingsVocabulary
{
  std::optional<int> freq;
  std::optional<int> mode;
  std::optional<int> extSidechain;
  std::string normalMode; // the word for the channel mode that processes both channels alike

  static SettingsVocabulary Read(ParameterCatalogue& catalogue);
};

struct SettingsEffect
{
  std::vector<std::string> warnings;
  std::vector<std::string> inEffect; // "Freq 3920 Hz (not 8000 Hz)", for the summary
  std::string sidechainNote;         // for the summary's sidechain line; empty when all is well
};

// `plugin` holds the run's settings; `sidechainPath` is empty without --sidechain.
SettingsEffect CheckSettingsEffect(PluginInstance& plugin, const SettingsVocabulary& names, int sampleRate,
                                   int channels, const std::string& sidechainPath);

// The frequency, in Hz, that the plug-in's filters are designed at for a set frequency: the
// biquads and the FIR keep their design below half the rate by the same bound.
float DesignFrequency(float sampleRate, float frequency);
