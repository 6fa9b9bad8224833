// The block-wise FIR and delay-line calls against the per-sample calls they stand for: the
// same outputs and the same state afterwards, bit for bit, for any way of cutting a signal
// into runs, from any state the per-sample calls can leave.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "DspTestHelpers.h"
#include "dsp/FIRDelayComp1.h"
#include "dsp/FIRDelayComp4.h"
#include "dsp/FIRDelayComp6.h"
#include "dsp/FIRFilter4.h"
#include "dsp/SimdLevel.h"

namespace
{

using dsptest::Bits;
using namespace hushkite::dsp;

// Equal bits, or both NaN: which NaN an operation returns from two NaN operands depends on
// the order the compiler gives the operands, not on the algorithm.
::testing::AssertionResult SameFloat(float a, float b)
{
  if (Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b)))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " (0x" << std::hex << Bits(a) << ") vs " << b << " (0x" << Bits(b)
                                       << ")";
}

void ExpectSameFloats(const std::vector<float>& a, const std::vector<float>& b, const char* what)
{
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i)
    ASSERT_TRUE(SameFloat(a[i], b[i])) << what << " at " << i;
}

void ExpectSameState(const FIRFilter4& a, const FIRFilter4& b)
{
  EXPECT_EQ(a.GetWritePos(), b.GetWritePos());
  ExpectSameFloats(a.GetBuffer(1), b.GetBuffer(1), "line 1");
  ExpectSameFloats(a.GetBuffer(2), b.GetBuffer(2), "line 2");
  ExpectSameFloats(a.GetBuffer(3), b.GetBuffer(3), "line 3");
  ExpectSameFloats(a.GetBuffer(4), b.GetBuffer(4), "line 4");
}

// Run lengths from 1 up to a few windows, so runs start and end at every kind of position:
// before, at and past a wrap of the write position.
int RunLength(std::mt19937& rng, int longest)
{
  std::uniform_int_distribution<int> dist(1, longest);
  return dist(rng);
}

// Feeds `count` samples of every channel through `numLines` lines of both filters: one
// per-sample call at a time on `perSample`, in runs of random length on `block`.
void FeedBoth(FIRFilter4& perSample, FIRFilter4& block, int numLines, const std::vector<std::vector<float>>& in,
              std::mt19937& rng)
{
  const int count = static_cast<int>(in[0].size());
  std::vector<std::vector<float>> expected(4, std::vector<float>(count)), actual(4, std::vector<float>(count));
  for (int i = 0; i < count; ++i)
  {
    if (numLines == 1)
      perSample.Process1(in[0][i], expected[0][i]);
    else if (numLines == 2)
      perSample.Process2(in[0][i], in[1][i], expected[0][i], expected[1][i]);
    else
      perSample.Process4(in[0][i], in[1][i], in[2][i], in[3][i], expected[0][i], expected[1][i], expected[2][i],
                         expected[3][i]);
  }
  for (int done = 0; done < count;)
  {
    const int n = std::min(count - done, RunLength(rng, 3 * block.GetNumTaps()));
    if (numLines == 1)
      block.ProcessRun1(in[0].data() + done, actual[0].data() + done, n);
    else if (numLines == 2)
      block.ProcessRun2(in[0].data() + done, in[1].data() + done, actual[0].data() + done, actual[1].data() + done,
                        n);
    else
    {
      const float* const ins[4] = {in[0].data() + done, in[1].data() + done, in[2].data() + done, in[3].data() + done};
      float* const outs[4] = {actual[0].data() + done, actual[1].data() + done, actual[2].data() + done,
                              actual[3].data() + done};
      block.ProcessRun4(ins, outs, n);
    }
    done += n;
  }
  for (int c = 0; c < numLines; ++c)
    ExpectSameFloats(expected[c], actual[c], "output");
  ExpectSameState(perSample, block);
}

// Each SIMD level that this processor can run, for the block calls to choose in turn; the
// level chosen at start-up is chosen again at the end of the object's life.
class EachSimdLevel
{
public:
  EachSimdLevel() : mInitial(GetSimdLevel())
  {
    for (ESimdLevel level : {kSimdSSE2, kSimdAVX2})
      if (SimdLevelAvailable(level))
        mLevels.push_back(level);
  }
  ~EachSimdLevel() { SetSimdLevel(mInitial); }
  const std::vector<ESimdLevel>& Levels() const { return mLevels; }

private:
  ESimdLevel mInitial;
  std::vector<ESimdLevel> mLevels;
};

std::vector<std::vector<float>> FourChannels(size_t count, uint32_t seed)
{
  return {dsptest::Noise(count, seed), dsptest::Noise(count, seed + 1), dsptest::Noise(count, seed + 2),
          dsptest::Noise(count, seed + 3)};
}

} // namespace

TEST(FIRFilter4Block, MatchesThePerSampleCallsAtEverySimdLevelChannelCountAndHalfLength)
{
  std::mt19937 rng(7);
  EachSimdLevel levels;
  for (ESimdLevel level : levels.Levels())
    for (int M : {1, 2, 3, 7, 30, 60, 120})
      for (int numLines : {1, 2, 4})
      {
        SetSimdLevel(level);
        SCOPED_TRACE(::testing::Message() << "SIMD level " << level << ", M " << M << ", " << numLines << " lines");
        FIRFilter4 perSample, block;
        perSample.SetUpFilter(M, 4500.0f, 48000.0f);
        block.SetUpFilter(M, 4500.0f, 48000.0f);
        FeedBoth(perSample, block, numLines, FourChannels(static_cast<size_t>(9 * (2 * M + 1) + 5), 11), rng);
      }
}

TEST(FIRFilter4Block, MatchesFromStaleAndUnevenlyFedLines)
{
  // Lines that a call does not feed, and lines whose samples a resize left at new ages, hold
  // windows that are not a shifted copy of the last inputs; the block calls must read them
  // exactly as the per-sample calls do.
  std::mt19937 rng(3);
  EachSimdLevel levels;
  for (ESimdLevel level : levels.Levels())
  {
    SetSimdLevel(level);
    SCOPED_TRACE(::testing::Message() << "SIMD level " << level);
    FIRFilter4 perSample, block;
    const auto feedBoth = [&](int numLines, size_t count, uint32_t seed) {
      FeedBoth(perSample, block, numLines, FourChannels(count, seed), rng);
    };
    for (FIRFilter4* f : {&perSample, &block})
      f->SetUpFilter(30, 3000.0f, 44100.0f);
    feedBoth(4, 500, 1);
    for (FIRFilter4* f : {&perSample, &block})
      f->SetUpFilter(60, 3000.0f, 96000.0f); // grown: old samples at new ages, zeros after them
    feedBoth(2, 37, 2);
    feedBoth(4, 300, 3); // lines 3 and 4 start from what the resize left
    feedBoth(1, 123, 4);
    for (FIRFilter4* f : {&perSample, &block})
      f->SetUpFilter(20, 5000.0f, 44100.0f); // shrunk: the tails cut off
    feedBoth(4, 29, 5);
    feedBoth(2, 200, 6);
    for (FIRFilter4* f : {&perSample, &block})
      f->SetFilterFreq(7000.0f); // new taps, the history kept
    feedBoth(4, 400, 7);
  }
}

TEST(FIRFilter4Block, NonFiniteInputsGiveTheSameOutputs)
{
  std::mt19937 rng(5);
  EachSimdLevel levels;
  for (ESimdLevel level : levels.Levels())
  {
    SetSimdLevel(level);
    FIRFilter4 perSample, block;
    for (FIRFilter4* f : {&perSample, &block})
      f->SetUpFilter(30, 4500.0f, 48000.0f);
    auto in = FourChannels(700, 21);
    in[0][100] = NAN;
    in[1][150] = INFINITY;
    in[1][151] = -INFINITY;
    in[2][300] = 3.0e38f;
    in[3][301] = -3.0e38f;
    FeedBoth(perSample, block, 4, in, rng);
  }
}

TEST(SimdLevel, Choice)
{
  // SSE2 is the x86-64 baseline: always there. A level the processor lacks is not taken.
  EachSimdLevel restore;
  EXPECT_TRUE(SimdLevelAvailable(kSimdSSE2));
  SetSimdLevel(kSimdSSE2);
  EXPECT_EQ(GetSimdLevel(), kSimdSSE2);
  SetSimdLevel(kSimdAVX2);
  EXPECT_EQ(GetSimdLevel(), SimdLevelAvailable(kSimdAVX2) ? kSimdAVX2
                                                                                : kSimdSSE2);
}

TEST(FIRFilter4Block, ARunOfNoSamplesChangesNothing)
{
  FIRFilter4 block, untouched;
  const auto in = FourChannels(50, 9);
  std::vector<float> out(50);
  block.ProcessRun1(in[0].data(), out.data(), 50);
  untouched.ProcessRun1(in[0].data(), out.data(), 50);
  block.ProcessRun2(in[0].data(), in[1].data(), out.data(), out.data(), 0);
  ExpectSameState(untouched, block);
}

namespace
{

template <class Delay>
std::vector<const std::vector<float>*> Lines(Delay& d);

template <>
std::vector<const std::vector<float>*> Lines(FIRDelayComp1& d)
{
  return {&d.GetBuffer(1)};
}

template <>
std::vector<const std::vector<float>*> Lines(FIRDelayComp4& d)
{
  return {&d.GetBuffer(1), &d.GetBuffer(2), &d.GetBuffer(3), &d.GetBuffer(4)};
}

template <>
std::vector<const std::vector<float>*> Lines(FIRDelayComp6& d)
{
  return {&d.GetBuffer(1), &d.GetBuffer(2), &d.GetBuffer(3), &d.GetBuffer(4), &d.GetBuffer(5), &d.GetBuffer(6)};
}

void PerSample(FIRDelayComp1& d, const std::vector<const float*>& in, const std::vector<float*>& out, int i)
{
  d.Process1(in[0][i], out[0][i]);
}

void PerSample(FIRDelayComp4& d, const std::vector<const float*>& in, const std::vector<float*>& out, int i)
{
  d.Process4(in[0][i], in[1][i], in[2][i], in[3][i], out[0][i], out[1][i], out[2][i], out[3][i]);
}

void PerSample(FIRDelayComp6& d, const std::vector<const float*>& in, const std::vector<float*>& out, int i)
{
  d.Process6(in[0][i], in[1][i], in[2][i], in[3][i], in[4][i], in[5][i], out[0][i], out[1][i], out[2][i], out[3][i],
             out[4][i], out[5][i]);
}

void Block(FIRDelayComp1& d, const std::vector<const float*>& in, const std::vector<float*>& out, int n)
{
  d.ProcessRun1(in[0], out[0], n);
}

void Block(FIRDelayComp4& d, const std::vector<const float*>& in, const std::vector<float*>& out, int n)
{
  d.ProcessRun4(in.data(), out.data(), n);
}

void Block(FIRDelayComp6& d, const std::vector<const float*>& in, const std::vector<float*>& out, int n)
{
  d.ProcessRun6(in.data(), out.data(), n);
}

template <class Delay>
void ExpectDelayBlockMatchesPerSample(int numLines)
{
  std::mt19937 rng(numLines);
  for (int D : {1, 2, 3, 20, 30, 220, 441})
  {
    SCOPED_TRACE(::testing::Message() << numLines << " lines, D " << D);
    Delay perSample, block;
    perSample.SetUpDelay(D);
    block.SetUpDelay(D);
    const int count = 5 * D + 300;
    std::vector<std::vector<float>> in, expected(numLines, std::vector<float>(count)),
        actual(numLines, std::vector<float>(count));
    for (int c = 0; c < numLines; ++c)
      in.push_back(dsptest::Noise(count, 100 + c));
    in[0][count / 2] = NAN; // moved, never computed: comes out as it went in
    for (int i = 0; i < count; ++i)
    {
      std::vector<const float*> ins;
      std::vector<float*> outs;
      for (int c = 0; c < numLines; ++c)
      {
        ins.push_back(in[c].data());
        outs.push_back(expected[c].data());
      }
      PerSample(perSample, ins, outs, i);
    }
    for (int done = 0; done < count;)
    {
      const int n = std::min(count - done, RunLength(rng, 3 * D + 2));
      std::vector<const float*> ins;
      std::vector<float*> outs;
      for (int c = 0; c < numLines; ++c)
      {
        ins.push_back(in[c].data() + done);
        outs.push_back(actual[c].data() + done);
      }
      Block(block, ins, outs, n);
      done += n;
    }
    for (int c = 0; c < numLines; ++c)
    {
      for (int i = 0; i < count; ++i)
        ASSERT_EQ(Bits(expected[c][i]), Bits(actual[c][i])) << "line " << c + 1 << " at " << i;
      const std::vector<float>& lineA = *Lines(perSample)[c];
      const std::vector<float>& lineB = *Lines(block)[c];
      ASSERT_EQ(lineA.size(), lineB.size());
      for (size_t i = 0; i < lineA.size(); ++i)
        ASSERT_EQ(Bits(lineA[i]), Bits(lineB[i])) << "line " << c + 1 << " holds at " << i;
    }
    EXPECT_EQ(perSample.GetPos(), block.GetPos());
  }
}

} // namespace

TEST(DelayLinesBlock, MatchesThePerSampleCallsForEveryLineCountAndLength)
{
  ExpectDelayBlockMatchesPerSample<FIRDelayComp1>(1);
  ExpectDelayBlockMatchesPerSample<FIRDelayComp4>(4);
  ExpectDelayBlockMatchesPerSample<FIRDelayComp6>(6);
}
