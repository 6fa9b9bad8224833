// What a parameter change writes: mirrors, derived values and the redesign hand-overs.

#include <gtest/gtest.h>

#include "plugin/HushkiteHarness.h"

struct DerivedRow
{
  int param;
  double value;
  float (HushkiteInspector::*read)() const;
  float expected;
};

TEST(HushkiteParamChange, DerivedValues)
{
  const DerivedRow rows[] = {
    {kParamThresh, -25.0, &HushkiteInspector::ThreshFactor, 25.144873f},
    {kParamThresh, 0.0, &HushkiteInspector::ThreshFactor, 1.414f},
    {kParamThresh, -40.0, &HushkiteInspector::ThreshFactor, 141.4f},
    {kParamRatio, 20.0, &HushkiteInspector::RatioExponent, -0.95f},
    {kParamRatio, 1.0, &HushkiteInspector::RatioExponent, 0.0f},
    {kParamRatio, 4.0, &HushkiteInspector::RatioExponent, -0.75f},
    {kParamMaxAttn, 20.0, &HushkiteInspector::FloorGain, 0.1f},
    {kParamMaxAttn, 1.0, &HushkiteInspector::FloorGain, 0.89125094f},
    {kParamHFLift, 0.0, &HushkiteInspector::HFLiftGain, 1.0f},
    {kParamHFLift, 10.0, &HushkiteInspector::HFLiftGain, 3.1622777f},
    {kParamXRelease, 0.0, &HushkiteInspector::ReleaseCoeff, 0.0f},
    {kParamXRelease, 50.0, &HushkiteInspector::ReleaseCoeff, 0.99841398f},
    {kParamXRelease, 5.0, &HushkiteInspector::ReleaseCoeff, 0.98425227f},
    {kParamSlope, 0.0, &HushkiteInspector::FilterQ, 0.5f},
    {kParamSlope, 1.0, &HushkiteInspector::FilterQ, 0.7071f},
    {kParamCue, 1.0, &HushkiteInspector::Cue, 1.0f},
    {kParamFreq, 6300.0, &HushkiteInspector::Freq, 6300.0f},
  };
  HushkiteHarness harness(44100.0);
  for (const DerivedRow& row : rows)
  {
    harness.Set(row.param, row.value);
    EXPECT_FLOAT_EQ((harness.inspect.*row.read)(), row.expected) << "param " << row.param << " = " << row.value;
  }
  // The release coefficient of 0 ms is exactly 0: the envelope follows the RMS at once.
  harness.Set(kParamXRelease, 0.0);
  EXPECT_EQ(harness.inspect.ReleaseCoeff(), 0.0f);
}

TEST(HushkiteParamChange, SwitchesAndMode)
{
  HushkiteHarness harness;
  HushkiteInspector& h = harness.inspect;
  harness.Set(kParamMode, 3);
  EXPECT_EQ(h.Mode(), 3);
  const struct
  {
    int param;
    bool (HushkiteInspector::*read)() const;
  } switches[] = {{kParamDelta, &HushkiteInspector::Delta},         {kParamBypass, &HushkiteInspector::Bypass},
                  {kParamExtSC, &HushkiteInspector::ExtSidechain},  {kParamSlope, &HushkiteInspector::Slope24},
                  {kParamXover, &HushkiteInspector::LinearPhase},   {kParamSplitMode, &HushkiteInspector::SplitBand}};
  for (const auto& sw : switches)
  {
    harness.Set(sw.param, 1);
    EXPECT_TRUE((h.*sw.read)()) << sw.param;
    harness.Set(sw.param, 0);
    EXPECT_FALSE((h.*sw.read)()) << sw.param;
  }
}

TEST(HushkiteParamChange, IndicesOutsideTheParametersChangeNothing)
{
  HushkiteHarness harness;
  HushkiteInspector& h = harness.inspect;
  harness.Process({Sine(600, 1000, 48000, 0.1)});
  const float threshFactor = h.ThreshFactor();
  const bool redesign = h.FIRNeedsRedesign();
  for (int idx : {-1, 14, 1000})
    harness.plug->OnParamChange(idx);
  EXPECT_EQ(h.ThreshFactor(), threshFactor);
  EXPECT_EQ(h.FIRNeedsRedesign(), redesign);
}

TEST(HushkiteParamChange, FrequencyAndSlopeRedesignTheBiquadsKeepingTheirHistory)
{
  HushkiteHarness harness(48000.0);
  HushkiteInspector& h = harness.inspect;
  harness.Process({Sine(1000, 3000, 48000, 0.5), Sine(1000, 5000, 48000, 0.5)});
  ASSERT_FALSE(h.FIRNeedsRedesign());
  const float history = h.Lowpass2().GetHistory(kBiquadRight).y1;

  harness.Set(kParamSlope, 0);
  EXPECT_FALSE(h.FIRNeedsRedesign()) << "the slope does not touch the FIR";
  harness.Set(kParamFreq, 3000.0);
  EXPECT_TRUE(h.FIRNeedsRedesign());

  // The audio thread takes the new design at the start of its next block.
  harness.ProcessEmpty();
  LowpassFilter2 expectedLow{};
  expectedLow.SetFilter(48000.0f, 0.5f, 3000.0f);
  HighpassFilter2 expectedHigh{};
  expectedHigh.SetFilter(48000.0f, 0.5f, 3000.0f);
  for (LowpassFilter2* f : {&h.Lowpass1(), &h.Lowpass2()})
  {
    EXPECT_EQ(f->GetDesign().b0, expectedLow.GetDesign().b0);
    EXPECT_EQ(f->GetDesign().a1, expectedLow.GetDesign().a1);
  }
  for (HighpassFilter2* f : {&h.Highpass1(), &h.Highpass2(), &h.SidechainHighpass1(), &h.SidechainHighpass2()})
  {
    EXPECT_EQ(f->GetDesign().b1, expectedHigh.GetDesign().b1);
    EXPECT_EQ(f->GetDesign().a2, expectedHigh.GetDesign().a2);
  }
  EXPECT_EQ(h.Lowpass2().GetHistory(kBiquadRight).y1, history);
  // The 0-frame block also carried out the pending FIR redesign.
  EXPECT_FALSE(h.FIRNeedsRedesign());
  FIRFilter4 expectedFIR;
  expectedFIR.SetUpFilter(30, 3000.0f, 48000.0f);
  EXPECT_EQ(h.FIR().GetCoefficients(), expectedFIR.GetCoefficients());
}

TEST(HushkiteParamChange, CrossoverFlagsTheFIREvenWhenUnchanged)
{
  HushkiteHarness harness;
  harness.Process({Sine(100, 1000, 48000, 0.1)});
  ASSERT_FALSE(harness.inspect.FIRNeedsRedesign());
  harness.Set(kParamXover, 0); // already "LWR"
  EXPECT_TRUE(harness.inspect.FIRNeedsRedesign());
}
