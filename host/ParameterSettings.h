#pragma once
// The plug-in's parameters and presets as a user names them, and the checks on --preset and
// --set before anything reaches the plug-in that renders.
//
// The ranges come from the plug-in's own display texts, read on a separate instance (real
// hosts open such an instance to read programs): the display at the normalised ends 0 and 1
// gives the lowest and highest value; a parameter whose highest display is a word is
// enumerated, and its words are read by setting each index in turn.

#include <optional>
#include <string>
#include <vector>

class PluginInstance;

struct ParameterInfo
{
  int index = 0;
  std::string name;
  std::string label;          // unit, may be empty
  std::string defaultDisplay; // display of a new instance
  bool rangeRead = false;     // the fields below are filled by ParameterCatalogue::Describe
  bool enumerated = false;
  double minValue = 0.0;      // plain values; an enumerated parameter's indices
  double maxValue = 0.0;
  std::string minText;        // the two values as the plug-in shows them: "-40.0", "0.0"
  std::string maxText;
  std::string minWord;        // a word shown instead of the lowest value ("Out"), else empty
  std::vector<std::string> words; // the enumerated parameter's texts, index order

  // "2000 to 8000 Hz", "Normal, Mid Only (0 to 1)".
  std::string RangeText() const;
};

// One checked --set: the parameter and the text that the plug-in will parse.
struct ParameterSetting
{
  int index = 0;
  std::string name;
  std::string pluginText;
};

// A parameter's display followed by its unit, unless the display is a word ("Out", "Normal").
std::string DisplayWithUnit(const std::string& display, const std::string& label);

class ParameterCatalogue
{
public:
  // Reads names, units, defaults and preset names from `probe`, an instance that is used for
  // nothing else afterwards: reading ranges changes its values.
  explicit ParameterCatalogue(PluginInstance& probe);

  const std::vector<std::string>& PresetNames() const { return mPresetNames; }
  // The parameter with the range read (done once per parameter, when it is first needed).
  const ParameterInfo& Describe(int index);
  int NumParams() const { return static_cast<int>(mParams.size()); }

  // The index of the parameter called `name` (in any case), if there is one.
  std::optional<int> IndexOf(const std::string& name) const;
  // Throws RenderError naming the valid presets.
  int FindPreset(const std::string& name) const;
  // Checks "NAME=VALUE": a known name, a value in range (plain units, optionally followed by
  // the unit) or, for an enumerated parameter, one of its texts or indices. Throws RenderError.
  ParameterSetting ParseSetting(const std::string& assignment);

  // The listing of --list.
  std::string Listing();

private:
  int FindParam(const std::string& name) const;
  void ReadRange(ParameterInfo& param);

  PluginInstance& mProbe;
  std::vector<ParameterInfo> mParams;
  std::vector<std::string> mPresetNames;
};
