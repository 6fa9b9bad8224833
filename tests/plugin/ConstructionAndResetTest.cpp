// A new Hushkite, its preparation for a sample rate, and its activation, checked by what they
// mean for processing: the delays heard, the crossover, the meters, and what a new start
// forgets or keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "plugin/HushkiteHarness.h"

namespace {

constexpr double kRate = 48000.0;

std::vector<double> Impulse(size_t n, size_t at = 0)
{
  std::vector<double> x(n, 0.0);
  x[at] = 1.0;
  return x;
}

// The index of the first sample that is not 0, or the signal's length.
size_t FirstNonZero(const std::vector<double>& x)
{
  size_t i = 0;
  while (i < x.size() && x[i] == 0.0)
    ++i;
  return i;
}

// Loud sibilance over a low tone, in both channels, that keeps the gain moving.
std::vector<std::vector<double>> Sibilance(size_t n, unsigned seed)
{
  std::vector<double> left = BandNoise(n, 5000, 11000, kRate, 0.25, seed);
  std::vector<double> right = BandNoise(n, 5000, 11000, kRate, 0.2, seed + 1);
  const std::vector<double> tone = Sine(n, 220, kRate, 0.3);
  for (size_t i = 0; i < n; ++i)
  {
    const double swell = 0.5 + 0.5 * std::sin(kTwoPi * 3.0 * static_cast<double>(i) / kRate);
    left[i] = tone[i] + swell * left[i];
    right[i] = tone[i] + swell * right[i];
  }
  return {left, right};
}

// The held peak the editor shows, and the hold still to run.
void ExpectSameHeldPeak(HushkiteInspector& a, HushkiteInspector& b)
{
  ASSERT_EQ(a.GainReductionPeak(), b.GainReductionPeak());
  ASSERT_EQ(a.PeakHoldCount(), b.PeakHoldCount());
}

// Requires the same held peak of both instances now (the other meter values are the last
// block's), then runs the programme through both in blocks of `block` frames and requires the
// same output samples and, after every block, the same meter values.
void ExpectSameProcessing(HushkiteHarness& a, HushkiteHarness& b, const std::vector<std::vector<double>>& programme,
                          size_t block)
{
  ExpectSameHeldPeak(a.inspect, b.inspect);
  for (size_t done = 0; done < programme[0].size(); done += block)
  {
    SCOPED_TRACE(testing::Message() << "block from " << done);
    const size_t frames = std::min(block, programme[0].size() - done);
    const auto outA = a.ProcessSlice(programme, done, frames);
    const auto outB = b.ProcessSlice(programme, done, frames);
    for (size_t c = 0; c < 2; ++c)
      for (size_t i = 0; i < outA[c].size(); ++i)
        ASSERT_EQ(outA[c][i], outB[c][i]) << "channel " << c << ", sample " << done + i;
    ExpectSameHeldPeak(a.inspect, b.inspect);
    ASSERT_EQ(a.inspect.GainReduction(), b.inspect.GainReduction());
    ASSERT_EQ(a.inspect.ReductionActive(), b.inspect.ReductionActive());
    ASSERT_EQ(a.inspect.FloorReached(), b.inspect.FloorReached());
  }
}

// Settings under which the detector's state matters to the output: a release that carries
// the envelope from sample to sample, and a threshold the programme crosses.
void SetUpForDetector(HushkiteHarness& harness, bool linearPhase)
{
  harness.Set(kParamXover, linearPhase);
  harness.Set(kParamXRelease, 30.0);
  harness.Set(kParamThresh, -30.0);
}

} // namespace

// Every DSP object works from construction: before any reset a block runs on the placeholder
// sizes, two delay lines of 20 samples each and an FIR of half length 10.
TEST(HushkiteConstruction, BlocksBeforeAnyResetRunOnThePlaceholderSizes)
{
  const size_t n = 200;
  {
    HushkiteHarness harness{JustConstructed()};
    harness.Set(kParamBypass, 1);
    const auto out = harness.Process({Impulse(n, 5), Impulse(n, 7)});
    EXPECT_EQ(FirstNonZero(out[0]), 5u + 40u);
    EXPECT_EQ(FirstNonZero(out[1]), 7u + 40u);
  }
  {
    // The linear-phase high band, heard through Cue: symmetric about its centre, M = 10.
    HushkiteHarness harness{JustConstructed()};
    harness.Set(kParamXover, 1);
    harness.Set(kParamCue, 1);
    const auto out = harness.Process({Impulse(n), Impulse(n)});
    const auto peak = std::max_element(out[0].begin(), out[0].end(),
                                       [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(peak - out[0].begin(), 10);
    for (size_t k = 1; k <= 10; ++k)
      EXPECT_EQ(out[0][10 - k], out[0][10 + k]) << k;
  }
}

// Not every host runs the framework's pass over the parameters before it processes: the
// constructor has already computed what derives from them, so an instance without the pass
// processes exactly as one with it.
TEST(HushkiteConstruction, DerivedValuesExistBeforeAnyPassOverTheParameters)
{
  HushkiteHarness withPass(kRate);
  HushkiteHarness withoutPass{JustConstructed()};
  withoutPass.Prepare(kRate);
  ExpectSameProcessing(withoutPass, withPass, Sibilance(8000, 3), 512);
  EXPECT_EQ(withPass.inspect.ReductionActive(), 1) << "the programme must be reduced to show anything";
}

// The three sample-rate bands, on both sides of each edge: the latency reported, the detector
// band heard M samples after the input (the rest, L, is the look-ahead), and how long the
// meter holds its peak. A rate a little below an edge that rounds to it in single precision
// belongs to the upper band.
TEST(HushkiteReset, SampleRateBandsSetTheDelaysAndThePeakHold)
{
  const struct
  {
    double rate;
    int latency;
    int firHalfLength;
    int peakHoldSamples;
  } rows[] = {
    {8000.0, 250, 30, 22050},    {44100.0, 250, 30, 22050},    {48000.0, 250, 30, 22050},
    {88199.0, 250, 30, 22050},   {88199.999, 500, 60, 44100},  {88200.0, 500, 60, 44100},
    {96000.0, 500, 60, 44100},   {176399.0, 500, 60, 44100},   {176400.0, 1000, 120, 88200},
    {192000.0, 1000, 120, 88200}, {768000.0, 1000, 120, 88200},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(testing::Message() << row.rate << " Hz");
    {
      HushkiteHarness harness(row.rate);
      EXPECT_EQ(harness.plug->GetLatency(), row.latency);
      // Cue plays the detector band: at 24 dB/oct the upright high band of the M-delayed input.
      harness.Set(kParamCue, 1);
      const auto out = harness.Process({Impulse(2000), Impulse(2000)});
      EXPECT_EQ(FirstNonZero(out[0]), static_cast<size_t>(row.firHalfLength));
    }
    {
      // The held peak falls to 0 once the hold has run out, counted in whole blocks from the
      // block that last raised it.
      HushkiteHarness harness(row.rate);
      harness.Set(kParamThresh, -40.0);
      harness.Set(kParamFreq, 2000.0); // below the Nyquist frequency of the lowest rate
      const int block = 1000;
      const auto loud = Sine(4000, std::min(9000.0, 0.3 * row.rate), row.rate, 0.8);
      const std::vector<double> silence(block, 0.0);
      int blocks = 0, lastRaised = 0;
      float peak = 0.0f;
      for (size_t done = 0; done < loud.size(); done += block, ++blocks)
      {
        harness.ProcessSlice({loud}, done, block);
        if (harness.inspect.GainReductionPeak() > peak)
          lastRaised = blocks;
        peak = harness.inspect.GainReductionPeak();
      }
      ASSERT_FLOAT_EQ(peak, 2.0f) << "the gain must reach the floor";
      while (harness.inspect.GainReductionPeak() > 0.0f && blocks < 1000)
      {
        ASSERT_LE(harness.inspect.GainReductionPeak(), peak) << "silence never raises the peak";
        harness.Process({silence}, block);
        ++blocks;
      }
      const int zeroedIn = blocks - 1;
      EXPECT_EQ(zeroedIn - lastRaised, (row.peakHoldSamples + block - 1) / block);
    }
  }
}

// The crossover sits at the frequency setting whatever the rate: the detector band (heard
// through Cue) passes half the amplitude there, the IIR high band at both slopes, the sidechain
// band, and the linear-phase band.
TEST(HushkiteReset, TheCrossoverIsDesignedForTheRate)
{
  const struct
  {
    const char* name;
    int xover, slope, extSC;
  } splits[] = {{"LWR 12 dB", 0, 0, 0}, {"LWR 24 dB", 0, 1, 0}, {"LWR, sidechain band", 0, 1, 1}, {"linear phase", 1, 1, 0}};
  for (double rate : {44100.0, 96000.0, 192000.0})
    for (const auto& split : splits)
    {
      SCOPED_TRACE(testing::Message() << rate << " Hz, " << split.name);
      HushkiteHarness harness(rate);
      harness.Set(kParamXover, split.xover);
      harness.Set(kParamSlope, split.slope);
      harness.Set(kParamExtSC, split.extSC);
      harness.Set(kParamCue, 1);
      harness.Set(kParamFreq, 3000.0);
      const size_t n = static_cast<size_t>(rate / 4);
      const auto tone = Sine(n, 3000.0, rate, 0.5);
      const auto out = harness.Process({tone, tone});
      EXPECT_NEAR(ToneAmplitude(out[0], 3000.0, rate, n / 2, n), 0.25, 0.0025);
    }
}

// After an activation the instance processes exactly as a new one: the detector, the meters,
// the delay lines and the FIR's lines start afresh. After a reset too, the crossover's filters
// included (the FIR's lines keep their samples through a reset, so the reset is checked with
// the IIR split).
TEST(HushkiteReset, ANewStartProcessesAsANewInstance)
{
  const auto before = Sibilance(6000, 5);
  // A first block of silence, in which nothing restarts the peak hold, then sibilance.
  auto after = Sibilance(6000, 9);
  for (auto& channel : after)
    channel.insert(channel.begin(), 300, 0.0);
  for (bool viaReset : {false, true})
  {
    SCOPED_TRACE(viaReset ? "reset, LWR" : "activation, linear phase");
    HushkiteHarness fresh(kRate), restarted(kRate);
    SetUpForDetector(fresh, !viaReset);
    SetUpForDetector(restarted, !viaReset);
    restarted.Process(before);
    ASSERT_GT(restarted.inspect.GainReductionPeak(), 0.0f);
    if (viaReset)
      restarted.plug->OnReset();
    else
      restarted.plug->OnActivate(true);
    ExpectSameProcessing(restarted, fresh, after, 300);
    EXPECT_EQ(fresh.inspect.ReductionActive(), 1) << "the programme must be reduced to show anything";
  }
}

// An activation keeps the crossover's filters as they were: what rings in them after loud
// input is heard once the look-ahead has passed. A reset silences them.
TEST(HushkiteReset, ActivationKeepsTheCrossoversHistory)
{
  for (bool viaReset : {false, true})
  {
    SCOPED_TRACE(viaReset ? "reset" : "activation");
    HushkiteHarness harness(kRate);
    harness.Process(Sibilance(3000, 2));
    if (viaReset)
      harness.plug->OnReset();
    else
      harness.plug->OnActivate(true);
    const auto out = harness.Process({std::vector<double>(1000, 0.0), std::vector<double>(1000, 0.0)});
    const size_t lookAhead = 220;
    EXPECT_EQ(FirstNonZero(out[0]), viaReset ? out[0].size() : lookAhead);
    EXPECT_EQ(FirstNonZero(out[1]), viaReset ? out[1].size() : lookAhead);
  }
}

// The host changed the rate and switched processing on without a reset: the band stays as the
// last reset chose it, and the crossover keeps its design (the release follows the new rate:
// see the detector's tests).
TEST(HushkiteReset, ActivationAtANewRateKeepsTheBand)
{
  HushkiteHarness harness(44100.0);
  harness.Process({Sine(1000, 6000, 44100.0, 0.3)});
  harness.plug->SetSampleRate(96000.0);
  harness.plug->OnActivate(true);
  EXPECT_EQ(harness.plug->GetLatency(), 250);
  harness.Set(kParamCue, 1);
  // The linear-phase band is centred on the M of the old band.
  harness.Set(kParamXover, 1);
  const auto out = harness.Process({Impulse(500), Impulse(500)});
  const auto peak = std::max_element(out[0].begin(), out[0].end(),
                                     [](double a, double b) { return std::fabs(a) < std::fabs(b); });
  EXPECT_EQ(peak - out[0].begin(), 30);
  // The IIR crossover designed for 4.5 kHz at 44.1 kHz, run at 96 kHz, passes half the
  // amplitude at about 9.8 kHz.
  harness.Set(kParamXover, 0);
  const double heardAt = 4500.0 * 96000.0 / 44100.0;
  const auto tone = Sine(24000, heardAt, 96000.0, 0.5);
  const auto heard = harness.Process({tone, tone});
  EXPECT_NEAR(ToneAmplitude(heard[0], heardAt, 96000.0, 12000, 24000), 0.25, 0.0025);
}

// Switching processing off changes nothing: the instance goes on as if it had not happened.
TEST(HushkiteReset, SwitchingOffChangesNothing)
{
  const auto before = Sibilance(5000, 11);
  const auto after = Sibilance(5000, 13);
  HushkiteHarness plain(kRate), switchedOff(kRate);
  for (HushkiteHarness* h : {&plain, &switchedOff})
  {
    SetUpForDetector(*h, false);
    h->Process(before);
  }
  switchedOff.plug->OnActivate(false);
  EXPECT_EQ(switchedOff.plug->GetLatency(), plain.plug->GetLatency());
  ExpectSameProcessing(switchedOff, plain, after, 512);
}
