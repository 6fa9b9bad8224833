// ProcessBlock (block-wise) against ProcessBlockPerSample (the straightforward per-sample
// loop): two plug-ins fed the same blocks, parameter changes and channel layouts must give
// the same output samples and the same meter and detector members after every block, and
// the same DSP state, bit for bit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "dsp/SimdLevel.h"
#include "plugin/HushkiteHarness.h"
#include "plugin/reference/HushkitePerSample.h"

namespace {

uint32_t FloatBits(float v)
{
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

uint64_t DoubleBits(double v)
{
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Equal bits, or both NaN: which of two NaN operands an operation passes on depends on the
// order the compiler gives the operands, not on the algorithm.
bool Same(float a, float b)
{
  return FloatBits(a) == FloatBits(b) || (std::isnan(a) && std::isnan(b));
}

bool Same(double a, double b)
{
  return DoubleBits(a) == DoubleBits(b) || (std::isnan(a) && std::isnan(b));
}

#define EXPECT_SAME(a, b) EXPECT_TRUE(Same((a), (b))) << #a << ": " << (a) << " vs " << (b)

template <class Vector>
::testing::AssertionResult SameArrays(const Vector& a, const Vector& b)
{
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
  for (size_t i = 0; i < a.size(); ++i)
    if (!Same(a[i], b[i]))
      return ::testing::AssertionFailure() << "at " << i << ": " << a[i] << " vs " << b[i];
  return ::testing::AssertionSuccess();
}

template <class Biquad>
void ExpectSameBiquad(const Biquad& a, const Biquad& b, const char* name)
{
  SCOPED_TRACE(name);
  const BiquadDesign da = a.GetDesign(), db = b.GetDesign();
  for (auto member : {&BiquadDesign::a1, &BiquadDesign::a2, &BiquadDesign::b0, &BiquadDesign::b1, &BiquadDesign::b2})
    EXPECT_SAME(da.*member, db.*member);
  for (EBiquadChannel channel : {kBiquadLeft, kBiquadRight})
  {
    const BiquadHistory ha = a.GetHistory(channel), hb = b.GetHistory(channel);
    for (auto member : {&BiquadHistory::x1, &BiquadHistory::y1, &BiquadHistory::x2, &BiquadHistory::y2,
                        &BiquadHistory::out})
      EXPECT_SAME(ha.*member, hb.*member);
  }
}

// The members that a block writes, and that the next block or the editor reads.
void ExpectSameBlockResults(HushkiteInspector& a, HushkiteInspector& b)
{
  EXPECT_SAME(a.GainReduction(), b.GainReduction());
  EXPECT_SAME(a.GainReductionPeak(), b.GainReductionPeak());
  EXPECT_SAME(a.PeakHoldCount(), b.PeakHoldCount());
  EXPECT_SAME(a.MinGain(), b.MinGain());
  EXPECT_SAME(a.MeanSquare(), b.MeanSquare());
  EXPECT_SAME(a.Envelope(), b.Envelope());
  EXPECT_EQ(a.ReductionActive(), b.ReductionActive());
  EXPECT_EQ(a.FloorReached(), b.FloorReached());
  EXPECT_EQ(a.MetersFresh(), b.MetersFresh());
  EXPECT_EQ(a.Mode(), b.Mode());
  EXPECT_EQ(a.Stereo(), b.Stereo());
  EXPECT_EQ(a.BandSplitPoisoned(), b.BandSplitPoisoned());
}

// Every filter's coefficients and history, the FIR's lines and the three delay lines.
void ExpectSameDspState(HushkiteInspector& a, HushkiteInspector& b)
{
  ExpectSameBiquad(a.Lowpass1(), b.Lowpass1(), "low-pass 1");
  ExpectSameBiquad(a.Lowpass2(), b.Lowpass2(), "low-pass 2");
  ExpectSameBiquad(a.Highpass1(), b.Highpass1(), "high-pass 1");
  ExpectSameBiquad(a.Highpass2(), b.Highpass2(), "high-pass 2");
  ExpectSameBiquad(a.SidechainHighpass1(), b.SidechainHighpass1(), "sidechain high-pass 1");
  ExpectSameBiquad(a.SidechainHighpass2(), b.SidechainHighpass2(), "sidechain high-pass 2");
  EXPECT_EQ(a.FIR().GetWritePos(), b.FIR().GetWritePos());
  EXPECT_TRUE(SameArrays(a.FIR().GetCoefficients(), b.FIR().GetCoefficients()));
  EXPECT_TRUE(SameArrays(a.FIR().GetBuffer(1), b.FIR().GetBuffer(1)));
  EXPECT_TRUE(SameArrays(a.FIR().GetBuffer(2), b.FIR().GetBuffer(2)));
  EXPECT_TRUE(SameArrays(a.FIR().GetBuffer(3), b.FIR().GetBuffer(3)));
  EXPECT_TRUE(SameArrays(a.FIR().GetBuffer(4), b.FIR().GetBuffer(4)));
  EXPECT_EQ(a.InputDelay().GetPos(), b.InputDelay().GetPos());
  EXPECT_TRUE(SameArrays(a.InputDelay().GetBuffer(1), b.InputDelay().GetBuffer(1)));
  EXPECT_TRUE(SameArrays(a.InputDelay().GetBuffer(4), b.InputDelay().GetBuffer(4)));
  EXPECT_EQ(a.LookAheadDelay().GetPos(), b.LookAheadDelay().GetPos());
  EXPECT_TRUE(SameArrays(a.LookAheadDelay().GetBuffer(2), b.LookAheadDelay().GetBuffer(2)));
  EXPECT_TRUE(SameArrays(a.LookAheadDelay().GetBuffer(6), b.LookAheadDelay().GetBuffer(6)));
  EXPECT_EQ(a.RMSWindow().GetPos(), b.RMSWindow().GetPos());
  EXPECT_TRUE(SameArrays(a.RMSWindow().GetBuffer(1), b.RMSWindow().GetBuffer(1)));
}

// Hiss: white noise differenced once, so that most of its power lies high, above any split.
std::vector<double> Hiss(size_t n, double rms, uint32_t seed)
{
  std::mt19937 rng(seed);
  std::normal_distribution<double> white(0.0, rms / std::sqrt(2.0));
  std::vector<double> x(n);
  double last = 0.0;
  for (double& v : x)
  {
    const double w = white(rng);
    v = w - last;
    last = w;
  }
  return x;
}

// Programme for the plug-in: a voice-like low tone under bursts of sibilance that come and go
// at different levels, a different mix on each of the four inputs so that every routing and
// channel mode hears something of its own.
std::vector<std::vector<double>> Programme(size_t n, double rate)
{
  std::vector<std::vector<double>> in(4, std::vector<double>(n));
  const auto voiced = Sine(n, 190.0, rate, 0.3);
  const auto hissA = Hiss(n, 0.2, 3);
  const auto hissB = Hiss(n, 0.15, 4);
  for (size_t i = 0; i < n; ++i)
  {
    // Burst envelopes of different periods and depths: from silence to well above the floor.
    const double t = static_cast<double>(i) / rate;
    const double burstA = 0.5 + 0.5 * std::sin(kTwoPi * 7.0 * t);
    const double burstB = std::pow(0.5 + 0.5 * std::sin(kTwoPi * 3.1 * t + 1.0), 3.0) * 2.5;
    in[0][i] = voiced[i] + burstA * hissA[i];
    in[1][i] = 0.8 * voiced[i] - burstB * hissB[i];
    in[2][i] = burstB * hissA[i];
    in[3][i] = 0.5 * voiced[i] + burstA * burstB * hissB[i];
  }
  return in;
}

// Two plug-ins driven alike: `fast` through ProcessBlock, `reference` through
// ProcessBlockPerSample.
class Pair
{
public:
  explicit Pair(double rate) : fast(rate), reference(rate) {}

  void Set(int paramIdx, double value)
  {
    fast.Set(paramIdx, value);
    reference.Set(paramIdx, value);
  }

  void SetLayout(Layout layout)
  {
    fast.SetLayout(layout);
    reference.SetLayout(layout);
  }

  // Processes frames [begin, begin + n) of `in` as one block in each plug-in, in the
  // precision of Sample (float: the inputs rounded to float), compares what the block wrote,
  // and returns false at the first difference.
  template <typename Sample = double>
  bool Block(const std::vector<std::vector<double>>& in, size_t begin, int n, bool inPlace = false)
  {
    std::vector<std::vector<Sample>> bufFast(6), bufRef(6);
    for (int c = 0; c < 4; ++c)
    {
      bufFast[c].assign(in[c].begin() + static_cast<long>(begin), in[c].begin() + static_cast<long>(begin) + n);
      bufRef[c] = bufFast[c];
    }
    // Outputs start with a value no block writes, so a sample left unwritten shows.
    for (int c = 4; c < 6; ++c)
    {
      bufFast[c].assign(static_cast<size_t>(n), 1234.5);
      bufRef[c].assign(static_cast<size_t>(n), 1234.5);
    }
    Sample* insFast[4] = {bufFast[0].data(), bufFast[1].data(), bufFast[2].data(), bufFast[3].data()};
    Sample* outsFast[2] = {bufFast[4].data(), bufFast[5].data()};
    if (inPlace)
    {
      // The host hands the same buffers for the main inputs and the outputs.
      outsFast[0] = insFast[0];
      outsFast[1] = insFast[1];
    }
    Sample* insRef[4] = {bufRef[0].data(), bufRef[1].data(), bufRef[2].data(), bufRef[3].data()};
    Sample* outsRef[2] = {bufRef[4].data(), bufRef[5].data()};
    fast.plug->ProcessBlock(insFast, outsFast, n);
    hushkite::ProcessBlockPerSample(*reference.plug, insRef, outsRef, n);

    // In place, a mono block leaves output 1, which is input 1 there, as it was.
    const int compared = inPlace && !reference.inspect.Stereo() ? 1 : 2;
    for (int c = 0; c < compared; ++c)
    {
      const ::testing::AssertionResult same =
          SameArrays(std::vector<Sample>(outsFast[c], outsFast[c] + n), std::vector<Sample>(outsRef[c], outsRef[c] + n));
      EXPECT_TRUE(same) << "output " << c;
      if (!same)
        return false;
    }
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < n; ++i)
        nonFiniteOutputs += !std::isfinite(outsRef[c][i]);
    ExpectSameBlockResults(fast.inspect, reference.inspect);
    reducingBlocks += reference.inspect.ReductionActive();
    floorBlocks += reference.inspect.FloorReached();
    ++blocks;
    return !::testing::Test::HasFailure();
  }

  HushkiteHarness fast;
  HushkiteHarness reference;
  int blocks = 0;
  int reducingBlocks = 0;
  int floorBlocks = 0;
  int nonFiniteOutputs = 0;
};

// Block sizes hosts send: single frames, odd sizes, sizes around the block-wise run length
// and longer blocks.
int NextBlockSize(std::mt19937& rng)
{
  static constexpr int kSizes[] = {1, 2, 3, 5, 17, 31, 64, 100, 127, 255, 256, 257, 333, 512, 700, 1024};
  return kSizes[std::uniform_int_distribution<int>(0, static_cast<int>(std::size(kSizes)) - 1)(rng)];
}

// Parameters that change no switch but the filters, the detector scaling or the gain law.
void ChangeAContinuousParameter(Pair& pair, std::mt19937& rng)
{
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  switch (std::uniform_int_distribution<int>(0, 5)(rng))
  {
    case 0: pair.Set(kParamFreq, 2000.0 + 6000.0 * unit(rng)); break; // redesigns the FIR and the biquads
    case 1: pair.Set(kParamThresh, -40.0 + 30.0 * unit(rng)); break;
    case 2: pair.Set(kParamRatio, 1.0 + 19.0 * unit(rng)); break;
    case 3: pair.Set(kParamMaxAttn, 1.0 + 19.0 * unit(rng)); break;
    case 4: pair.Set(kParamHFLift, 10.0 * unit(rng)); break;
    default: pair.Set(kParamXRelease, std::floor(50.0 * unit(rng))); break;
  }
}

// The crossover kinds: LWR at 12 and at 24 dB/oct, and linear phase.
struct Crossover
{
  const char* name;
  int xover;
  int slope;
};
constexpr Crossover kCrossovers[] = {{"LWR 12", 0, 0}, {"LWR 24", 0, 1}, {"LinearPhase", 1, 1}};

// Both plug-ins in a channel layout, with a crossover.
void SetLayoutAndCrossover(Pair& pair, Layout layout, const Crossover& crossover)
{
  pair.SetLayout(layout);
  pair.Set(kParamXover, crossover.xover);
  pair.Set(kParamSlope, crossover.slope);
}

// The monitoring modes: none, Delta, Cue, Bypass.
enum EMonitor
{
  kMonitorNone = 0,
  kMonitorDelta,
  kMonitorCue,
  kMonitorBypass,
  kNumMonitors
};

// The SIMD levels that this processor can run.
std::vector<ESimdLevel> AvailableLevels()
{
  std::vector<ESimdLevel> levels;
  for (ESimdLevel level : {kSimdSSE2, kSimdAVX2})
    if (SimdLevelAvailable(level))
      levels.push_back(level);
  return levels;
}

// Runs a test body once per available SIMD level, and chooses the start-up level again after.
template <class Body>
void ForEachSimdLevel(Body body)
{
  const ESimdLevel initial = GetSimdLevel();
  for (ESimdLevel level : AvailableLevels())
  {
    SCOPED_TRACE(::testing::Message() << "SIMD level " << level);
    SetSimdLevel(level);
    body();
  }
  SetSimdLevel(initial);
}

constexpr Layout kLayouts[] = {Layout::kMono, Layout::kMonoSidechain, Layout::kStereo, Layout::kStereoMonoSC,
                               Layout::kStereoStereoSC};

} // namespace

TEST(HushkiteBlockwise, EveryCombinationOfSwitchesAndLayoutsMatchesThePerSampleLoop)
{
  // Each layout walks through every crossover, split mode, channel mode, monitoring mode and
  // EXT SC setting, a few blocks of random size each, with parameter changes between blocks.
  ForEachSimdLevel([&] {
    const double rate = 48000.0;
    const auto in = Programme(static_cast<size_t>(rate) * 8, rate);
    const size_t length = in[0].size();
    std::mt19937 rng(2024);
    for (Layout layout : kLayouts)
    {
      SCOPED_TRACE(::testing::Message() << "layout " << static_cast<int>(layout));
      Pair pair(rate);
      pair.SetLayout(layout);
      size_t position = 0;
      for (const Crossover& crossover : kCrossovers)
        for (int split = 0; split < 2; ++split)
          for (int mode = 0; mode < kNumChannelModes; ++mode)
            for (int monitor = 0; monitor < kNumMonitors; ++monitor)
            {
              SCOPED_TRACE(::testing::Message() << crossover.name << ", split " << split << ", mode " << mode
                                                << ", monitor " << monitor);
              pair.Set(kParamXover, crossover.xover);
              pair.Set(kParamSlope, crossover.slope);
              pair.Set(kParamSplitMode, split);
              pair.Set(kParamMode, mode);
              pair.Set(kParamDelta, monitor == kMonitorDelta);
              pair.Set(kParamCue, monitor == kMonitorCue);
              pair.Set(kParamBypass, monitor == kMonitorBypass);
              pair.Set(kParamExtSC, (mode + monitor + split) % 2);
              for (int block = 0; block < 3; ++block)
              {
                if (rng() % 3 == 0)
                  ChangeAContinuousParameter(pair, rng);
                const int n = NextBlockSize(rng);
                if (position + static_cast<size_t>(n) > length)
                  position = 0;
                ASSERT_TRUE(pair.Block(in, position, n));
                position += static_cast<size_t>(n);
              }
            }
      ExpectSameDspState(pair.fast.inspect, pair.reference.inspect);
      // The walk is only a test if the detector worked: reduced often, sometimes to the floor.
      EXPECT_GT(pair.reducingBlocks, pair.blocks / 4);
      EXPECT_GT(pair.floorBlocks, 0);
    }
  });
}

TEST(HushkiteBlockwise, EverySampleRateBandAndLayoutChangesMatchThePerSampleLoop)
{
  // The three half lengths and look-aheads, and the host changing the layout between blocks,
  // with random switches as a host automates them.
  ForEachSimdLevel([&] {
    std::mt19937 rng(99);
    for (double rate : {44100.0, 96000.0, 192000.0})
    {
      SCOPED_TRACE(::testing::Message() << rate << " Hz");
      const auto in = Programme(static_cast<size_t>(rate) * 2, rate);
      Pair pair(rate);
      size_t position = 0;
      while (position < in[0].size())
      {
        if (rng() % 8 == 0)
          pair.SetLayout(kLayouts[rng() % std::size(kLayouts)]);
        if (rng() % 4 == 0)
        {
          static constexpr int kSwitches[] = {kParamXover, kParamSlope, kParamSplitMode, kParamMode, kParamDelta,
                                              kParamCue, kParamBypass, kParamExtSC};
          const int param = kSwitches[rng() % std::size(kSwitches)];
          pair.Set(param, param == kParamMode ? static_cast<double>(rng() % kNumChannelModes) : rng() % 4 == 0);
        }
        if (rng() % 3 == 0)
          ChangeAContinuousParameter(pair, rng);
        const int n = std::min(NextBlockSize(rng), static_cast<int>(in[0].size() - position));
        ASSERT_TRUE(pair.Block(in, position, n));
        position += static_cast<size_t>(n);
      }
      ExpectSameDspState(pair.fast.inspect, pair.reference.inspect);
      EXPECT_GT(pair.reducingBlocks, pair.blocks / 4);
    }
  });
}

TEST(HushkiteBlockwise, InPlaceBuffersGiveTheSameOutputs)
{
  // The outputs overwrite the main inputs as they are written; every input must have been
  // read before.
  for (Layout layout : {Layout::kMono, Layout::kStereo, Layout::kStereoStereoSC})
    for (const Crossover& crossover : kCrossovers)
    {
      SCOPED_TRACE(::testing::Message() << "layout " << static_cast<int>(layout) << ", " << crossover.name);
      const double rate = 48000.0;
      const auto in = Programme(static_cast<size_t>(rate), rate);
      Pair pair(rate);
      SetLayoutAndCrossover(pair, layout, crossover);
      pair.Set(kParamExtSC, 1);
      std::mt19937 rng(5);
      for (size_t position = 0; position < in[0].size();)
      {
        const int n = std::min(NextBlockSize(rng), static_cast<int>(in[0].size() - position));
        ASSERT_TRUE(pair.Block(in, position, n, true));
        position += static_cast<size_t>(n);
      }
    }
}

TEST(HushkiteBlockwise, SinglePrecisionMatchesThePerSampleLoop)
{
  // Single-precision buffers, read and written where they are, in place now and then: the
  // per-sample loop on the same float buffers is the reference, in every layout and crossover,
  // with the channel mode, the monitoring and the continuous parameters changing between blocks.
  ForEachSimdLevel([&] {
    const double rate = 48000.0;
    const auto in = Programme(static_cast<size_t>(rate), rate);
    std::mt19937 rng(17);
    for (Layout layout : kLayouts)
      for (const Crossover& crossover : kCrossovers)
      {
        SCOPED_TRACE(::testing::Message() << "layout " << static_cast<int>(layout) << ", " << crossover.name);
        Pair pair(rate);
        SetLayoutAndCrossover(pair, layout, crossover);
        for (size_t position = 0; position < in[0].size();)
        {
          if (rng() % 4 == 0)
          {
            pair.Set(kParamMode, static_cast<double>(rng() % kNumChannelModes));
            pair.Set(kParamExtSC, rng() % 2);
            pair.Set(kParamSplitMode, rng() % 2);
            const int monitor = static_cast<int>(rng() % kNumMonitors);
            pair.Set(kParamDelta, monitor == kMonitorDelta);
            pair.Set(kParamCue, monitor == kMonitorCue);
            pair.Set(kParamBypass, monitor == kMonitorBypass);
          }
          if (rng() % 3 == 0)
            ChangeAContinuousParameter(pair, rng);
          const int n = std::min(NextBlockSize(rng), static_cast<int>(in[0].size() - position));
          ASSERT_TRUE(pair.Block<float>(in, position, n, rng() % 2 == 0));
          position += static_cast<size_t>(n);
        }
        ExpectSameDspState(pair.fast.inspect, pair.reference.inspect);
        EXPECT_GT(pair.reducingBlocks, 0);
      }
  });
}

TEST(HushkiteBlockwise, NonFiniteBurstsRecoverAsInThePerSampleLoop)
{
  // NaN and infinite inputs, and finite ones so large that the filters overflow: the band
  // split is marked poisoned and the biquads restart at the next finite frame, the mean is
  // summed afresh once per window and the envelope restarts from the RMS.
  const double rate = 48000.0;
  auto in = Programme(static_cast<size_t>(rate) * 2, rate);
  const struct
  {
    size_t at;
    int channel;
    size_t length;
    double value;
  } bursts[] = {
    {4000, 0, 7, NAN},          {9000, 1, 1, INFINITY},  {9001, 1, 1, -INFINITY}, {15000, 2, 40, NAN},
    {21000, 3, 3, INFINITY},    {30000, 0, 2, 3.0e38},   {30002, 1, 2, -3.0e38},  {45000, 0, 300, NAN},
    {60000, 2, 1, 1.0e300},     {75000, 1, 5, -INFINITY}, {80000, 0, 1, NAN},
  };
  for (const auto& burst : bursts)
    for (size_t i = burst.at; i < burst.at + burst.length; ++i)
      in[static_cast<size_t>(burst.channel)][i] = burst.value;

  for (Layout layout : {Layout::kMonoSidechain, Layout::kStereo, Layout::kStereoStereoSC})
    for (const Crossover& crossover : kCrossovers)
    {
      SCOPED_TRACE(::testing::Message() << "layout " << static_cast<int>(layout) << ", " << crossover.name);
      Pair pair(rate);
      SetLayoutAndCrossover(pair, layout, crossover);
      pair.Set(kParamExtSC, 1);
      pair.Set(kParamXRelease, 20.0);
      std::mt19937 rng(11);
      for (size_t position = 0; position < in[0].size();)
      {
        // Switch the crossover now and then: the poisoned biquads are cleared also while the
        // FIR splits.
        if (rng() % 16 == 0)
          pair.Set(kParamXover, rng() % 2);
        const int n = std::min(NextBlockSize(rng), static_cast<int>(in[0].size() - position));
        ASSERT_TRUE(pair.Block(in, position, n));
        position += static_cast<size_t>(n);
      }
      ExpectSameDspState(pair.fast.inspect, pair.reference.inspect);
      // The bursts reached the outputs, and everything recovered: a quiet block after them
      // comes out finite, which the biquads' feedback would prevent had they not restarted.
      EXPECT_GT(pair.nonFiniteOutputs, 0);
      pair.nonFiniteOutputs = 0;
      const size_t tail = 1024;
      std::vector<std::vector<double>> quiet(4, std::vector<double>(tail, 0.01));
      ASSERT_TRUE(pair.Block(quiet, 0, static_cast<int>(tail)));
      EXPECT_EQ(pair.nonFiniteOutputs, 0);
      EXPECT_TRUE(std::isfinite(pair.reference.inspect.Envelope()));
    }
}
