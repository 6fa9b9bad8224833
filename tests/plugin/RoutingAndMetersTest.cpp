// Channel routing, the band splits, the meters, the denormal guard, and de-essing measured.

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include "plugin/HushkiteHarness.h"

namespace {
constexpr double kRate = 48000.0;
}

TEST(HushkiteRouting, MonoWithSidechainDrivesTheDetectorFromInputTwo)
{
  HushkiteHarness harness(kRate, Layout::kMonoSidechain);
  harness.Set(kParamExtSC, 1);
  harness.Set(kParamMode, kModeSide);
  harness.Set(kParamThresh, -20.0);
  const size_t n = 4096;
  const auto main = Sine(n, 200, kRate, 0.5);
  const auto sidechain = Sine(n, 9000, kRate, 0.8);
  const auto out = harness.Process({main, std::vector<double>(n, 0.0), sidechain, std::vector<double>(n, 0.0)}, 512, 3.0);
  EXPECT_EQ(harness.inspect.ReductionActive(), 1);
  EXPECT_EQ(harness.inspect.Mode(), kModeNormal) << "a mono block is always processed as Normal";
  EXPECT_FALSE(harness.inspect.Stereo());
  EXPECT_TRUE(harness.inspect.SidechainLConnected());
  EXPECT_NEAR(ToneAmplitude(out[0], 200, kRate, 1024, n), 0.5, 0.005) << "the processed mono signal reaches output 0";
  for (double v : out[1])
    ASSERT_EQ(v, 3.0);
}

TEST(HushkiteRouting, SidechainChannels)
{
  // EXT SC in Side mode hears scL - scR: silent when both sides of the sidechain are the same
  // signal, loud when they differ.
  const size_t n = 4096;
  const auto silent = std::vector<double>(n, 0.0);
  const auto hf = Sine(n, 9000, kRate, 0.8);
  const auto hfOther = Sine(n, 11000, kRate, 0.8);
  const struct
  {
    const char* what;
    Layout layout;
    bool input2, input3;
    std::vector<std::vector<double>> in;
    bool reduces;
  } cases[] = {
    {"input 2 alone feeds both sidechain sides", Layout::kStereoMonoSC, true, false, {silent, silent, hf, hfOther}, false},
    {"inputs 2 and 3 feed the two sides", Layout::kStereoStereoSC, true, true, {silent, silent, hf, hfOther}, true},
    {"input 3 without input 2 is ignored: the main pair is the sidechain", Layout::kStereo, false, true,
     {hf, hfOther, silent, silent}, true},
    {"no sidechain: the main pair", Layout::kStereo, false, false, {hf, silent, hfOther, hfOther}, true},
  };
  for (const auto& c : cases)
  {
    HushkiteHarness harness(kRate, c.layout);
    harness.plug->SetChannelConnections(iplug::kInput, 2, 1, c.input2);
    harness.plug->SetChannelConnections(iplug::kInput, 3, 1, c.input3);
    harness.Set(kParamExtSC, 1);
    harness.Set(kParamMode, kModeSide);
    harness.Set(kParamThresh, -20.0);
    harness.Process(c.in, static_cast<int>(n));
    EXPECT_EQ(harness.inspect.ReductionActive() == 1, c.reduces) << c.what;
  }
}

TEST(HushkiteRouting, EmptyBlockRunsOnlyTheAfterBlockSteps)
{
  HushkiteHarness harness(kRate);
  harness.Set(kParamThresh, -40.0);
  harness.Process({Sine(2048, 9000, kRate, 0.8)});
  const float peak = harness.inspect.GainReductionPeak();
  const float holdCount = harness.inspect.PeakHoldCount();
  ASSERT_GT(peak, 0.0f);
  ASSERT_GT(holdCount, 0.0f);
  harness.Set(kParamFreq, 7000.0);
  harness.ProcessEmpty(); // null buffers: any access would crash
  EXPECT_EQ(harness.inspect.GainReduction(), 0.0f);
  EXPECT_EQ(harness.inspect.PeakHoldCount(), holdCount);
  EXPECT_EQ(harness.inspect.GainReductionPeak(), peak);
  EXPECT_TRUE(harness.inspect.MetersFresh());
  EXPECT_FALSE(harness.inspect.FIRNeedsRedesign());
}

TEST(HushkiteBandSplit, CrossoverSumIsFlatAtBothSlopes)
{
  // Full Band with ratio 1 outputs low plus high: an allpass of the input for the IIR split.
  for (int slope : {0, 1})
  {
    for (double freq : {60.0, 1000.0, 4500.0, 9000.0, 16000.0})
    {
      HushkiteHarness harness(kRate);
      harness.Set(kParamSlope, slope);
      harness.Set(kParamSplitMode, 0);
      harness.Set(kParamRatio, 1.0);
      const size_t n = 24000;
      const auto out = harness.Process({Sine(n, freq, kRate, 0.5), Sine(n, freq, kRate, 0.5)});
      const double gainDB = 20.0 * std::log10(ToneAmplitude(out[0], freq, kRate, 4000, n) / 0.5);
      EXPECT_NEAR(gainDB, 0.0, 0.01) << "slope " << slope << ", " << freq << " Hz";
    }
  }
}

TEST(HushkiteBandSplit, PolarityOfTheDetectorBand)
{
  // Cue plays the detector band. At 12 dB/oct the main high band comes out inverted; the
  // sidechain band (EXT SC without a sidechain: the main input through the sidechain path) is
  // upright at both slopes, as is the main band at 24 dB/oct and with the linear-phase split.
  const struct
  {
    int slope;
    int xover;
    int extSC;
    double sign;
  } cases[] = {{0, 0, 0, -1.0}, {0, 0, 1, 1.0}, {1, 0, 0, 1.0}, {1, 0, 1, 1.0}, {0, 1, 0, 1.0}, {0, 1, 1, 1.0}};
  const size_t n = 8192;
  const double freq = 15000.0;
  const auto in = Sine(n, freq, kRate, 0.5);
  for (const auto& c : cases)
  {
    HushkiteHarness harness(kRate);
    harness.Set(kParamSlope, c.slope);
    harness.Set(kParamXover, c.xover);
    harness.Set(kParamExtSC, c.extSC);
    harness.Set(kParamCue, 1);
    const auto out = harness.Process({in, in});
    // The detector band is heard M samples after the input (the FIR's and the filters' alignment).
    double correlation = 0.0;
    for (size_t i = 2000; i < n; ++i)
      correlation += out[0][i] * in[i - 30];
    EXPECT_GT(correlation * c.sign, 0.0) << "slope " << c.slope << " xover " << c.xover << " ext " << c.extSC;
  }
}

TEST(HushkiteMeters, GainReductionAndPeakHold)
{
  HushkiteHarness harness(kRate);
  HushkiteInspector& h = harness.inspect;
  harness.Set(kParamThresh, -40.0);
  harness.Process({Sine(4096, 9000, kRate, 0.8)}, 4096);
  EXPECT_NEAR(h.GainReduction(), 2.0f, 1e-5) << "a block whose deepest gain is 0.1";
  EXPECT_NEAR(h.GainReductionPeak(), 2.0f, 1e-5);
  EXPECT_EQ(h.PeakHoldCount(), 22050.0f);

  // Silence: the peak holds for 22050 samples counted in whole blocks, then drops to 0.
  const auto silence = std::vector<double>(512, 0.0);
  int blocksHeld = 0;
  for (int b = 0; b < 100 && h.GainReductionPeak() > 0.0f; ++b)
  {
    harness.Process({silence});
    blocksHeld += h.GainReductionPeak() > 0.0f ? 1 : 0;
  }
  // The first silent blocks still see the look-ahead's tail of the burst at the same depth,
  // which does not restart the hold.
  EXPECT_GE(blocksHeld, 22050 / 512);
  EXPECT_LE(blocksHeld, 22050 / 512 + 4);
  EXPECT_EQ(h.GainReductionPeak(), 0.0f);
  EXPECT_EQ(h.GainReduction(), 0.0f);

  // Bypass clears the block's values and both lights.
  harness.Process({Sine(2048, 9000, kRate, 0.8)});
  ASSERT_GT(h.GainReduction(), 0.0f);
  harness.Set(kParamBypass, 1);
  harness.Process({Sine(2048, 9000, kRate, 0.8)});
  EXPECT_EQ(h.GainReduction(), 0.0f);
  EXPECT_EQ(h.ReductionActive(), 0);
  EXPECT_EQ(h.FloorReached(), 0);
}

TEST(HushkiteMeters, AReductionEqualToThePeakDoesNotRestartTheHold)
{
  HushkiteHarness harness(kRate);
  harness.Set(kParamThresh, -40.0);
  const auto loud = Sine(4096, 9000, kRate, 0.8);
  harness.Process({loud}, 4096);
  harness.Process({loud}, 4096); // the gain sits at the floor again: the same reduction
  EXPECT_EQ(harness.inspect.PeakHoldCount(), 22050.0f - 4096.0f);
}

TEST(HushkiteDenormals, BothBitsAreClearAfterEveryBlock)
{
  HushkiteHarness harness(kRate);
  for (unsigned before : {0u, 0x8040u, 0x8000u, 0x0040u})
  {
    _mm_setcsr((_mm_getcsr() & ~0x8040u) | before);
    harness.Process({Sine(256, 1000, kRate, 0.1)});
    EXPECT_EQ(_mm_getcsr() & 0x8040u, 0u) << before;
    _mm_setcsr((_mm_getcsr() & ~0x8040u) | before);
    harness.ProcessEmpty();
    EXPECT_EQ(_mm_getcsr() & 0x8040u, 0u) << before;
  }
}

TEST(HushkiteDeEssing, SibilantBurstsAreReducedAndTheVoiceIsNot)
{
  // A voice-like tone (200 Hz and harmonics up to 1.6 kHz) with bursts of 5-9 kHz noise.
  const size_t n = static_cast<size_t>(kRate * 3);
  std::vector<double> voice(n, 0.0);
  for (int h = 1; h <= 8; ++h)
  {
    const auto partial = Sine(n, 200.0 * h, kRate, 0.25 / h, h * 0.7);
    for (size_t i = 0; i < n; ++i)
      voice[i] += partial[i];
  }
  const auto noise = BandNoise(n, 5000, 9000, kRate, 0.2, 7);
  std::vector<double> in(voice);
  std::vector<bool> burst(n, false);
  for (size_t i = 0; i < n; ++i)
  {
    const double t = static_cast<double>(i) / kRate;
    burst[i] = std::fmod(t, 0.5) > 0.25; // 250 ms of sibilance every half second
    if (burst[i])
      in[i] += noise[i];
  }

  HushkiteHarness harness(kRate); // default settings: LWR 24 dB/oct, Split Band, -25 dB
  const auto out = harness.Process({in, in});
  const size_t latency = 250;

  // High band: the burst energy above 5 kHz, measured by correlation with the noise itself.
  double inHigh = 0.0, outHigh = 0.0;
  for (size_t i = kRate / 2; i + latency < n; ++i)
  {
    if (!burst[i])
      continue;
    inHigh += noise[i] * noise[i];
    outHigh += out[0][i + latency] * noise[i];
  }
  const double reductionDB = 10.0 * std::log10(inHigh / std::fabs(outHigh));
  EXPECT_GT(reductionDB, 6.0) << "the sibilance is turned down";

  // The voice's partials keep their level within 0.1 dB, bursts included.
  for (int h = 1; h <= 4; ++h)
  {
    const double freq = 200.0 * h;
    const double before = ToneAmplitude(in, freq, kRate, kRate / 2, n - latency);
    const double after = ToneAmplitude(out[0], freq, kRate, kRate / 2 + latency, n);
    EXPECT_NEAR(20.0 * std::log10(after / before), 0.0, 0.1) << freq << " Hz";
  }
}
