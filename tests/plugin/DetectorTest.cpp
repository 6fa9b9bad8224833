// The detector and gain computer, measured with designed signals.

#include <gtest/gtest.h>

#include "plugin/HushkiteHarness.h"

namespace {

constexpr double kRate = 48000.0;

// Linear-phase split: a 12 kHz tone passes the high band unchanged, so the detector sample is
// the tone itself.
HushkiteHarness MakeHarness()
{
  HushkiteHarness harness(kRate);
  harness.Set(kParamXover, 1);
  return harness;
}

} // namespace

TEST(HushkiteDetector, SilenceAfterResetGivesNoReduction)
{
  HushkiteHarness harness = MakeHarness();
  harness.Set(kParamThresh, -40.0);
  harness.Process({std::vector<double>(2048, 0.0)});
  EXPECT_NEAR(harness.inspect.Envelope(), std::sqrt(0.1f), 1e-6);
  EXPECT_EQ(harness.inspect.ReductionActive(), 0);
  EXPECT_EQ(harness.inspect.GainReduction(), 0.0f);
}

TEST(HushkiteDetector, ReductionStartsWhenTheWindowedMeanSquareExceedsPointNine)
{
  // At 0 dB threshold the detector scale is 1.414: the mean of x^2 over the window is
  // a^2 * 1.414^2 / 2 for a tone of amplitude a, which passes 0.9 at a = 0.9488.
  for (double amplitude : {0.90, 0.94, 0.96, 1.0})
  {
    HushkiteHarness harness = MakeHarness();
    harness.Set(kParamThresh, 0.0);
    const auto tone = Sine(12000, 12000, kRate, amplitude);
    int blocksWithReduction = 0;
    for (size_t done = 0; done < tone.size(); done += 512)
    {
      harness.Process({std::vector<double>(tone.begin() + done, tone.begin() + std::min(done + 512, tone.size()))});
      blocksWithReduction += harness.inspect.ReductionActive();
    }
    EXPECT_EQ(blocksWithReduction > 0, amplitude > 0.9488) << amplitude;
  }
}

TEST(HushkiteDetector, FloorRatioAndItsFlags)
{
  const struct
  {
    double ratio;
    double maxAttn;
    float gainReduction; // dB / 10
    int32_t floorReached;
  } cases[] = {
    {20.0, 20.0, 2.0f, 1}, // a loud burst stops at -20 dB
    {20.0, 6.0, 0.6f, 1},
    {1.0, 20.0, 0.0f, 0},  // ratio 1: no reduction, though the envelope is above the threshold
  };
  for (const auto& c : cases)
  {
    HushkiteHarness harness = MakeHarness();
    harness.Set(kParamThresh, -40.0);
    harness.Set(kParamRatio, c.ratio);
    harness.Set(kParamMaxAttn, c.maxAttn);
    harness.Process({Sine(4096, 10000, kRate, 0.8)}, 4096);
    EXPECT_NEAR(harness.inspect.GainReduction(), c.gainReduction, 1e-5) << c.ratio << " " << c.maxAttn;
    EXPECT_EQ(harness.inspect.FloorReached(), c.floorReached);
    EXPECT_EQ(harness.inspect.ReductionActive(), 1);
  }
}

TEST(HushkiteDetector, ReleaseShrinksTheDistanceToTheRMSByTheCoefficient)
{
  for (double releaseMs : {0.0, 20.0})
  {
    HushkiteHarness harness = MakeHarness();
    harness.Set(kParamThresh, -40.0);
    harness.Set(kParamXRelease, releaseMs);
    harness.Process({Sine(2000, 10000, kRate, 0.8)});
    // Silence until the window holds only zeros again (the mean is then summed afresh to 0.1).
    harness.Process({std::vector<double>(441 * 2, 0.0)});
    const float rms = std::sqrt(harness.inspect.MeanSquare());
    ASSERT_NEAR(rms, std::sqrt(0.1f), 1e-6);
    const float before = harness.inspect.Envelope();
    harness.Process({std::vector<double>(100, 0.0)});
    const float after = harness.inspect.Envelope();
    const float coeff = harness.inspect.ReleaseCoeff();
    if (releaseMs == 0.0)
      EXPECT_EQ(after, rms);
    else
    {
      EXPECT_GT(before - rms, 1.0f) << "the envelope is still well above the RMS";
      EXPECT_NEAR((after - rms) / (before - rms), std::pow(coeff, 100.0f), 1e-3);
    }
  }
}

TEST(HushkiteDetector, ChannelModeChoosesTheDetectorSample)
{
  // Left and right carry 12 kHz tones; the detector hears them according to the mode.
  const size_t n = 6000;
  const auto loud = Sine(n, 12000, kRate, 0.8);
  const auto silent = std::vector<double>(n, 0.0);
  std::vector<double> inverted(loud);
  for (double& v : inverted)
    v = -v;
  const auto quiet = Sine(n, 12000, kRate, 0.3);
  const struct
  {
    const char* what;
    int mode;
    const std::vector<double>& left;
    const std::vector<double>& right;
    bool reduces;
  } cases[] = {
    {"Normal hears the louder left", kModeNormal, loud, silent, true},
    {"Normal hears the louder right", kModeNormal, silent, loud, true},
    {"Mid of opposite channels is silent", kModeMid, loud, inverted, false},
    {"Mid of equal channels", kModeMid, loud, loud, true},
    {"Side of equal channels is silent", kModeSide, loud, loud, false},
    {"Side of opposite channels", kModeSide, loud, inverted, true},
    {"Side has no factor one half", kModeSide, quiet, [&] { auto q = quiet; for (double& v : q) v = -v; return q; }(), true},
    {"Mid of the same has it", kModeMid, quiet, quiet, false},
    {"Left ignores the right", kModeLeft, silent, loud, false},
    {"Right ignores the left", kModeRight, loud, silent, false},
    {"Right hears the right", kModeRight, silent, loud, true},
  };
  for (const auto& c : cases)
  {
    HushkiteHarness harness = MakeHarness();
    harness.Set(kParamThresh, -6.0);
    harness.Set(kParamMode, c.mode);
    harness.Process({c.left, c.right}, static_cast<int>(n));
    EXPECT_EQ(harness.inspect.ReductionActive() == 1, c.reduces) << c.what;
  }
}
