/*
 * Turns the plug-in's parameter and preset names into checked settings and a printable listing.
 * ParameterCatalogue reads names, units, default displays and preset names from the probe instance
 * when it is built. Each parameter's range is read only when first needed, through Describe, which
 * drives the probe with SetParamNormalized, GetParamNormalized and SetParamText and parses the
 * display texts that result. ParseSetting and FindPreset match user text against that data, trying
 * an exact match before a case-insensitive one, and ParseSetting turns the value into the text the
 * rendering plug-in will parse. Listing describes every parameter, so it leaves the probe's values
 * changed.
 */
#include "host/ParameterSettings.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "host/PluginHost.h"
#include "host/RenderError.h"

namespace {

// Enumerated parameters with more values than this are not read word by word.
constexpr int kMaxWords = 1000;
// A normalised position just above 0, where a parameter that shows a word at its lowest value
// shows its lowest number.
constexpr float kJustAboveZero = 1e-6f;

std::string Trim(const std::string& text)
{
  // Only spaces and tabs are trimmed; other whitespace such as a newline stays.
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
    return "";
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool SameWord(const std::string& a, const std::string& b)
{
  // strcasecmp compares ASCII letters without regard to case, so "mid only" matches "Mid Only".
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string WithoutBlanks(const std::string& text)
{
  std::string result;
  for (char c : text)
  {
    if (!std::isspace(static_cast<unsigned char>(c)))
      result += c;
  }
  return result;
}

// A finite number at the start of `text`; `end` is where it stops.
bool ParseLeadingNumber(const std::string& text, double& value, size_t& end)
{
  const char* begin = text.c_str();
  char* stop = nullptr;
  // strtod skips leading whitespace and also accepts forms like "1e3"; "inf" and "nan" parse but
  // fail the isfinite check, so a caller never gets a non-finite value.
  const double parsed = std::strtod(begin, &stop);
  if (stop == begin || !std::isfinite(parsed))
    return false;
  value = parsed;
  end = static_cast<size_t>(stop - begin);
  return true;
}

// A text that is a number and nothing else.
bool ParseNumber(const std::string& text, double& value)
{
  size_t end = 0;
  // Trailing spaces or tabs after the number are allowed: "2.5 " gives 2.5, but "2.5 dB" fails.
  return ParseLeadingNumber(text, value, end) && Trim(text.substr(end)).empty();
}

std::string JoinQuoted(const std::vector<std::string>& names)
{
  std::string result;
  for (const std::string& name : names)
    result += (result.empty() ? "\"" : ", \"") + name + "\"";
  return result;
}

std::string WithUnit(const std::string& value, const std::string& label)
{
  return label.empty() ? value : value + " " + label;
}

} // namespace

std::string DisplayWithUnit(const std::string& display, const std::string& label)
{
  double number = 0.0;
  // A numeric display gets its unit: " -12.0 " with label "dB" gives "-12.0 dB"; a word such as
  // "Out" comes back trimmed and without the unit.
  return ParseNumber(Trim(display), number) ? WithUnit(Trim(display), label) : Trim(display);
}

std::string ParameterInfo::RangeText() const
{
  if (enumerated)
  {
    std::string texts;
    for (const std::string& word : words)
      texts += (texts.empty() ? "" : ", ") + word;
    // Three words give "A, B, C (or 0 to 2)"; ReadRange leaves every enumerated parameter with at
    // least one word.
    return texts + " (or 0 to " + std::to_string(words.size() - 1) + ")";
  }
  // Only the upper bound carries the unit: "-40.0 to 0.0 dB".
  std::string text = minText + " to " + WithUnit(maxText, label);
  if (!minWord.empty())
    text += ", " + minText + " shown as \"" + minWord + "\"";
  return text;
}

ParameterCatalogue::ParameterCatalogue(PluginInstance& probe) : mProbe(probe)
{
  for (int i = 0; i < probe.NumParams(); ++i)
  {
    ParameterInfo param;
    param.index = i;
    // Names and labels are trimmed here, so name lookups and the unit match in ParseSetting work
    // on the trimmed forms.
    param.name = Trim(probe.ParamName(i));
    param.label = Trim(probe.ParamLabel(i));
    param.defaultDisplay = DisplayWithUnit(probe.ParamDisplay(i), param.label);
    mParams.push_back(param);
  }
  for (int i = 0; i < probe.NumPrograms(); ++i)
    mPresetNames.push_back(probe.ProgramName(i));
}

const ParameterInfo& ParameterCatalogue::Describe(int index)
{
  // at() throws std::out_of_range, not RenderError, for an index outside the catalogue.
  ParameterInfo& param = mParams.at(static_cast<size_t>(index));
  if (!param.rangeRead)
  {
    ReadRange(param);
    param.rangeRead = true;
  }
  return param;
}

void ParameterCatalogue::ReadRange(ParameterInfo& param)
{
  const int i = param.index;
  // The displays at normalised 0 and 1 give the two ends; the probe keeps whatever value the last
  // step set.
  mProbe.SetParamNormalized(i, 0.0f);
  const std::string lowest = Trim(mProbe.ParamDisplay(i));
  mProbe.SetParamNormalized(i, 1.0f);
  const std::string highest = Trim(mProbe.ParamDisplay(i));
  const std::string unreadable = "cannot read the range of the parameter \"" + param.name + "\" from the plug-in";

  if (!ParseNumber(highest, param.maxValue))
  {
    // Enumerated: index k shows the k-th word, and the last index sits at normalised 1.
    param.enumerated = true;
    if (lowest == highest)
      param.words.push_back(highest); // a single value
    // Index k is set as text until the plug-in reports normalised 1 after at least one word: with
    // three words, "0", "1", "2" show A at 0, B at 0.5 and C at 1, and the loop ends. It is
    // skipped when both ends show the same word.
    for (int k = 0; lowest != highest && (param.words.empty() || mProbe.GetParamNormalized(i) < 1.0f); ++k)
    {
      // A refused index text, or more than kMaxWords steps, means the words cannot be read in
      // order.
      if (k == kMaxWords || !mProbe.SetParamText(i, std::to_string(k)))
        throw RenderError(unreadable);
      param.words.push_back(Trim(mProbe.ParamDisplay(i)));
    }
    // The last word read must be the one shown at normalised 1, or the indices never reached the
    // top.
    if (param.words.back() != highest)
      throw RenderError(unreadable);
    param.minValue = 0.0;
    param.maxValue = static_cast<double>(param.words.size() - 1);
    param.minText = "0";
    param.maxText = std::to_string(param.words.size() - 1);
    return;
  }

  param.maxText = highest;
  if (ParseNumber(lowest, param.minValue))
  {
    param.minText = lowest;
    return;
  }
  // A word in place of the lowest value ("Out"): the number shows just above it.
  param.minWord = lowest;
  // The display just above zero supplies the numeric lower bound: "Out" at 0 and "-60.0" at 1e-6
  // give minWord "Out" and minValue -60.
  mProbe.SetParamNormalized(i, kJustAboveZero);
  param.minText = Trim(mProbe.ParamDisplay(i));
  if (!ParseNumber(param.minText, param.minValue))
    throw RenderError(unreadable);
}

std::optional<int> ParameterCatalogue::IndexOf(const std::string& name) const
{
  // Every exact match is tried before any case-insensitive one, so "Mix" finds "Mix" even when
  // "mix" comes earlier; among equal matches the lowest index wins.
  for (const ParameterInfo& param : mParams)
  {
    if (param.name == name)
      return param.index;
  }
  for (const ParameterInfo& param : mParams)
  {
    if (SameWord(param.name, name))
      return param.index;
  }
  return std::nullopt;
}

int ParameterCatalogue::FindParam(const std::string& name) const
{
  if (const std::optional<int> index = IndexOf(name))
    return *index;
  std::vector<std::string> names;
  for (const ParameterInfo& param : mParams)
    names.push_back(param.name);
  // The message lists every parameter name so the user can correct the spelling.
  throw RenderError("unknown parameter \"" + name + "\"; the parameters are " + JoinQuoted(names));
}

int ParameterCatalogue::FindPreset(const std::string& name) const
{
  const std::string wanted = Trim(name);
  // A blank name is refused with the list of presets rather than reported as unknown.
  if (wanted.empty())
    throw RenderError("--preset needs a name; the presets are " + JoinQuoted(mPresetNames));
  for (size_t i = 0; i < mPresetNames.size(); ++i)
  {
    if (mPresetNames[i] == wanted)
      return static_cast<int>(i);
  }
  for (size_t i = 0; i < mPresetNames.size(); ++i)
  {
    if (SameWord(mPresetNames[i], wanted))
      return static_cast<int>(i);
  }
  throw RenderError("unknown preset \"" + name + "\"; the presets are " + JoinQuoted(mPresetNames));
}

ParameterSetting ParameterCatalogue::ParseSetting(const std::string& assignment)
{
  // Only the first '=' splits, so the value may itself contain '='.
  const auto equals = assignment.find('=');
  if (equals == std::string::npos)
    throw RenderError("--set takes \"NAME=VALUE\", not \"" + assignment + "\"");
  const std::string name = Trim(assignment.substr(0, equals));
  const std::string value = Trim(assignment.substr(equals + 1));
  if (name.empty())
    throw RenderError("--set \"" + assignment + "\" names no parameter");

  // Describe reads the range now if it has not been read yet, which changes the probe's values.
  const ParameterInfo& param = Describe(FindParam(name));
  ParameterSetting setting;
  setting.index = param.index;
  setting.name = param.name;
  const std::string takes = "\"" + param.name + "\" takes " + param.RangeText();
  if (value.empty())
    throw RenderError("--set \"" + assignment + "\" gives no value: " + takes);

  if (param.enumerated)
  {
    for (size_t k = 0; k < param.words.size(); ++k)
    {
      // Words match in any case and are sent as their index, the same text ReadRange used to reach
      // them.
      if (SameWord(param.words[k], value))
      {
        setting.pluginText = std::to_string(k);
        return setting;
      }
    }
    double index = 0.0;
    // An index must be whole and within 0 to the last index: "1" and "1.0" send "1", "1.5" is
    // refused.
    if (ParseNumber(value, index) && index == std::floor(index) && index >= param.minValue && index <= param.maxValue)
    {
      setting.pluginText = std::to_string(static_cast<int>(index));
      return setting;
    }
    throw RenderError("\"" + value + "\" is not a value of \"" + param.name + "\": it takes " + param.RangeText());
  }

  // The lowest-value word is sent as the word itself, the text the plug-in's own display produced.
  if (!param.minWord.empty() && SameWord(value, param.minWord))
  {
    setting.pluginText = param.minWord;
    return setting;
  }
  double number = 0.0;
  size_t end = 0;
  // The number may be followed by the parameter's unit: "4500 Hz", "4500Hz", "4 : 1".
  if (!ParseLeadingNumber(value, number, end) ||
      !(Trim(value.substr(end)).empty() || SameWord(WithoutBlanks(value.substr(end)), WithoutBlanks(param.label))))
    throw RenderError("\"" + value + "\" is not a value of \"" + param.name + "\": it takes " + param.RangeText());
  // The range check compares plain numbers read from the display texts; the unit plays no part in
  // it.
  if (number < param.minValue || number > param.maxValue)
    throw RenderError("\"" + param.name + "=" + value + "\" is out of range: " + takes);
  // Only the number is sent, without its unit: "4500 Hz" sends "4500".
  setting.pluginText = value.substr(0, end);
  return setting;
}

std::string ParameterCatalogue::Listing()
{
  // The starting widths are the lengths of the headers "NAME" and "RANGE", so the columns are
  // never narrower than their headers.
  size_t nameWidth = 4;
  size_t rangeWidth = 5;
  for (int i = 0; i < NumParams(); ++i)
  {
    // Every parameter is described first so the widths cover each range text; this reads every
    // range from the probe.
    const ParameterInfo& param = Describe(i);
    nameWidth = std::max(nameWidth, param.name.size());
    rangeWidth = std::max(rangeWidth, param.RangeText().size());
  }
  std::ostringstream out;
  out << "Parameters (--set \"NAME=VALUE\"; numbers in the unit shown, words in any case):\n";
  auto row = [&](const std::string& name, const std::string& range, const std::string& defaultText) {
    // Each column is padded to its width plus two spaces: with nameWidth 9, "Mix" is followed by 8
    // spaces.
    out << "  " << name << std::string(nameWidth - name.size() + 2, ' ') << range
        << std::string(rangeWidth - range.size() + 2, ' ') << defaultText << "\n";
  };
  row("NAME", "RANGE", "DEFAULT");
  for (const ParameterInfo& param : mParams)
    row(param.name, param.RangeText(), param.defaultDisplay);
  out << "\nPresets (--preset NAME):\n";
  for (size_t i = 0; i < mPresetNames.size(); ++i)
    out << "  " << (i < 10 ? " " : "") << i << "  " << mPresetNames[i] << "\n";
  return out.str();
}
