// The framework's parameter: shapes, clamping, stepping and texts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "iplug/IPlugParameter.h"

using iplug::IParam;

namespace {

// Each call reinitialises the one static parameter with a range of -40 to 0 dB, a step of 0.1 and
// a power curve of exponent 1.5.
IParam& Thresh()
{
  static IParam param;
  param.InitDouble("Thresh", -25.0, -40.0, 0.0, 0.1, "dB", 0, "", IParam::ShapePowCurve(1.5));
  return param;
}

} // namespace

TEST(IParamShape, PowerCurveBothWays)
{
  IParam& thresh = Thresh();
  // Worked: normalized 0.5 gives 0.5^1.5 ≈ 0.354 of the 40 dB span above -40, which is about
  // -25.86 dB.
  EXPECT_DOUBLE_EQ(thresh.FromNormalized(0.5), -40.0 + 40.0 * std::pow(0.5, 1.5));
  // -25 dB lies 15/40 = 0.375 up the range, and the inverse raises that to the power 1/1.5.
  EXPECT_DOUBLE_EQ(thresh.ToNormalized(-25.0), std::pow(0.375, 1.0 / 1.5));
  for (double n : {0.0, 0.1, 0.37, 0.5, 0.99, 1.0})
    EXPECT_NEAR(thresh.ToNormalized(thresh.FromNormalized(n)), n, 1e-12) << n;

  IParam ratio;
  ratio.InitDouble("Ratio", 20.0, 1.0, 20.0, 0.1, ": 1", 0, "", IParam::ShapePowCurve(2.0));
  // 1 + 19 * 0.5^2 = 5.75.
  EXPECT_DOUBLE_EQ(ratio.FromNormalized(0.5), 5.75);
  // The true argument asks for the normalized default, and 20 is the top of the range, hence 1.0.
  EXPECT_DOUBLE_EQ(ratio.GetDefault(true), 1.0);
}

TEST(IParamShape, LinearAndClamping)
{
  IParam freq;
  freq.InitDouble("Freq", 4500.0, 2000.0, 8000.0, 100.0, "Hz");
  // Linear shape: 2000 + 0.25 * 6000 = 3500.
  EXPECT_DOUBLE_EQ(freq.FromNormalized(0.25), 3500.0);
  EXPECT_DOUBLE_EQ(freq.ToNormalized(4500.0), 2500.0 / 6000.0);
  // Normalized values outside 0..1 clamp to the ends rather than extrapolating.
  EXPECT_DOUBLE_EQ(freq.FromNormalized(-1.0), 2000.0);
  EXPECT_DOUBLE_EQ(freq.FromNormalized(2.0), 8000.0);
  EXPECT_DOUBLE_EQ(freq.ToNormalized(1e9), 1.0);
  // Continuous parameters are clamped but not snapped to their step.
  freq.Set(4567.0);
  EXPECT_DOUBLE_EQ(freq.Value(), 4567.0);
  freq.Set(std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(freq.Value(), 8000.0);
  // NaN is not stored, so the previous 8000 stays.
  freq.Set(std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(freq.Value(), 8000.0);
  freq.SetNormalized(std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(freq.Value(), 8000.0);
}

TEST(IParamEnum, StepsToWholeValuesAndShowsTexts)
{
  IParam mode;
  // Five texts give the values 0 to 4, so the maximum is one less than the count passed.
  mode.InitEnum("Mode", 0, 5, "", 0, "", "Normal", "Mid Only", "Side only", "Left Only", "Right Only");
  EXPECT_TRUE(mode.GetStepped());
  EXPECT_EQ(mode.GetMax(), 4.0);
  // Each case holds the value set, the value expected after rounding to a whole step and clamping,
  // and the text shown, so 0.5 rounds up to 1.
  const struct
  {
    double set;
    double value;
    const char* text;
  } cases[] = {{2.0, 2.0, "Side only"}, {2.4, 2.0, "Side only"}, {2.6, 3.0, "Left Only"},
               {-5.0, 0.0, "Normal"},   {9.0, 4.0, "Right Only"}, {0.5, 1.0, "Mid Only"}};
  for (const auto& c : cases)
  {
    mode.Set(c.set);
    EXPECT_EQ(mode.Value(), c.value) << c.set;
    WDL_String text;
    mode.GetDisplayWithLabel(text);
    EXPECT_STREQ(text.Get(), c.text);
  }
  // 0.3 of the span 0 to 4 is 1.2, which rounds to 1, and 1/4 then reads back as 0.25.
  mode.SetNormalized(0.3); // 1.2 steps
  EXPECT_EQ(mode.Value(), 1.0);
  EXPECT_DOUBLE_EQ(mode.GetNormalized(), 0.25);
  double value = -1.0;
  // Matching ignores case, so "left only" finds "Left Only".
  EXPECT_TRUE(mode.MapDisplayText("left only", value));
  EXPECT_EQ(value, 3.0);
  EXPECT_FALSE(mode.MapDisplayText("Middle", value));
}

TEST(IParamText, DisplayPrecisionLabelAndDisplayTexts)
{
  IParam release;
  release.InitDouble("xRelease", 0.0, 0.0, 50.0, 1.0, "mS");
  // The text for value 0 replaces the number but keeps the label.
  release.SetDisplayText(0, "Out");
  WDL_String text;
  release.GetDisplayWithLabel(text);
  EXPECT_STREQ(text.Get(), "Out mS");
  release.GetDisplay(text);
  EXPECT_STREQ(text.Get(), "Out");
  // With false the display text is skipped and the bare number is shown.
  release.GetDisplay(text, false);
  EXPECT_STREQ(text.Get(), "0");
  release.Set(1.0);
  release.GetDisplayWithLabel(text);
  EXPECT_STREQ(text.Get(), "1 mS");

  IParam& thresh = Thresh();
  // -0.01 shown at one decimal would round to -0.0.
  thresh.Set(-0.01);
  thresh.GetDisplayWithLabel(text);
  EXPECT_STREQ(text.Get(), "0.0 dB"); // no negative zero on display
}

TEST(IParamText, StringToValue)
{
  IParam& thresh = Thresh();
  double value = 0.0;
  EXPECT_TRUE(thresh.StringToValue("-12.5", value));
  EXPECT_EQ(value, -12.5);
  // Leading spaces and a trailing unit that matches the label are accepted.
  EXPECT_TRUE(thresh.StringToValue("  -3 dB", value));
  EXPECT_EQ(value, -3.0);
  // Every rejected string, whether a bare label, a wrong unit, a non-finite word or an overflowing
  // number, leaves the value at 42.
  for (const char* bad : {"", "dB", "-3 Hz", "abc", "inf", "nan", "1e999"})
  {
    value = 42.0;
    EXPECT_FALSE(thresh.StringToValue(bad, value)) << bad;
    EXPECT_EQ(value, 42.0);
  }
  EXPECT_FALSE(thresh.StringToValue(nullptr, value));
}
