// Long runs and bad samples: the detector's running mean stays bounded, and a non-finite
// input sample leaves no trace in the plug-in's state once the input is finite again.

#include <gtest/gtest.h>

#include <limits>

#include "plugin/HushkiteHarness.h"

namespace {
constexpr double kRate = 48000.0;
}

TEST(HushkiteRecovery, RunningMeanSquareReturnsToItsRestingValueAfterAMinuteOfLoudNoise)
{
  // Updated only by differences, the running mean would drift by the accumulated rounding
  // error of a minute of loud noise; it is summed afresh once per window.
  HushkiteHarness harness(kRate);
  harness.Set(kParamThresh, -40.0);
  harness.Set(kParamHFLift, 10.0);
  const size_t second = static_cast<size_t>(kRate);
  const auto noiseL = BandNoise(second, 3000, 16000, kRate, 0.5, 21);
  const auto noiseR = BandNoise(second, 3000, 16000, kRate, 0.5, 22);
  for (int s = 0; s < 60; ++s)
    harness.Process({noiseL, noiseR});
  ASSERT_GT(harness.inspect.GainReduction(), 1.0f);

  harness.Process({std::vector<double>(second, 0.0), std::vector<double>(second, 0.0)});
  EXPECT_NEAR(harness.inspect.MeanSquare(), 0.1f, 1e-6);
  EXPECT_EQ(harness.inspect.ReductionActive(), 0);
  EXPECT_EQ(harness.inspect.GainReduction(), 0.0f);
}

TEST(HushkiteRecovery, NonFiniteInputLeavesNoTrace)
{
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1e300};
  for (int xover : {0, 1})
  {
    for (double value : bad)
    {
      SCOPED_TRACE(std::to_string(value) + (xover ? " linear phase" : " LWR"));
      HushkiteHarness harness(kRate);
      harness.Set(kParamXover, xover);
      harness.Set(kParamXRelease, 50.0);
      harness.Set(kParamThresh, -30.0);
      const size_t n = 8000;
      auto left = BandNoise(n, 2000, 12000, kRate, 0.3, 5);
      auto right = BandNoise(n, 2000, 12000, kRate, 0.3, 6);
      const size_t at = 1000;
      left[at] = value;
      right[at + 3] = value;
      const auto out = harness.Process({left, right}, 256);

      // The bad samples come out (delayed by the latency) as the arithmetic gives them; from
      // M + L + 2 (2L + 1) samples after the last one on, every output is finite again.
      const size_t bound = 30 + 220 + 2 * 441;
      for (size_t i = at + 3 + bound; i < n; ++i)
      {
        ASSERT_TRUE(std::isfinite(out[0][i]) && std::isfinite(out[1][i])) << "sample " << i;
      }
      EXPECT_TRUE(std::isfinite(harness.inspect.MeanSquare()));
      EXPECT_TRUE(std::isfinite(harness.inspect.Envelope()));
      EXPECT_TRUE(std::isfinite(harness.inspect.Lowpass2().GetHistory(kBiquadLeft).y1));
      EXPECT_TRUE(std::isfinite(harness.inspect.Highpass2().GetHistory(kBiquadRight).y2));
    }
  }
}
