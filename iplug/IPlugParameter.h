#pragma once
// One plug-in parameter: its definition (name, range, step, shape, display texts) and its value.
//
// Threads: the definition is written once by the plug-in constructor and only read afterwards.
// The value is written by whichever thread delivers a change (host automation, the editor,
// preset recall) and read by all threads, so it is held in an atomic with relaxed ordering.

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "iplug/IPlugConstants.h"
#include "iplug/WDLString.h"

namespace iplug {

class IParam
{
public:
  enum EParamType
  {
    kTypeNone,
    kTypeBool,
    kTypeInt,
    kTypeEnum,
    kTypeDouble
  };

  enum EFlags
  {
    kNoFlags = 0,
    kFlagCannotAutomate = 0x1,
    kFlagStepped = 0x2,
    kFlagNegateDisplay = 0x4,
    kFlagSignDisplay = 0x8,
    kFlagMeta = 0x10
  };

  using DisplayFunc = std::function<void(double value, WDL_String& display)>;

  // Maps the host's normalised position (0..1) to a value in the parameter's range and back.
  struct Shape
  {
    virtual ~Shape() = default;
    virtual std::unique_ptr<Shape> Clone() const = 0;
    virtual double NormalizedToValue(double normalized, const IParam& param) const = 0;
    virtual double ValueToNormalized(double value, const IParam& param) const = 0;
  };

  // v = min + (max - min) * n
  struct ShapeLinear : Shape
  {
    std::unique_ptr<Shape> Clone() const override { return std::make_unique<ShapeLinear>(*this); }
    double NormalizedToValue(double normalized, const IParam& param) const override;
    double ValueToNormalized(double value, const IParam& param) const override;
  };

  // v = min + (max - min) * n^p, and back n = ((v - min) / (max - min))^(1/p)
  struct ShapePowCurve : Shape
  {
    explicit ShapePowCurve(double shape) : mShape(shape) {}
    std::unique_ptr<Shape> Clone() const override { return std::make_unique<ShapePowCurve>(*this); }
    double NormalizedToValue(double normalized, const IParam& param) const override;
    double ValueToNormalized(double value, const IParam& param) const override;
    double mShape;
  };

  IParam();
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  // Definitions, run by the plug-in constructor.
  void InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                  const char* label = "", int flags = kNoFlags, const char* group = "",
                  const Shape& shape = ShapeLinear(), EParamUnit unit = kUnitCustom,
                  DisplayFunc displayFunc = nullptr);

  // An enumerated parameter of nEnums values 0..nEnums-1, one text per value, value 0 first.
  template <typename... Texts>
  void InitEnum(const char* name, int defaultVal, int nEnums, const char* label, int flags, const char* group,
                Texts... texts)
  {
    InitEnumTexts(name, defaultVal, nEnums, label, flags, group, {static_cast<const char*>(texts)...});
  }

  // Shows `text` instead of the number whenever the value equals `value`.
  void SetDisplayText(double value, const char* text);

  // Values. Set* clamp to the range and snap stepped parameters to their step; a NaN is ignored
  // and leaves the value unchanged.
  void Set(double value);
  void SetNormalized(double normalized);
  void SetToDefault() { Set(mDefault); }
  double Value() const { return mValue.load(std::memory_order_relaxed); }
  double GetNormalized() const { return ToNormalized(Value()); }
  bool Bool() const { return Value() >= 0.5; }
  int Int() const { return static_cast<int>(Value()); }

  // Conversions, also for values the parameter does not hold.
  double Constrain(double value) const;
  double ToNormalized(double value) const;
  double FromNormalized(double normalized) const;

  // Texts.
  void GetDisplay(WDL_String& display, bool withDisplayText = true) const { GetDisplay(Value(), display, withDisplayText); }
  void GetDisplay(double value, WDL_String& display, bool withDisplayText = true) const;
  // The value as text and, when the label is not empty, a blank and the label.
  void GetDisplayWithLabel(WDL_String& display, bool withDisplayText = true) const;
  // Parses a text as a hosts or a user types it: a display text, or a number optionally
  // followed by the label. Returns false and leaves `value` alone when the text means nothing.
  bool StringToValue(const char* text, double& value) const;
  // Finds the value whose display text is `text` (case-insensitive).
  bool MapDisplayText(const char* text, double& value) const;
  const char* GetDisplayText(double value) const;
  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  const char* GetDisplayTextAtIdx(int idx, double* value = nullptr) const;

  // Definition read-back.
  const char* GetName() const { return mName.c_str(); }
  const char* GetLabel() const { return mLabel.c_str(); }
  const char* GetGroup() const { return mGroup.c_str(); }
  EParamType Type() const { return mType; }
  EParamUnit Unit() const { return mUnit; }
  int GetFlags() const { return mFlags; }
  bool GetStepped() const { return (mFlags & kFlagStepped) != 0; }
  bool GetCanAutomate() const { return (mFlags & kFlagCannotAutomate) == 0; }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetRange() const { return mMax - mMin; }
  double GetStep() const { return mStep; }
  double GetDefault(bool normalized = false) const { return normalized ? ToNormalized(mDefault) : mDefault; }
  int GetDisplayPrecision() const { return mDisplayPrecision; }
  const Shape& GetShape() const { return *mShape; }

private:
  void InitEnumTexts(const char* name, int defaultVal, int nEnums, const char* label, int flags, const char* group,
                     std::initializer_list<const char*> texts);
  void Init(EParamType type, const char* name, double defaultVal, double minVal, double maxVal, double step,
            const char* label, int flags, const char* group, const Shape& shape, EParamUnit unit,
            DisplayFunc displayFunc);

  EParamType mType = kTypeNone;
  EParamUnit mUnit = kUnitCustom;
  std::string mName;
  std::string mLabel;
  std::string mGroup;
  int mFlags = kNoFlags;
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mDefault = 0.0;
  int mDisplayPrecision = 0;
  std::unique_ptr<Shape> mShape;
  DisplayFunc mDisplayFunction;
  std::vector<std::pair<double, std::string>> mDisplayTexts;
  std::atomic<double> mValue{0.0};
};

} // namespace iplug
