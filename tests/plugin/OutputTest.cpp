// The outputs by split mode, channel mode, Delta, Cue and Bypass, checked by formula.
//
// With the linear-phase split the bands are exactly reproducible outside the plug-in from the
// same building blocks, and a steady gain is obtained by design: ratio 1 keeps it at 1, a loud
// detector band with ratio 20 holds it at the floor. The expected outputs then follow from the
// output formulas alone.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dsp/FIRDelayComp4.h"
#include "dsp/FIRDelayComp6.h"
#include "dsp/FIRFilter4.h"
#include "plugin/HushkiteHarness.h"

namespace {

constexpr double kRate = 48000.0;
constexpr size_t kLength = 6000;
constexpr size_t kSteadyFrom = 2500; // after the window has filled and the gain has settled

struct Bands
{
  std::vector<float> laDryL, laDryR, laLowL, laLowR, laHighL, laHighR, detL, detR;
};

// The linear-phase bands of a stereo input, built as the plug-in builds them.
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
    float out[6];
    lookAhead.Process6(dryL, dryR, lowL, lowR, highL, highR, out[0], out[1], out[2], out[3], out[4], out[5]);
    b.laDryL.push_back(out[0]);
    b.laDryR.push_back(out[1]);
    b.laLowL.push_back(out[2]);
    b.laLowR.push_back(out[3]);
    b.laHighL.push_back(out[4]);
    b.laHighR.push_back(out[5]);
    b.detL.push_back(highL);
    b.detR.push_back(highR);
  }
  return b;
}

struct Case
{
  bool splitBand;
  bool delta;
  bool cue;
  bool bypass;
  int mode;
};

// The output formulas for one sample, with gain g and lifted gain hf.
void Expected(const Case& c, const Bands& b, size_t i, float g, float hf, float& outL, float& outR)
{
  const float lL = b.laLowL[i], lR = b.laLowR[i], hL = b.laHighL[i], hR = b.laHighR[i];
  const float midHigh = (hL + hR) * 0.5f, sideHigh = (hL - hR) * 0.5f;
  const float midLow = (lL + lR) * 0.5f, sideLow = (lL - lR) * 0.5f;
  const float removed = 1.0f - g;
  if (c.bypass)
  {
    outL = b.laDryL[i];
    outR = b.laDryR[i];
    return;
  }
  if (c.cue)
  {
    const float dL = b.detL[i], dR = b.detR[i];
    const float cues[5][2] = {{dL, dR}, {(dL + dR) * 0.5f, (dL + dR) * 0.5f}, {dL - dR, dL - dR}, {dL, 0.0f}, {0.0f, dR}};
    outL = cues[c.mode][0];
    outR = cues[c.mode][1];
    return;
  }
  float table[5][2];
  if (!c.splitBand && !c.delta)
  {
    const float mid = g * midLow + hf * midHigh, side = g * sideLow + hf * sideHigh;
    const float rows[5][2] = {{g * lL + hf * hL, g * lR + hf * hR},
                              {(sideHigh + sideLow) + mid, mid - (sideHigh + sideLow)},
                              {(midHigh + midLow) + side, (midHigh + midLow) - side},
                              {g * lL + hf * hL, hR + lR},
                              {hL + lL, g * lR + hf * hR}};
    std::memcpy(table, rows, sizeof(table));
  }
  else if (!c.splitBand)
  {
    const float mid = removed * midLow + removed * midHigh, side = removed * sideLow + removed * sideHigh;
    const float rows[5][2] = {{removed * (hL + lL), removed * (hR + lR)}, {mid, mid}, {side, side},
                              {removed * (hL + lL), 0.0f}, {0.0f, removed * (hR + lR)}};
    std::memcpy(table, rows, sizeof(table));
  }
  else if (!c.delta)
  {
    const float rows[5][2] = {{hf * hL + lL, hf * hR + lR},
                              {(sideHigh + hf * midHigh) + lL, (hf * midHigh - sideHigh) + lR},
                              {(midHigh + hf * sideHigh) + lL, (midHigh - hf * sideHigh) + lR},
                              {hf * hL + lL, hR + lR},
                              {hL + lL, hf * hR + lR}};
    std::memcpy(table, rows, sizeof(table));
  }
  else
  {
    const float rows[5][2] = {{removed * hL, removed * hR}, {removed * midHigh, removed * midHigh},
                              {removed * sideHigh, removed * sideHigh}, {removed * hL, 0.0f}, {0.0f, removed * hR}};
    std::memcpy(table, rows, sizeof(table));
  }
  outL = table[c.mode][0];
  outR = table[c.mode][1];
}

std::string Describe(const Case& c, bool atFloor)
{
  std::string s = c.splitBand ? "Split Band" : "Full Band";
  s += std::string(" mode ") + std::to_string(c.mode);
  if (c.delta) s += " Delta";
  if (c.cue) s += " Cue";
  if (c.bypass) s += " Bypass";
  s += atFloor ? ", gain at the floor" : ", gain 1";
  return s;
}

} // namespace

TEST(HushkiteOutputs, EveryModeSplitAndMonitoringMatchesItsFormula)
{
  // Loud, uncorrelated sibilance in both channels plus a low tone: every detector variant
  // (Normal, Mid, Side, Left, Right) sees far more than the threshold.
  std::vector<double> left = BandNoise(kLength, 5000, 12000, kRate, 0.3, 1);
  std::vector<double> right = BandNoise(kLength, 5000, 12000, kRate, 0.3, 2);
  const std::vector<double> toneL = Sine(kLength, 300, kRate, 0.4);
  const std::vector<double> toneR = Sine(kLength, 450, kRate, 0.3, 1.0);
  for (size_t i = 0; i < kLength; ++i)
  {
    left[i] += toneL[i];
    right[i] += toneR[i];
  }
  const Bands bands = SplitLinearPhase(left, right);

  std::vector<Case> cases;
  for (bool split : {false, true})
    for (bool delta : {false, true})
      for (int mode = 0; mode < 5; ++mode)
        cases.push_back({split, delta, false, false, mode});
  for (int mode = 0; mode < 5; ++mode)
    cases.push_back({true, true, true, false, mode}); // Cue wins over Delta
  cases.push_back({false, true, true, true, 2});      // Bypass wins over Cue and Delta

  for (bool atFloor : {false, true})
  {
    for (const Case& c : cases)
    {
      SCOPED_TRACE(Describe(c, atFloor));
      HushkiteHarness harness(kRate);
      harness.Set(kParamXover, 1);
      harness.Set(kParamHFLift, 6.0);
      harness.Set(kParamThresh, -40.0);
      harness.Set(kParamRatio, atFloor ? 20.0 : 1.0);
      harness.Set(kParamSplitMode, c.splitBand);
      harness.Set(kParamDelta, c.delta);
      harness.Set(kParamCue, c.cue);
      harness.Set(kParamBypass, c.bypass);
      harness.Set(kParamMode, c.mode);
      const auto out = harness.Process({left, right});

      const float g = atFloor ? harness.inspect.FloorGain() : 1.0f;
      const float hf = harness.inspect.HFLiftGain() * g;
      double worst = 0.0;
      for (size_t i = kSteadyFrom; i < kLength; ++i)
      {
        float expectedL, expectedR;
        Expected(c, bands, i, g, hf, expectedL, expectedR);
        worst = std::max(worst, std::fabs(out[0][i] - expectedL));
        worst = std::max(worst, std::fabs(out[1][i] - expectedR));
      }
      EXPECT_LT(worst, 1e-6);
      EXPECT_EQ(harness.inspect.ReductionActive(), c.bypass ? 0 : 1);
      EXPECT_EQ(harness.inspect.FloorReached(), atFloor && !c.bypass ? 1 : 0);
    }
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

TEST(HushkiteOutputs, BypassIsTheInputDelayedByTheLatencyInEveryLayout)
{
  const Layout layouts[] = {Layout::kMono, Layout::kMonoSidechain, Layout::kStereo, Layout::kStereoMonoSC,
                            Layout::kStereoStereoSC};
  for (double rate : {48000.0, 96000.0, 192000.0})
  {
    for (Layout layout : layouts)
    {
      SCOPED_TRACE(std::to_string(rate) + " Hz, layout " + std::to_string(static_cast<int>(layout)));
      HushkiteHarness harness(rate, layout);
      harness.Set(kParamBypass, 1);
      harness.Set(kParamThresh, -40.0);
      const int latency = harness.plug->GetLatency();
      const size_t n = 3000;
      std::vector<std::vector<double>> in(4);
      for (int c = 0; c < 4; ++c)
        in[c] = BandNoise(n, 100, 15000, rate, 0.4, 10 + c);
      const auto out = harness.Process(in, 333, 7.0);
      const bool stereo = IsStereo(layout);
      for (size_t i = 0; i < n; ++i)
      {
        const double expectedL = i < static_cast<size_t>(latency) ? 0.0 : static_cast<float>(in[0][i - latency]);
        const double expectedR = i < static_cast<size_t>(latency) ? 0.0 : static_cast<float>(in[1][i - latency]);
        ASSERT_EQ(out[0][i], expectedL) << i;
        if (stereo)
          ASSERT_EQ(out[1][i], expectedR) << i;
        else
          ASSERT_EQ(out[1][i], 7.0) << "a mono block never writes output 1";
      }
      EXPECT_EQ(harness.inspect.GainReduction(), 0.0f);
      EXPECT_EQ(harness.inspect.ReductionActive(), 0);
      EXPECT_EQ(harness.inspect.FloorReached(), 0);
    }
  }
}
