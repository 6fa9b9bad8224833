/*
 * Finds settings that will change nothing in a run by reading the plug-in's current parameter
 * values. SettingsVocabulary::Read looks up the parameter indices by name once, and
 * CheckSettingsEffect then checks only the ones it found, collecting warnings and summary lines
 * into a SettingsEffect. The frequency check runs the set value through the same design guard the
 * filters use and compares the two.
 */
#include "host/SettingsEffect.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "dsp/BiquadDesign.h"
#include "host/ParameterSettings.h"
#include "host/PluginHost.h"

namespace {

std::string Hz(double value)
{
  char text[32];
  // %.0f rounds to whole hertz, so 3919.6 prints as "3920 Hz".
  std::snprintf(text, sizeof(text), "%.0f Hz", value);
  return text;
}

bool IsOn(PluginInstance& plugin, int index)
{
  // A switch counts as on from the normalised midpoint up; exactly 0.5 is on.
  return plugin.GetParamNormalized(index) >= 0.5f;
}

} // namespace

SettingsVocabulary SettingsVocabulary::Read(ParameterCatalogue& catalogue)
{
  SettingsVocabulary names;
  names.freq = catalogue.IndexOf("Freq");
  names.mode = catalogue.IndexOf("Mode");
  names.extSidechain = catalogue.IndexOf("EXT SC");
  if (names.mode)
  {
    const ParameterInfo& mode = catalogue.Describe(*names.mode);
    // An enumerated Mode names its normal mode by its first word; a Mode that is not enumerated,
    // or has no words, falls back to "Normal".
    names.normalMode = mode.enumerated && !mode.words.empty() ? mode.words.front() : "Normal";
  }
  return names;
}

float DesignFrequency(float sampleRate, float frequency)
{
  // The biquads' own design guard, which the FIR's shares: the frequency as the filters use it.
  float Q = 0.7071f;
  // The guard may change both Q and the frequency in place. Q is a local copy that is thrown away,
  // and only the guarded frequency is returned.
  hushkite::dsp::GuardBiquadDesign(sampleRate, Q, frequency);
  return frequency;
}

SettingsEffect CheckSettingsEffect(PluginInstance& plugin, const SettingsVocabulary& names, int sampleRate,
                                   int channels, const std::string& sidechainPath)
{
  SettingsEffect effect;
  if (names.extSidechain)
  {
    const bool external = IsOn(plugin, *names.extSidechain);
    if (!sidechainPath.empty() && !external)
    {
      effect.warnings.push_back("--sidechain \"" + sidechainPath + "\" changes nothing while EXT SC is off: the "
                                "detector listens to the input (--set \"EXT SC=EXT SC\" or --preset Sidechain "
                                "turns it on)");
      effect.sidechainNote = "not listened to: EXT SC is off";
    }
    else if (sidechainPath.empty() && external)
    {
      effect.warnings.push_back("EXT SC is on, but no --sidechain is given: the detector listens to the input");
      effect.sidechainNote = "EXT SC is on, so the detector listens to the input";
    }
  }
  // Mode at normalised zero is taken as the normal mode. Any higher value names a mode that, on a
  // single channel, leaves the normal mode in effect.
  if (names.mode && channels == 1 && plugin.GetParamNormalized(*names.mode) > 0.0f)
  {
    const std::string mode = plugin.ParamDisplay(*names.mode);
    effect.warnings.push_back("Mode \"" + mode + "\" changes nothing on a mono file: " + names.normalMode +
                              " takes effect");
    effect.inEffect.push_back("Mode " + names.normalMode + " (not " + mode + ": the file is mono)");
  }
  if (names.freq)
  {
    const std::string display = plugin.ParamDisplay(*names.freq);
    char* end = nullptr;
    // The number is parsed from the displayed text, so a display of "8000 Hz" gives 8000. A
    // display with no leading number leaves end at the start, and the check is skipped.
    const double set = std::strtod(display.c_str(), &end);
    if (end != display.c_str() && std::isfinite(set))
    {
      const double used = DesignFrequency(static_cast<float>(sampleRate), static_cast<float>(set));
      // Half a hertz of slack keeps float rounding from raising a warning. If the guard turns a
      // set 8000 into 3920, then 3920 < 7999.5 and both the warning and the summary line are
      // added.
      if (used < set - 0.5)
      {
        effect.warnings.push_back("Freq " + Hz(set) + " is above what a sample rate of " + Hz(sampleRate) +
                                  " allows: " + Hz(used) + " takes effect");
        effect.inEffect.push_back("Freq " + Hz(used) + " (not " + Hz(set) + ": the highest at " + Hz(sampleRate) + ")");
      }
    }
  }
  return effect;
}
