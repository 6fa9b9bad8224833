/*
 * Runs the same typed tests over the one-, four- and six-line delay classes. The Lines traits give
 * each class one call that feeds all its lines and a way to reach each line's buffer. The fixture
 * feeds numbered samples, offset by 100 per line, and expects D zeros followed by each input
 * exactly D calls later. The tests cover the length, the shared write position that wraps every D
 * calls, resets by set-up and by clearing, lengths below 1 being raised to 1, and bit-exact
 * passage of special values. A last test interleaves the six-line class's three-line call with
 * six-line calls.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "dsp/DspTestHelpers.h"
#include "dsp/FIRDelayComp1.h"
#include "dsp/FIRDelayComp4.h"
#include "dsp/FIRDelayComp6.h"

using dsptest::Bits;
using namespace hushkite::dsp;

namespace
{

// Gives the typed tests one way to drive every line of each class.
template <class Delay>
struct Lines;

// Adapts the one-line class to the shared tests. The array returned by All is indexed by line
// number minus one.
template <>
struct Lines<FIRDelayComp1>
{
  static constexpr int kCount = 1;
  static void Process(FIRDelayComp1& d, const float* in, float* out)
  {
    d.Process1(in[0], out[0]);
  }
  static std::array<const std::vector<float>*, kCount> All(FIRDelayComp1& d) { return {&d.GetBuffer(1)}; }
};

template <>
struct Lines<FIRDelayComp4>
{
  static constexpr int kCount = 4;
  static void Process(FIRDelayComp4& d, const float* in, float* out)
  {
    d.Process4(in[0], in[1], in[2], in[3], out[0], out[1], out[2], out[3]);
  }
  static std::array<const std::vector<float>*, kCount> All(FIRDelayComp4& d)
  {
    return {&d.GetBuffer(1), &d.GetBuffer(2), &d.GetBuffer(3), &d.GetBuffer(4)};
  }
};

template <>
struct Lines<FIRDelayComp6>
{
  static constexpr int kCount = 6;
  static void Process(FIRDelayComp6& d, const float* in, float* out)
  {
    d.Process6(in[0], in[1], in[2], in[3], in[4], in[5], out[0], out[1], out[2], out[3], out[4],
               out[5]);
  }
  static std::array<const std::vector<float>*, kCount> All(FIRDelayComp6& d)
  {
    return {&d.GetBuffer(1), &d.GetBuffer(2), &d.GetBuffer(3), &d.GetBuffer(4), &d.GetBuffer(5), &d.GetBuffer(6)};
  }
};

// Shared checks for any class with a Lines specialisation. Outputs are compared exactly, because a
// delay only moves samples and never computes with them.
template <class Delay>
class DelayLineTest : public ::testing::Test
{
protected:
  using L = Lines<Delay>;
  static constexpr int kCount = L::kCount;

  // One call with input value + 100 x line on line k, so every line carries its own
  // values; returns the outputs.
  std::array<float, L::kCount> Step(Delay& d, float value)
  {
    std::array<float, kCount> in, out;
    for (int k = 0; k < kCount; ++k)
      in[k] = value + 100.0f * static_cast<float>(k);
    L::Process(d, in.data(), out.data());
    return out;
  }

  // Feeds 1, 2, 3, ... and expects D zeros, then the inputs back in order on every line.
  void ExpectDelayOf(Delay& d, int D)
  {
    for (int n = 1; n <= D + 5; ++n)
    {
      const std::array<float, kCount> out = Step(d, static_cast<float>(n));
      for (int k = 0; k < kCount; ++k)
      {
        const float expected = n <= D ? 0.0f : static_cast<float>(n - D) + 100.0f * k;
        ASSERT_EQ(expected, out[k]) << "call " << n << ", line " << k + 1;
      }
    }
  }

  void ExpectLength(Delay& d, int D)
  {
    EXPECT_EQ(D, d.GetDelaySamples());
    // A new, resized or cleared delay starts writing at index 0.
    EXPECT_EQ(0, d.GetPos());
    for (const std::vector<float>* line : L::All(d))
      EXPECT_EQ(static_cast<size_t>(D), line->size());
  }
};

using DelayTypes = ::testing::Types<FIRDelayComp1, FIRDelayComp4, FIRDelayComp6>;
TYPED_TEST_SUITE(DelayLineTest, DelayTypes);

TYPED_TEST(DelayLineTest, NewObjectIsA20SampleDelayOfZeros)
{
  TypeParam d;
  this->ExpectLength(d, 20);
  for (const std::vector<float>* line : TestFixture::L::All(d))
    EXPECT_EQ(std::vector<float>(20, 0.0f), *line);
  this->ExpectDelayOf(d, 20);
}

TYPED_TEST(DelayLineTest, ShortDelays)
{
  // D = 3: inputs 1, 2, 3, 4, 5 come out as 0, 0, 0, 1, 2.
  for (const int D : {1, 2, 3})
  {
    SCOPED_TRACE(::testing::Message() << "D " << D);
    TypeParam d;
    d.SetUpDelay(D);
    this->ExpectDelayOf(d, D);
  }
  TypeParam one;
  one.SetUpDelay(1);
  // With D = 1 the position wraps on every call, so it reads 0 after each one.
  for (int n = 0; n < 5; ++n)
  {
    this->Step(one, 1.0f);
    EXPECT_EQ(0, one.GetPos());
  }
}

TYPED_TEST(DelayLineTest, IndexWrapsAfterDCalls)
{
  TypeParam d;
  d.SetUpDelay(7);
  for (int n = 1; n <= 14; ++n)
  {
    this->Step(d, 0.5f);
    EXPECT_EQ(n % 7, d.GetPos()) << "after call " << n;
  }
}

TYPED_TEST(DelayLineTest, SetUpDelayAlwaysStartsASilentDelayOfD)
{
  struct Case
  {
    int from;
    int to;
  };
  // Cut, grown, unchanged (content still discarded), the plug-in's lengths.
  for (const Case c : {Case{20, 5}, Case{5, 30}, Case{20, 20}, Case{30, 441}, Case{880, 220}})
  {
    SCOPED_TRACE(::testing::Message() << "D " << c.from << " to " << c.to);
    TypeParam d;
    d.SetUpDelay(c.from);
    // Fills the slots with -7 and leaves the position at 3 for every case here. If set-up kept the
    // old content or position, the checks that follow would fail.
    for (int n = 0; n < c.from + 3; ++n)
      this->Step(d, -7.0f);
    d.SetUpDelay(c.to);
    this->ExpectLength(d, c.to);
    this->ExpectDelayOf(d, c.to);
  }
}

TYPED_TEST(DelayLineTest, ClearAudioBuffersKeepsTheLengthAndRestartsSilent)
{
  TypeParam d;
  d.SetUpDelay(9);
  for (int n = 0; n < 13; ++n)
    this->Step(d, 3.0f);
  // Thirteen calls on nine slots leave the position at 4, so the clear has to bring it back to 0.
  ASSERT_NE(0, d.GetPos());
  d.ClearAudioBuffers();
  this->ExpectLength(d, 9);
  for (const std::vector<float>* line : TestFixture::L::All(d))
    EXPECT_EQ(std::vector<float>(9, 0.0f), *line);
  this->ExpectDelayOf(d, 9);
}

TYPED_TEST(DelayLineTest, DelayBelow1IsRaisedTo1)
{
  for (const int D : {0, -1, INT_MIN})
  {
    SCOPED_TRACE(::testing::Message() << "D " << D);
    TypeParam d;
    d.SetUpDelay(D);
    this->ExpectLength(d, 1);
    this->ExpectDelayOf(d, 1);
  }
}

// Returns the float whose bit pattern is the given value.
float NaNWithPayload(uint32_t bits)
{
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TYPED_TEST(DelayLineTest, SamplesComeOutBitForBit)
{
  const float special[] = {
      -0.0f,
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(),
      std::numeric_limits<float>::quiet_NaN(),
      -std::numeric_limits<float>::quiet_NaN(),
      std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::max(),
      std::numeric_limits<float>::lowest(),
      NaNWithPayload(0x7fc12345u),
      0.1f,
  };
  constexpr int kSpecial = sizeof special / sizeof special[0];
  constexpr int kCount = TestFixture::kCount;
  TypeParam d;
  d.SetUpDelay(4);
  for (int n = 0; n < kSpecial + 4; ++n)
  {
    std::array<float, kCount> in, out;
    for (int k = 0; k < kCount; ++k)
      in[k] = n < kSpecial ? special[(n + k) % kSpecial] : 0.0f;
    TestFixture::L::Process(d, in.data(), out.data());
    if (n < 4)
      continue;
    for (int k = 0; k < kCount; ++k)
      ASSERT_EQ(Bits(special[(n - 4 + k) % kSpecial]), Bits(out[k])) << "call " << n;
  }
}

TEST(FIRDelayComp6, Process3MovesTheSharedIndexAndLeavesLines4To6Alone)
{
  FIRDelayComp6 d;
  d.SetUpDelay(3);
  float o[6];
  const auto process6 = [&](float base) {
    d.Process6(base + 1, base + 2, base + 3, base + 4, base + 5, base + 6, o[0], o[1], o[2], o[3],
               o[4], o[5]);
  };
  // With D = 3 the four calls write indexes 0, 1, 2 and 0. Afterwards index 0 holds 41 to 46,
  // index 1 holds 21 to 26 and index 2 holds 31 to 36.
  for (const float base : {10.0f, 20.0f, 30.0f, 40.0f}) // fills every index, ends at 1
    process6(base);
  const std::vector<float> line4 = d.GetBuffer(4), line5 = d.GetBuffer(5), line6 = d.GetBuffer(6);

  d.Process3(-1, -2, -3, o[0], o[1], o[2]);
  EXPECT_EQ(2, d.GetPos());
  EXPECT_EQ(21.0f, o[0]);
  EXPECT_EQ(23.0f, o[2]);
  EXPECT_EQ(line4, d.GetBuffer(4));
  EXPECT_EQ(line5, d.GetBuffer(5));
  EXPECT_EQ(line6, d.GetBuffer(6));

  // Later Process6 calls read all six lines at the advanced index: lines 1 to 3 give what
  // Process3 stored, lines 4 to 6 what they held before it.
  process6(50.0f);
  EXPECT_EQ(31.0f, o[0]);
  EXPECT_EQ(36.0f, o[5]);
  process6(60.0f);
  process6(70.0f);
  const float expected[6] = {-1.0f, -2.0f, -3.0f, 24.0f, 25.0f, 26.0f};
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(expected[k], o[k]) << "line " << k + 1;
}

} // namespace
