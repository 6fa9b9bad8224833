// A new Hushkite, its preparation for a sample rate, and its activation.

#include <gtest/gtest.h>

#include <cstring>

#include "plugin/HushkiteHarness.h"

namespace {

uint32_t Bits(float x)
{
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof(bits));
  return bits;
}

} // namespace

TEST(HushkiteConstruction, MembersHoldTheirConstructionValues)
{
  Hushkite plug{iplug::InstanceInfo()};
  HushkiteInspector h(plug);
  EXPECT_EQ(h.Freq(), 4500.0f);
  EXPECT_EQ(Bits(h.FilterQ()), 0x3f350481u); // 0.7071 in single precision, not 1/sqrt(2)
  EXPECT_EQ(h.HFLiftDB(), 0.0f);
  EXPECT_EQ(h.ThreshDB(), -25.0f);
  EXPECT_EQ(h.Ratio(), 20.0f);
  EXPECT_EQ(h.MaxAttnDB(), 20.0f);
  EXPECT_EQ(h.Cue(), 0.0f);
  EXPECT_EQ(h.XReleaseMs(), 0.0f);
  EXPECT_EQ(h.CurrentSampleRate(), 44100.0f);
  EXPECT_EQ(h.PeakHoldCount(), 0.0f);
  EXPECT_EQ(Bits(h.MeanSquare()), 0x3dcccccdu);
  EXPECT_EQ(Bits(h.Envelope()), 0x33d6bf95u);
  EXPECT_TRUE(h.Stereo());
  EXPECT_TRUE(h.Slope24());
  EXPECT_TRUE(h.SplitBand());
  EXPECT_TRUE(h.SendParamsOnIdle());
  EXPECT_FALSE(h.LinearPhase());
  EXPECT_FALSE(h.Bypass());
  EXPECT_FALSE(h.Delta());
  EXPECT_FALSE(h.ExtSidechain());
  EXPECT_FALSE(h.MetersFresh());
  EXPECT_FALSE(h.EditorLaidOut());
  EXPECT_EQ(h.Mode(), 0);
  EXPECT_EQ(h.FloorReached(), 0);
  // Placeholder sizes until the first reset.
  EXPECT_EQ(h.FIR().GetLatency(), 10);
  EXPECT_EQ(h.InputDelay().GetDelaySamples(), 20);
  EXPECT_EQ(h.RMSWindow().GetDelaySamples(), 20);
  EXPECT_EQ(h.LookAheadDelay().GetDelaySamples(), 20);
}

TEST(HushkiteConstruction, DerivedValuesExistBeforeTheFirstBlock)
{
  // No host pass over the parameters has run: the constructor computed them already.
  Hushkite plug{iplug::InstanceInfo()};
  HushkiteInspector h(plug);
  EXPECT_FLOAT_EQ(h.ThreshFactor(), 25.144873f);
  EXPECT_FLOAT_EQ(h.RatioExponent(), -0.95f);
  EXPECT_FLOAT_EQ(h.FloorGain(), 0.1f);
  EXPECT_EQ(h.HFLiftGain(), 1.0f);
  EXPECT_EQ(h.ReleaseCoeff(), 0.0f);
}

struct BandRow
{
  double sampleRate;
  int M, L;
  float peakHold;
};

TEST(HushkiteReset, SampleRateBands)
{
  const BandRow rows[] = {
    {8000.0, 30, 220, 22050.0f},    {44100.0, 30, 220, 22050.0f},  {48000.0, 30, 220, 22050.0f},
    {88199.0, 30, 220, 22050.0f},   {88200.0, 60, 440, 44100.0f},  {96000.0, 60, 440, 44100.0f},
    {176399.0, 60, 440, 44100.0f},  {176400.0, 120, 880, 88200.0f}, {192000.0, 120, 880, 88200.0f},
    {768000.0, 120, 880, 88200.0f},
    // A rate a little below the bound that rounds to it in single precision is in the upper band.
    {88199.999, 60, 440, 44100.0f},
  };
  for (const BandRow& row : rows)
  {
    SCOPED_TRACE(row.sampleRate);
    HushkiteHarness harness(row.sampleRate);
    HushkiteInspector& h = harness.inspect;
    EXPECT_EQ(h.FIRHalfLength(), row.M);
    EXPECT_EQ(h.LookAhead(), row.L);
    EXPECT_EQ(h.PeakHoldSamples(), row.peakHold);
    EXPECT_EQ(harness.plug->GetLatency(), row.M + row.L);
    EXPECT_EQ(h.FIR().GetLatency(), row.M);
    EXPECT_EQ(h.FIR().GetSampleRate(), static_cast<float>(row.sampleRate));
    EXPECT_EQ(h.InputDelay().GetDelaySamples(), row.M);
    EXPECT_EQ(h.LookAheadDelay().GetDelaySamples(), row.L);
    EXPECT_EQ(h.RMSWindow().GetDelaySamples(), 2 * row.L + 1);
    EXPECT_EQ(h.RMSWindowFactor(), 1.0f / static_cast<float>(2 * row.L + 1));
  }
}

TEST(HushkiteReset, ResetAndActivationRestartTheDetectorAndClearTheLines)
{
  HushkiteHarness harness(48000.0);
  HushkiteInspector& h = harness.inspect;
  harness.Process({BandNoise(4000, 5000, 9000, 48000, 0.5), BandNoise(4000, 5000, 9000, 48000, 0.5, 2)});
  ASSERT_NE(h.MeanSquare(), 0.1f);
  ASSERT_GT(h.GainReductionPeak(), 0.0f);

  for (bool viaReset : {false, true})
  {
    harness.Process({BandNoise(2000, 5000, 9000, 48000, 0.5)});
    if (viaReset)
      harness.plug->OnReset();
    else
      harness.plug->OnActivate(true);
    EXPECT_EQ(h.MeanSquare(), 0.1f);
    EXPECT_EQ(h.Envelope(), 1e-7f);
    EXPECT_EQ(h.MinGain(), 1.0f);
    EXPECT_EQ(h.GainReductionPeak(), 0.0f);
    EXPECT_EQ(h.PeakHoldCount(), 0.0f);
    for (const std::vector<float>* line :
         {&h.RMSWindow().GetBuffer(1), &h.InputDelay().GetBuffer(1), &h.InputDelay().GetBuffer(4),
          &h.LookAheadDelay().GetBuffer(6), &h.FIR().GetBuffer(1), &h.FIR().GetBuffer(2)})
    {
      for (float v : *line)
        ASSERT_EQ(v, 0.0f);
    }
  }
}

TEST(HushkiteReset, ActivationKeepsTheBiquadsAndFollowsANewRate)
{
  HushkiteHarness harness(44100.0);
  HushkiteInspector& h = harness.inspect;
  harness.Set(kParamXRelease, 50.0);
  EXPECT_FLOAT_EQ(h.ReleaseCoeff(), 0.99841398f);
  harness.Process({Sine(1000, 6000, 44100, 0.3)});
  const float history = h.Highpass1().GetHistory(kBiquadLeft).y1;
  ASSERT_NE(history, 0.0f);

  // The host changed the rate without a reset: the rate and the release follow, nothing else.
  harness.plug->SetSampleRate(96000.0);
  harness.plug->OnActivate(true);
  EXPECT_EQ(h.CurrentSampleRate(), 96000.0f);
  EXPECT_FLOAT_EQ(h.ReleaseCoeff(), expf(-1.0f / ((50.0f / 3500.0f) * 96000.0f)));
  EXPECT_EQ(h.FIRHalfLength(), 30);
  EXPECT_EQ(h.LookAhead(), 220);
  EXPECT_EQ(h.Highpass1().GetHistory(kBiquadLeft).y1, history);

  // Switching off changes nothing at all.
  harness.plug->OnActivate(false);
  EXPECT_EQ(h.Highpass1().GetHistory(kBiquadLeft).y1, history);
  EXPECT_EQ(harness.plug->GetLatency(), 250);
}
