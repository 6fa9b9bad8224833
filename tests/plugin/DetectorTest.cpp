// The detector and gain computer, measured with designed signals.

#include <gtest/gtest.h>

#include <cmath>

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

// The release takes the time it says: after a loud passage the envelope's distance above the
// RMS shrinks at every sample by exp(-1 / (T * rate)), where the time constant T in seconds is
// the xRelease value divided by 3500; at "Out" (0) the envelope is the RMS at once. The rate is
// the one in force, also when the host changed it and switched processing on without a reset.
TEST(HushkiteDetector, TheReleaseTakesTheTimeItSays)
{
  const struct
  {
    double resetRate;
    double rate; // the rate in force, set after the reset by the activation alone
    double releaseMs;
  } cases[] = {{44100.0, 44100.0, 50.0}, {44100.0, 44100.0, 5.0}, {48000.0, 48000.0, 20.0},
               {44100.0, 96000.0, 50.0}, {48000.0, 48000.0, 0.0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.releaseMs << " ms at " << c.rate << " Hz");
    HushkiteHarness harness(c.resetRate);
    if (c.rate != c.resetRate)
    {
      harness.plug->SetSampleRate(c.rate);
      harness.plug->OnActivate(true);
    }
    harness.Set(kParamXover, 1);
    harness.Set(kParamThresh, -40.0);
    harness.Set(kParamXRelease, c.releaseMs);
    harness.Process({Sine(3000, 12000, c.rate, 0.8)});

    // Silence, a sample at a time, until the window has emptied: at every sample the envelope
    // follows the RMS of that sample.
    const double expected = c.releaseMs == 0.0 ? 0.0 : std::exp(-1.0 / (c.releaseMs / 3500.0 * c.rate));
    int measured = 0;
    float envelope = harness.inspect.Envelope();
    for (int i = 0; i < 2000; ++i)
    {
      harness.Process({{0.0}}, 1);
      const float rms = std::sqrt(harness.inspect.MeanSquare());
      const float next = harness.inspect.Envelope();
      if (c.releaseMs == 0.0)
      {
        ASSERT_EQ(next, rms) << "sample " << i;
      }
      else if (envelope - rms > 0.3f * envelope)
      {
        // Where the distance is a good part of the envelope, its rounding is small beside it.
        ASSERT_NEAR((next - rms) / (envelope - rms), expected, 1e-6) << "sample " << i;
        ++measured;
      }
      envelope = next;
    }
    if (c.releaseMs != 0.0)
    {
      EXPECT_GT(measured, 20);
    }
  }
}

// The mean square is the mean of the last 2L + 1 squares of the detector sample scaled by the
// HF lift and by the threshold factor 1.414 * 10^(-threshold / 20), on top of the 0.1 it starts
// from. An impulse shows it: Cue plays the detector band (the linear-phase high band of the
// impulse), and the mean rises as its squares enter the window and falls back 2L + 1 samples
// later, exactly as they leave.
TEST(HushkiteDetector, MeanSquareIsTheWindowedMeanOfTheScaledDetectorBand)
{
  const struct
  {
    double rate;
    int window; // 2L + 1
    double threshDB;
    double hfLiftDB;
  } cases[] = {{48000.0, 441, -40.0, 0.0}, {48000.0, 441, -25.0, 6.0}, {96000.0, 881, -40.0, 3.0},
               {192000.0, 1761, -40.0, 10.0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, threshold " << c.threshDB << " dB, HF lift " << c.hfLiftDB
                                    << " dB");
    HushkiteHarness harness(c.rate);
    harness.Set(kParamXover, 1);
    harness.Set(kParamCue, 1);
    harness.Set(kParamRatio, 1.0); // no reduction: Cue hears the band either way
    harness.Set(kParamThresh, c.threshDB);
    harness.Set(kParamHFLift, c.hfLiftDB);
    const double scale = std::pow(10.0, c.hfLiftDB / 20.0) * 1.414 * std::pow(10.0, -c.threshDB / 20.0);

    const int n = c.window + 400;
    std::vector<double> squares;
    double sum = 0.0, largest = 0.0;
    for (int i = 0; i < n; ++i)
    {
      const double in = i == 0 ? 0.5 : 0.0;
      const auto out = harness.Process({{in}, {in}}, 1);
      const double x = out[0][0] * scale;
      squares.push_back(x * x);
      sum += x * x;
      if (i >= c.window)
        sum -= squares[static_cast<size_t>(i - c.window)];
      const double expected = 0.1 + sum / c.window;
      largest = std::max(largest, expected);
      ASSERT_NEAR(harness.inspect.MeanSquare(), expected, 1e-5 * expected) << "sample " << i;
    }
    EXPECT_GT(largest, 1.0) << "the impulse must fill the window with something";
  }
}

// Above the threshold the output follows the envelope to the power 1 / ratio: the reduction in
// dB is (1 - 1/ratio) * 20 * log10(envelope). Ratio 1 reduces nothing, though the envelope is
// above the threshold. A tone of a whole number of periods in the window keeps the envelope
// steady.
TEST(HushkiteDetector, TheReductionFollowsTheRatio)
{
  const double freq = kRate * 110.0 / 441.0; // 110 periods in the window of 441
  for (double ratio : {1.0, 2.0, 4.0, 20.0})
  {
    SCOPED_TRACE(testing::Message() << "ratio " << ratio);
    HushkiteHarness harness = MakeHarness();
    harness.Set(kParamThresh, -20.0);
    harness.Set(kParamRatio, ratio);
    const auto tone = Sine(8192, freq, kRate, 0.3);
    harness.Process({std::vector<double>(tone.begin(), tone.begin() + 4096)}, 4096);
    harness.Process({std::vector<double>(tone.begin() + 4096, tone.end())}, 4096);
    const double envelope = harness.inspect.Envelope();
    ASSERT_GT(envelope, 2.0) << "well above the threshold, short of the floor";
    EXPECT_EQ(harness.inspect.ReductionActive(), 1);
    EXPECT_EQ(harness.inspect.FloorReached(), 0);
    // The meter shows the reduction in dB divided by 10.
    EXPECT_NEAR(harness.inspect.GainReduction(), (1.0 - 1.0 / ratio) * 2.0 * std::log10(envelope), 1e-4);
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
