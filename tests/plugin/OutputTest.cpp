// The outputs by split mode, channel mode, Delta, Cue and Bypass, checked by what each setting
// means: which part of the signal the gain works on, what passes untouched, what Delta and Cue
// let the user hear.
//
// With the linear-phase split the bands are exactly reproducible outside the plug-in from the
// same building blocks, and a steady gain is obtained by design: ratio 1 keeps it at 1, a loud
// detector band with ratio 20 holds it at the floor (Max Attn 20 dB: 0.1). The gain and the HF
// lift are taken from the settings in dB, never from the plug-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "dsp/FIRDelayComp4.h"
#include "dsp/FIRDelayComp6.h"
#include "dsp/FIRFilter4.h"
#include "plugin/HushkiteHarness.h"

namespace {

constexpr double kRate = 48000.0;
constexpr size_t kLength = 6000;
constexpr size_t kSteadyFrom = 2500; // after the window has filled and the gain has settled
constexpr double kHFLiftDB = 6.0;
constexpr double kMaxAttnDB = 20.0;
// Float arithmetic in the plug-in against the same sums in double here.
constexpr double kTolerance = 2e-6;

// A left and a right sample.
struct Pair
{
  double l, r;
};
Pair operator+(Pair a, Pair b) { return {a.l + b.l, a.r + b.r}; }
Pair operator-(Pair a, Pair b) { return {a.l - b.l, a.r - b.r}; }
Pair operator*(double k, Pair a) { return {k * a.l, k * a.r}; }

// The part of a stereo pair that a channel mode gives to the gain: both channels (Normal), the
// mid or the side component, the left or the right channel. The rest passes untouched.
Pair ProcessedPart(int mode, Pair x)
{
  const double mid = (x.l + x.r) / 2.0;
  const double side = (x.l - x.r) / 2.0;
  switch (mode)
  {
    case kModeMid: return {mid, mid};
    case kModeSide: return {side, -side};
    case kModeLeft: return {x.l, 0.0};
    case kModeRight: return {0.0, x.r};
    default: return x;
  }
}

Pair UntouchedPart(int mode, Pair x)
{
  return x - ProcessedPart(mode, x);
}

// Delta plays what the gain took from the processed part: on its own channel in Left and
// Right, and in Mid and Side the component itself, the same in both channels.
Pair DeltaOutput(int mode, Pair removed)
{
  if (mode == kModeMid)
    return {(removed.l + removed.r) / 2.0, (removed.l + removed.r) / 2.0};
  if (mode == kModeSide)
    return {(removed.l - removed.r) / 2.0, (removed.l - removed.r) / 2.0};
  return ProcessedPart(mode, removed);
}

// Cue plays the detector band as the detector hears it in the mode: each channel (Normal), one
// channel (Left, Right), or in both channels the mid or the side sample the detector takes (the
// side without the factor one half).
Pair CueOutput(int mode, Pair det)
{
  switch (mode)
  {
    case kModeMid: return {(det.l + det.r) / 2.0, (det.l + det.r) / 2.0};
    case kModeSide: return {det.l - det.r, det.l - det.r};
    case kModeLeft: return {det.l, 0.0};
    case kModeRight: return {0.0, det.r};
    default: return det;
  }
}

// The linear-phase bands of a stereo input, built as the plug-in builds them from the same
// building blocks: low and high as heard (after the look-ahead), and the detector band.
struct Bands
{
  std::vector<Pair> low, high, det;
};

Bands SplitLinearPhase(const std::vector<double>& left, const std::vector<double>& right)
{
  FIRFilter4 fir;
  fir.SetUpFilter(30, 4500.0f, static_cast<float>(kRate));
  FIRDelayComp4 inputDelay;
  inputDelay.SetUpDelay(30);
  FIRDelayComp6 lookAhead;
  lookAhead.SetUpDelay(220);
  Bands b;
  for (size_t i = 0; i < left.size(); ++i)
  {
    const float inL = static_cast<float>(left[i]);
    const float inR = static_cast<float>(right[i]);
    float dryL, dryR, dryScL, dryScR, highL, highR;
    inputDelay.Process4(inL, inR, inL, inR, dryL, dryR, dryScL, dryScR);
    fir.Process2(inL, inR, highL, highR);
    const float lowL = dryL - highL;
    const float lowR = dryR - highR;
    float laDryL, laDryR, laLowL, laLowR, laHighL, laHighR;
    lookAhead.Process6(dryL, dryR, lowL, lowR, highL, highR, laDryL, laDryR, laLowL, laLowR, laHighL, laHighR);
    b.low.push_back({laLowL, laLowR});
    b.high.push_back({laHighL, laHighR});
    b.det.push_back({highL, highR});
  }
  return b;
}

// Loud, uncorrelated sibilance in both channels plus a low tone in each: every detector
// variant (Normal, Mid, Side, Left, Right) sees far more than the threshold, and both bands
// and both the mid and the side component carry signal.
struct Programme
{
  Programme()
    : left(BandNoise(kLength, 5000, 12000, kRate, 0.3, 1)), right(BandNoise(kLength, 5000, 12000, kRate, 0.3, 2))
  {
    const std::vector<double> toneL = Sine(kLength, 300, kRate, 0.4);
    const std::vector<double> toneR = Sine(kLength, 450, kRate, 0.3, 1.0);
    for (size_t i = 0; i < kLength; ++i)
    {
      left[i] += toneL[i];
      right[i] += toneR[i];
    }
    bands = SplitLinearPhase(left, right);
  }
  std::vector<double> left, right;
  Bands bands;
};

const Programme& TheProgramme()
{
  static const Programme programme;
  return programme;
}

struct Setting
{
  bool splitBand;
  bool delta;
  bool cue;
  int mode;
  bool atFloor; // ratio 20 holds the gain at the floor; ratio 1 keeps it at 1
};

std::string Describe(const Setting& s)
{
  const char* modes[] = {"Normal", "Mid", "Side", "Left", "Right"};
  std::string text = std::string(s.splitBand ? "Split Band " : "Full Band ") + modes[s.mode];
  if (s.delta)
    text += " Delta";
  if (s.cue)
    text += " Cue";
  return text + (s.atFloor ? ", gain at the floor" : ", gain 1");
}

double Gain(const Setting& s)
{
  return s.atFloor ? std::pow(10.0, -kMaxAttnDB / 20.0) : 1.0;
}

double Lift()
{
  return std::pow(10.0, kHFLiftDB / 20.0);
}

// Runs the programme through a plug-in with the setting; fails if the gain did not do what
// the setting asks of it.
std::vector<std::vector<double>> RunProgramme(const Setting& s)
{
  HushkiteHarness harness(kRate);
  harness.Set(kParamXover, 1);
  harness.Set(kParamHFLift, kHFLiftDB);
  harness.Set(kParamThresh, -40.0);
  harness.Set(kParamMaxAttn, kMaxAttnDB);
  harness.Set(kParamRatio, s.atFloor ? 20.0 : 1.0);
  harness.Set(kParamSplitMode, s.splitBand);
  harness.Set(kParamDelta, s.delta);
  harness.Set(kParamCue, s.cue);
  harness.Set(kParamMode, s.mode);
  auto out = harness.Process({TheProgramme().left, TheProgramme().right});
  EXPECT_EQ(harness.inspect.ReductionActive(), 1);
  EXPECT_EQ(harness.inspect.FloorReached(), s.atFloor ? 1 : 0);
  return out;
}

// The largest difference between the plug-in's output and the expected pair, over the steady
// part of the programme.
template <typename Expected>
double WorstDifference(const std::vector<std::vector<double>>& out, Expected expected)
{
  double worst = 0.0;
  for (size_t i = kSteadyFrom; i < kLength; ++i)
  {
    const Pair want = expected(i);
    worst = std::max({worst, std::fabs(out[0][i] - want.l), std::fabs(out[1][i] - want.r)});
  }
  return worst;
}

} // namespace

// Full Band: the gain works on the whole of the mode's part, its high band also lifted; the
// rest of the signal passes as low plus high, without the lift.
TEST(HushkiteOutputs, FullBandTurnsTheModesPartDownAndPassesTheRest)
{
  const Bands& b = TheProgramme().bands;
  for (bool atFloor : {false, true})
    for (int mode = 0; mode < kNumChannelModes; ++mode)
    {
      const Setting s{false, false, false, mode, atFloor};
      SCOPED_TRACE(Describe(s));
      const double g = Gain(s);
      const double worst = WorstDifference(RunProgramme(s), [&](size_t i) {
        const Pair processed = g * (b.low[i] + Lift() * b.high[i]);
        return ProcessedPart(mode, processed) + UntouchedPart(mode, b.low[i] + b.high[i]);
      });
      EXPECT_LT(worst, kTolerance);
    }
}

// Split Band: the gain and the lift work on the high band of the mode's part only; the low
// band and the rest of the high band pass untouched.
TEST(HushkiteOutputs, SplitBandLeavesTheLowBandUntouched)
{
  const Bands& b = TheProgramme().bands;
  for (bool atFloor : {false, true})
    for (int mode = 0; mode < kNumChannelModes; ++mode)
    {
      const Setting s{true, false, false, mode, atFloor};
      SCOPED_TRACE(Describe(s));
      const double g = Gain(s);
      const double worst = WorstDifference(RunProgramme(s), [&](size_t i) {
        return b.low[i] + ProcessedPart(mode, g * Lift() * b.high[i]) + UntouchedPart(mode, b.high[i]);
      });
      EXPECT_LT(worst, kTolerance);
    }
}

// Delta: what the gain removed from the mode's part (the whole signal in Full Band, the high
// band in Split Band), never lifted; silence while the gain stays at 1.
TEST(HushkiteOutputs, DeltaIsWhatTheGainRemovedWithoutTheLift)
{
  const Bands& b = TheProgramme().bands;
  for (bool splitBand : {false, true})
    for (bool atFloor : {false, true})
      for (int mode = 0; mode < kNumChannelModes; ++mode)
      {
        const Setting s{splitBand, true, false, mode, atFloor};
        SCOPED_TRACE(Describe(s));
        const double removed = 1.0 - Gain(s);
        const double worst = WorstDifference(RunProgramme(s), [&](size_t i) {
          const Pair heard = splitBand ? b.high[i] : b.low[i] + b.high[i];
          return DeltaOutput(mode, removed * heard);
        });
        EXPECT_LT(worst, kTolerance);
      }
}

// Cue, over Delta: the detector band as the detector hears it in the mode, before the
// look-ahead (so L samples ahead of the processed output), without gain or lift.
TEST(HushkiteOutputs, CueIsTheDetectorBandAheadOfTheOutput)
{
  const Bands& b = TheProgramme().bands;
  for (bool splitBand : {false, true})
    for (int mode = 0; mode < kNumChannelModes; ++mode)
    {
      const Setting s{splitBand, true, true, mode, true};
      SCOPED_TRACE(Describe(s));
      const double worst = WorstDifference(RunProgramme(s), [&](size_t i) { return CueOutput(mode, b.det[i]); });
      EXPECT_LT(worst, kTolerance);
    }
}

TEST(HushkiteOutputs, DeltaPlusPlainGivesTheDrySignal)
{
  // Full Band Normal with no HF lift: what Delta removes and what the plain output keeps add
  // up to low plus high, which with the linear-phase split is the delayed input.
  std::vector<double> left = BandNoise(kLength, 4000, 12000, kRate, 0.3, 3);
  std::vector<double> right = Sine(kLength, 7000, kRate, 0.5);
  std::vector<std::vector<double>> outs[2];
  for (bool delta : {false, true})
  {
    HushkiteHarness harness(kRate);
    harness.Set(kParamXover, 1);
    harness.Set(kParamSplitMode, 0);
    harness.Set(kParamThresh, -30.0);
    harness.Set(kParamDelta, delta);
    outs[delta] = harness.Process({left, right});
  }
  EXPECT_GT(Rms(outs[1][0], 1000, kLength), 0.05) << "the gain must really reduce for this to show anything";
  for (int c = 0; c < 2; ++c)
  {
    const std::vector<double>& in = c == 0 ? left : right;
    for (size_t i = 250; i < kLength; ++i)
      ASSERT_NEAR(outs[0][c][i] + outs[1][c][i], static_cast<float>(in[i - 250]), 2e-6) << c << " " << i;
  }
}

// Bypass, over Cue and Delta: the input delayed by the latency reported, bit for bit (apart
// from its rounding to single precision), and no reduction shown.
TEST(HushkiteOutputs, BypassIsTheInputDelayedByTheLatencyInEveryLayout)
{
  const Layout layouts[] = {Layout::kMono, Layout::kMonoSidechain, Layout::kStereo, Layout::kStereoMonoSC,
                            Layout::kStereoStereoSC};
  for (double rate : {48000.0, 96000.0, 192000.0})
    for (Layout layout : layouts)
      for (bool cueAndDelta : {false, true})
      {
        SCOPED_TRACE(std::to_string(rate) + " Hz, layout " + std::to_string(static_cast<int>(layout)) +
                     (cueAndDelta ? ", Cue and Delta on" : ""));
        HushkiteHarness harness(rate, layout);
        harness.Set(kParamBypass, 1);
        harness.Set(kParamThresh, -40.0);
        harness.Set(kParamCue, cueAndDelta);
        harness.Set(kParamDelta, cueAndDelta);
        const size_t latency = static_cast<size_t>(harness.plug->GetLatency());
        const size_t n = 3000;
        std::vector<std::vector<double>> in(4);
        for (int c = 0; c < 4; ++c)
          in[c] = BandNoise(n, 100, 15000, rate, 0.4, 10 + c);
        const auto out = harness.Process(in, 333, 7.0);
        for (size_t i = 0; i < n; ++i)
        {
          const double expectedL = i < latency ? 0.0 : static_cast<float>(in[0][i - latency]);
          const double expectedR = i < latency ? 0.0 : static_cast<float>(in[1][i - latency]);
          ASSERT_EQ(out[0][i], expectedL) << i;
          if (IsStereo(layout))
            ASSERT_EQ(out[1][i], expectedR) << i;
          else
            ASSERT_EQ(out[1][i], 7.0) << "a mono block never writes output 1";
        }
        EXPECT_EQ(harness.inspect.GainReduction(), 0.0f);
        EXPECT_EQ(harness.inspect.ReductionActive(), 0);
        EXPECT_EQ(harness.inspect.FloorReached(), 0);
      }
}
