/*
 * Holds one parameter's definition and its atomic value, and converts between three forms of it.
 * The plain value is clamped and snapped by Constrain. The host's 0..1 position is mapped through
 * the Shape cloned at Init. Text is taken from the display-text list, the display function or a
 * formatted number, and parsed back by StringToValue. Init stores the range, step and flags that
 * Constrain reads, so values set before it use the 0..1 defaults.
 */
#include "iplug/IPlugParameter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace iplug {

namespace {

double Clamp01(double x)
{
  return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}

// Decimal places needed to show a value that moves in steps of `step`: 100 -> 0, 0.1 -> 1.
int PrecisionForStep(double step)
{
  // A zero, negative or NaN step shows whole numbers.
  if (!(step > 0.0))
    return 0;
  for (int places = 0; places < 6; ++places)
  {
    const double scaled = step * std::pow(10.0, places);
    // Example: step 0.25 scales to 0.25 and 2.5, neither whole, then to 25, so two places are
    // shown; the tolerance grows with the scaled size.
    if (std::fabs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, scaled))
      return places;
  }
  return 6;
}

} // namespace

double IParam::ShapeLinear::NormalizedToValue(double normalized, const IParam& param) const
{
  return param.GetMin() + param.GetRange() * normalized;
}

double IParam::ShapeLinear::ValueToNormalized(double value, const IParam& param) const
{
  const double range = param.GetRange();
  // An empty range maps every value to 0 instead of dividing by zero.
  return range > 0.0 ? (value - param.GetMin()) / range : 0.0;
}

double IParam::ShapePowCurve::NormalizedToValue(double normalized, const IParam& param) const
{
  // Example: range 0..100 with mShape 2 maps 0.5 to 100 * 0.25 = 25.
  return param.GetMin() + param.GetRange() * std::pow(normalized, mShape);
}

double IParam::ShapePowCurve::ValueToNormalized(double value, const IParam& param) const
{
  const double range = param.GetRange();
  if (!(range > 0.0))
    return 0.0;
  const double linear = (value - param.GetMin()) / range;
  // Inverse of the curve: 25 in 0..100 gives 0.25, whose square root is 0.5; values at or below
  // the minimum give 0.
  return linear > 0.0 ? std::pow(linear, 1.0 / mShape) : 0.0;
}

IParam::IParam() : mShape(std::make_unique<ShapeLinear>()) {}

void IParam::Init(EParamType type, const char* name, double defaultVal, double minVal, double maxVal, double step,
                  const char* label, int flags, const char* group, const Shape& shape, EParamUnit unit,
                  DisplayFunc displayFunc)
{
  mType = type;
  mName = name ? name : "";
  mLabel = label ? label : "";
  mGroup = group ? group : "";
  mFlags = flags;
  // Bounds given in either order still yield mMin <= mMax.
  mMin = std::min(minVal, maxVal);
  mMax = std::max(minVal, maxVal);
  mStep = step;
  mUnit = unit;
  mShape = shape.Clone();
  mDisplayFunction = std::move(displayFunc);
  mDisplayPrecision = PrecisionForStep(step);
  mDisplayTexts.clear();
  // The default is constrained only after range, step and flags are stored, since Constrain reads
  // them.
  mDefault = Constrain(defaultVal);
  mValue.store(mDefault, std::memory_order_relaxed);
}

void IParam::InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group, const Shape& shape, EParamUnit unit,
                        DisplayFunc displayFunc)
{
  Init(kTypeDouble, name, defaultVal, minVal, maxVal, step, label, flags, group, shape, unit, std::move(displayFunc));
}

void IParam::InitEnumTexts(const char* name, int defaultVal, int nEnums, const char* label, int flags,
                           const char* group, std::initializer_list<const char*> texts)
{
  // An enumerated parameter always moves in whole steps, whatever flags the plug-in passes.
  Init(kTypeEnum, name, defaultVal, 0.0, static_cast<double>(std::max(nEnums, 1) - 1), 1.0, label,
       flags | kFlagStepped, group, ShapeLinear(), kUnitCustom, nullptr);
  // Texts pair with values 0, 1, 2 in order; texts beyond nEnums are ignored.
  int value = 0;
  for (const char* text : texts)
  {
    if (value >= nEnums)
      break;
    SetDisplayText(value++, text);
  }
}

void IParam::SetDisplayText(double value, const char* text)
{
  for (auto& entry : mDisplayTexts)
  {
    // Matching is by exact equality, so a second text for the same value replaces the first.
    if (entry.first == value)
    {
      entry.second = text ? text : "";
      return;
    }
  }
  mDisplayTexts.emplace_back(value, text ? text : "");
}

double IParam::Constrain(double value) const
{
  // NaN maps to the current value, so conversions of NaN leave the parameter unchanged.
  if (std::isnan(value))
    return Value();
  double v = std::clamp(value, mMin, mMax);
  if (GetStepped() && mStep > 0.0)
    v = std::clamp(mMin + std::round((v - mMin) / mStep) * mStep, mMin, mMax);
  return v;
}

void IParam::Set(double value)
{
  if (std::isnan(value))
    return;
  mValue.store(Constrain(value), std::memory_order_relaxed);
}

void IParam::SetNormalized(double normalized)
{
  if (std::isnan(normalized))
    return;
  Set(FromNormalized(normalized));
}

double IParam::ToNormalized(double value) const
{
  return Clamp01(mShape->ValueToNormalized(Constrain(value), *this));
}

double IParam::FromNormalized(double normalized) const
{
  if (std::isnan(normalized))
    return Value();
  return Constrain(mShape->NormalizedToValue(Clamp01(normalized), *this));
}

const char* IParam::GetDisplayText(double value) const
{
  // Enum keys are rounded, so 1.6 finds the text stored for 2; other types need an exact match.
  const double key = mType == kTypeEnum ? std::round(value) : value;
  for (const auto& entry : mDisplayTexts)
  {
    if (entry.first == key)
      return entry.second.c_str();
  }
  return nullptr;
}

const char* IParam::GetDisplayTextAtIdx(int idx, double* value) const
{
  if (idx < 0 || idx >= NDisplayTexts())
    return nullptr;
  if (value)
    *value = mDisplayTexts[static_cast<size_t>(idx)].first;
  return mDisplayTexts[static_cast<size_t>(idx)].second.c_str();
}

bool IParam::MapDisplayText(const char* text, double& value) const
{
  if (!text)
    return false;
  for (const auto& entry : mDisplayTexts)
  {
    if (strcasecmp(entry.second.c_str(), text) == 0)
    {
      value = entry.first;
      return true;
    }
  }
  return false;
}

void IParam::GetDisplay(double value, WDL_String& display, bool withDisplayText) const
{
  // Preference order: a display text for the value, then the display function, then a formatted
  // number.
  if (withDisplayText)
  {
    if (const char* text = GetDisplayText(value))
    {
      display.Set(text);
      return;
    }
  }
  if (mDisplayFunction)
  {
    mDisplayFunction(value, display);
    return;
  }
  char buffer[64];
  if (mType == kTypeEnum || mType == kTypeInt || mType == kTypeBool)
    std::snprintf(buffer, sizeof(buffer), "%d", static_cast<int>(std::round(value)));
  else
  {
    // Example: -0.04 at one place prints -0.0, which the check below reprints as 0.0.
    std::snprintf(buffer, sizeof(buffer), "%.*f", mDisplayPrecision, value);
    // Avoid "-0.0" for values that round to zero.
    if (std::strtod(buffer, nullptr) == 0.0 && buffer[0] == '-')
      std::snprintf(buffer, sizeof(buffer), "%.*f", mDisplayPrecision, 0.0);
  }
  display.Set(buffer);
}

void IParam::GetDisplayWithLabel(WDL_String& display, bool withDisplayText) const
{
  GetDisplay(Value(), display, withDisplayText);
  if (!mLabel.empty())
  {
    display.Append(" ");
    display.Append(mLabel.c_str());
  }
}

bool IParam::StringToValue(const char* text, double& value) const
{
  if (!text)
    return false;
  while (*text == ' ' || *text == '\t')
    ++text;
  // Display texts are tried before numbers, so an enum's text maps to its value.
  if (MapDisplayText(text, value))
    return true;
  char* end = nullptr;
  const double parsed = std::strtod(text, &end);
  // Rejects text with no leading number, and the infinities or NaN that strtod can parse.
  if (end == text || !std::isfinite(parsed))
    return false;
  while (*end == ' ' || *end == '\t')
    ++end;
  // A trailing unit is allowed only when it is the parameter's own label.
  if (*end != '\0' && (mLabel.empty() || strcasecmp(end, mLabel.c_str()) != 0))
    return false;
  // The number is returned unconstrained: with label dB, "  -6 dB" gives -6, while "-6 Hz" gives
  // false.
  value = parsed;
  return true;
}

} // namespace iplug
