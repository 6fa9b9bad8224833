#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <type_traits>

#include "dsp/DspTestHelpers.h"
#include "dsp/HighpassFilter2.h"
#include "dsp/LowpassFilter2.h"

using dsptest::Bits;
using namespace hushkite::dsp;

namespace
{

// Used as design arguments far outside any sensible range, to reach the guards.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The ten state members of one biquad, in declaration order.
template <class Filter>
std::vector<uint32_t> StateBits(const Filter& f)
{
  // The order is left x1, y1, x2, y2, right x1, y1, x2, y2, then left and right out, so indexes 4
  // to 7 and 9 belong to the right channel; comparing bit patterns also counts a -0 or a changed
  // NaN as a change.
  const BiquadHistory l = f.GetHistory(kBiquadLeft);
  const BiquadHistory r = f.GetHistory(kBiquadRight);
  return {Bits(l.x1), Bits(l.y1), Bits(l.x2), Bits(l.y2), Bits(r.x1), Bits(r.y1), Bits(r.x2), Bits(r.y2),
          Bits(l.out), Bits(r.out)};
}

// Direct Form I history of one channel, kept outside the object under test.
struct History
{
  // One channel's history, advanced only by ReferenceStep.
  float x1 = 0.0f;
  float y1 = 0.0f;
  float x2 = 0.0f;
  float y2 = 0.0f;
};

// The difference equation summed in its fixed order:
// ((((b0 x + b1 x1) + b2 x2) - a1 y1) - a2 y2).
template <class Filter>
float ReferenceStep(const Filter& f, History& h, float x)
{
  // Reads the filter's current design at each call, so after SetFilter it applies the new
  // coefficients to the old history. The sum order is fixed because float addition is not
  // associative and outputs are compared bit for bit; a1 and a2 are used as stored, without
  // dividing by a0.
  const BiquadDesign d = f.GetDesign();
  const float y = (((d.b0 * x + d.b1 * h.x1) + d.b2 * h.x2) - d.a1 * h.y1) - d.a2 * h.y2;
  // Shifts before storing the new sample, or x2 would receive the new x.
  h.x2 = h.x1;
  h.x1 = x;
  h.y2 = h.y1;
  h.y1 = y;
  return y;
}

// Largest pole radius of 1 + a1 z^-1 + a2 z^-2, in double precision.
template <class Filter>
double MaxPoleRadius(const Filter& f)
{
  // The poles are the roots of z^2 + a1 z + a2, found by the quadratic formula in complex double
  // so that conjugate pairs come out; at 44100 Hz, 4500 Hz and Q 0.7071, a1 = -1.126426 and a2 =
  // 0.4055488 give a negative discriminant and a radius of sqrt(a2), about 0.637.
  const std::complex<double> a1 = f.GetDesign().a1;
  const std::complex<double> a2 = f.GetDesign().a2;
  const std::complex<double> root = std::sqrt(a1 * a1 - 4.0 * a2);
  return std::max(std::abs((-a1 + root) / 2.0), std::abs((-a1 - root) / 2.0));
}

template <class Filter>
std::vector<float> ImpulseResponse(Filter& f, size_t length)
{
  // A unit impulse at n = 0 and zeros after it, through the left channel only.
  std::vector<float> ir(length);
  for (size_t n = 0; n < length; ++n)
    f.Process(n == 0 ? 1.0f : 0.0f, ir[n]);
  return ir;
}

struct DesignArgs
{
  // The fields are in the order SetFilter and ResetFilter take them: rate, then Q, then frequency.
  float rate;
  float Q;
  float freq;
};

// Arguments from the plug-in's own range and from far outside it.
const DesignArgs kDesignArgs[] = {
    {44100.0f, 0.7071f, 4500.0f}, {44100.0f, 0.5f, 4500.0f},  {48000.0f, 0.7071f, 2000.0f},
    {96000.0f, 0.5f, 8000.0f},    {192000.0f, 0.7071f, 8000.0f}, {8000.0f, 0.5f, 4500.0f},
    {11025.0f, 0.7071f, 8000.0f}, {0.0f, 0.5f, 4500.0f},      {44100.0f, -1.0f, 4500.0f},
    {44100.0f, 0.5f, kNaN},       {kInf, kInf, kInf},
};

// Empty fixture; TYPED_TEST_SUITE runs every TYPED_TEST once for each type in BiquadTypes.
template <class Filter>
class BiquadTest : public ::testing::Test
{
};

using BiquadTypes = ::testing::Types<LowpassFilter2, HighpassFilter2>;
TYPED_TEST_SUITE(BiquadTest, BiquadTypes);

TYPED_TEST(BiquadTest, IsNineteenFloatsAndValueInitialisedToZero)
{
  // Nineteen is the ten state members plus the nine design values a0, a1, a2, b0, b1, b2, w0,
  // alpha and cosW0.
  static_assert(sizeof(TypeParam) == 19 * sizeof(float), "19 floats, no padding, no vtable");
  static_assert(std::is_standard_layout<TypeParam>::value, "plain class");

  // Create over garbage, the way the owner's `new TypeParam()` would find fresh memory.
  alignas(TypeParam) unsigned char storage[sizeof(TypeParam)];
  // The fill makes any byte that value-initialisation leaves alone show up in the memcmp.
  std::memset(storage, 0xA5, sizeof storage);
  TypeParam* f = new (storage) TypeParam();

  const unsigned char zeros[sizeof(TypeParam)] = {};
  EXPECT_EQ(0, std::memcmp(storage, zeros, sizeof storage));

  // Undesigned, it outputs zero while the inputs still enter the history.
  float outL = 1.0f;
  float outR = 1.0f;
  // With every coefficient zero each output is zero, yet the x history shifts: after 0.25 then 0.5
  // on the left, x1 is 0.5 and x2 is 0.25.
  f->Process2(0.25f, -3.0f, outL, outR);
  f->Process2(0.5f, 7.0f, outL, outR);
  EXPECT_EQ(0.0f, outL);
  EXPECT_EQ(0.0f, outR);
  EXPECT_EQ(0.5f, f->GetHistory(kBiquadLeft).x1);
  EXPECT_EQ(0.25f, f->GetHistory(kBiquadLeft).x2);
  EXPECT_EQ(7.0f, f->GetHistory(kBiquadRight).x1);
  EXPECT_EQ(-3.0f, f->GetHistory(kBiquadRight).x2);
  // An object made by placement new needs its destructor called by hand.
  f->~TypeParam();
}

TYPED_TEST(BiquadTest, DesignStoresOneQuotientAsB0AndB2AndLeavesTheHistory)
{
  for (const DesignArgs& a : kDesignArgs)
  {
    SCOPED_TRACE(::testing::Message() << a.rate << " Hz, Q " << a.Q << ", " << a.freq << " Hz");
    TypeParam f{};
    // Sixteen noise samples, fed as eight stereo pairs, leave a non-zero history to compare
    // against.
    const std::vector<float> noise = dsptest::Noise(16, 1);
    float outL, outR;
    for (size_t n = 0; n + 1 < noise.size(); n += 2)
      f.Process2(noise[n], noise[n + 1], outL, outR);
    const std::vector<uint32_t> before = StateBits(f);

    f.SetFilter(a.rate, a.Q, a.freq);
    // b0 and b2 hold the same bits for every argument set, NaN and infinity included.
    EXPECT_EQ(Bits(f.GetDesign().b0), Bits(f.GetDesign().b2));
    EXPECT_EQ(before, StateBits(f));
  }
}

TYPED_TEST(BiquadTest, StepsFollowTheDifferenceEquationBitForBit)
{
  TypeParam f{};
  f.ResetFilter(44100.0f, 0.7071f, 4500.0f);
  History left, right;
  const std::vector<float> a = dsptest::Noise(2000, 2);
  const std::vector<float> b = dsptest::Noise(2000, 3);
  for (size_t n = 0; n < a.size(); ++n)
  {
    float outL, outR;
    // Every third sample goes through Process, which advances only the left reference; the right
    // reference moves only on Process2 steps, matching a right channel that Process leaves alone.
    if (n % 3 == 0)
    {
      f.Process(a[n], outL);
      ASSERT_EQ(Bits(ReferenceStep(f, left, a[n])), Bits(outL)) << "sample " << n;
      // The output is also kept as the left out member.
      ASSERT_EQ(Bits(outL), Bits(f.GetHistory(kBiquadLeft).out));
    }
    else
    {
      f.Process2(a[n], b[n], outL, outR);
      ASSERT_EQ(Bits(ReferenceStep(f, left, a[n])), Bits(outL)) << "sample " << n;
      ASSERT_EQ(Bits(ReferenceStep(f, right, b[n])), Bits(outR)) << "sample " << n;
    }
  }
  EXPECT_EQ(Bits(left.x1), Bits(f.GetHistory(kBiquadLeft).x1));
  EXPECT_EQ(Bits(left.y2), Bits(f.GetHistory(kBiquadLeft).y2));
  EXPECT_EQ(Bits(right.x2), Bits(f.GetHistory(kBiquadRight).x2));
  EXPECT_EQ(Bits(right.y1), Bits(f.GetHistory(kBiquadRight).y1));
}

TYPED_TEST(BiquadTest, ResetFilterClearsBothHistoriesSoTheFirstOutputIsB0TimesX)
{
  TypeParam f{};
  f.ResetFilter(48000.0f, 0.5f, 3000.0f);
  float outL, outR;
  for (float x : dsptest::Noise(100, 4))
    f.Process2(x, -x, outL, outR);

  f.ResetFilter(44100.0f, 0.7071f, 4500.0f);
  // All ten state words are zero, so every term but b0 x vanishes and the first output is b0 times
  // the input, bit for bit.
  EXPECT_EQ(std::vector<uint32_t>(10, 0u), StateBits(f));
  f.Process2(0.375f, -0.8125f, outL, outR);
  EXPECT_EQ(Bits(f.GetDesign().b0 * 0.375f), Bits(outL));
  EXPECT_EQ(Bits(f.GetDesign().b0 * -0.8125f), Bits(outR));
}

TYPED_TEST(BiquadTest, SetFilterKeepsTheHistoryAndAppliesFromTheNextStep)
{
  TypeParam f{};
  f.ResetFilter(44100.0f, 0.5f, 2000.0f);
  History left, right;
  float outL, outR;
  const std::vector<float> noise = dsptest::Noise(64, 5);
  for (float x : noise)
  {
    f.Process2(x, 0.5f * x, outL, outR);
    ReferenceStep(f, left, x);
    ReferenceStep(f, right, 0.5f * x);
  }

  // The references carry the same 64-sample history as the filter, and the next step must apply
  // the new coefficients to it.
  f.SetFilter(44100.0f, 0.7071f, 7000.0f);
  f.Process2(0.25f, -0.25f, outL, outR);
  EXPECT_EQ(Bits(ReferenceStep(f, left, 0.25f)), Bits(outL));
  EXPECT_EQ(Bits(ReferenceStep(f, right, -0.25f)), Bits(outR));
}

TYPED_TEST(BiquadTest, ChannelsAreIndependent)
{
  TypeParam stereo{}, otherLeft{}, mono{};
  for (TypeParam* f : {&stereo, &otherLeft, &mono})
    f->ResetFilter(44100.0f, 0.7071f, 4500.0f);
  const std::vector<float> a = dsptest::Noise(500, 6);
  const std::vector<float> b = dsptest::Noise(500, 7);
  for (size_t n = 0; n < a.size(); ++n)
  {
    float l1, r1, l2, r2, m;
    stereo.Process2(a[n], b[n], l1, r1);
    // Only the left inputs differ, so equal right outputs show the right channel ignores the left;
    // Process on the left must match Process2's left output.
    otherLeft.Process2(b[n] * 3.0f, b[n], l2, r2); // different left, same right
    mono.Process(a[n], m);
    ASSERT_EQ(Bits(r1), Bits(r2)) << "sample " << n;
    ASSERT_EQ(Bits(l1), Bits(m)) << "sample " << n;
  }
}

TYPED_TEST(BiquadTest, ProcessLeavesChannelTwoUntouched)
{
  TypeParam f{};
  f.ResetFilter(44100.0f, 0.5f, 4500.0f);
  float outL, outR;
  for (float x : dsptest::Noise(50, 8))
    f.Process2(x, x * x, outL, outR);
  const std::vector<uint32_t> before = StateBits(f);

  for (float x : dsptest::Noise(50, 9))
    f.Process(x, outL);
  const std::vector<uint32_t> after = StateBits(f);
  for (size_t i : {4u, 5u, 6u, 7u, 9u}) // mX1R, mY1R, mX2R, mY2R, mOutR
    EXPECT_EQ(before[i], after[i]) << "state member " << i;
}

TYPED_TEST(BiquadTest, InPlaceProcessingMatchesCopies)
{
  TypeParam inPlace{}, copies{};
  inPlace.ResetFilter(44100.0f, 0.7071f, 4500.0f);
  copies.ResetFilter(44100.0f, 0.7071f, 4500.0f);
  const std::vector<float> a = dsptest::Noise(300, 10);
  const std::vector<float> b = dsptest::Noise(300, 11);
  for (size_t n = 0; n < a.size(); ++n)
  {
    float l = a[n], r = b[n];
    // The outputs alias the inputs, so the filter must read both inputs before writing either
    // output.
    inPlace.Process2(l, r, l, r);
    float cl, cr;
    copies.Process2(a[n], b[n], cl, cr);
    ASSERT_EQ(Bits(cl), Bits(l));
    ASSERT_EQ(Bits(cr), Bits(r));
  }
}

TYPED_TEST(BiquadTest, GuardsKeepEveryDesignFiniteAndStable)
{
  // Host rates too low for the plug-in's frequencies, and arguments that are plain wrong.
  const DesignArgs cases[] = {
      {8000.0f, 0.5f, 4500.0f},     {8000.0f, 0.7071f, 8000.0f}, {11025.0f, 0.5f, 8000.0f},
      {11025.0f, 0.7071f, 4500.0f}, {8000.0f, 0.7071f, 4000.0f}, {0.0f, 0.7071f, 4500.0f},
      {-48000.0f, 0.5f, 4500.0f},   {kNaN, 0.5f, 4500.0f},       {kInf, 0.5f, 4500.0f},
      {1e-40f, 0.5f, 4500.0f},      {44100.0f, 0.0f, 4500.0f},   {44100.0f, -0.7071f, 4500.0f},
      {44100.0f, kNaN, 4500.0f},    {44100.0f, kInf, 4500.0f},   {44100.0f, 0.5f, 0.0f},
      {44100.0f, 0.7071f, -4500.0f}, {44100.0f, 0.5f, kNaN},     {44100.0f, 0.5f, kInf},
  };
  const std::vector<float> noise = dsptest::Noise(1 << 17, 12);
  for (const DesignArgs& a : cases)
  {
    SCOPED_TRACE(::testing::Message() << a.rate << " Hz, Q " << a.Q << ", " << a.freq << " Hz");
    TypeParam f{};
    // Whatever the arguments, each design value must be finite and the poles must stay inside
    // radius 0.9999.
    f.ResetFilter(a.rate, a.Q, a.freq);
    const BiquadDesign d = f.GetDesign();
    for (float c : {d.a0, d.a1, d.a2, d.b0, d.b1, d.b2, d.w0, d.alpha, d.cosW0})
      ASSERT_TRUE(std::isfinite(c));
    EXPECT_LT(MaxPoleRadius(f), 0.9999);

    float peak = 0.0f;
    float outL, outR;
    for (float x : noise)
    {
      f.Process2(x, -x, outL, outR);
      ASSERT_TRUE(std::isfinite(outL) && std::isfinite(outR));
      peak = std::max(peak, std::fabs(outL));
    }
    // Stable: once the input stops, the output dies away.
    for (int n = 0; n < 40000; ++n)
      f.Process2(0.0f, 0.0f, outL, outR);
    // After 40000 zero samples the output must be below 1e-6 of the peak seen, or of 1 when the
    // peak was smaller.
    EXPECT_LT(std::fabs(outL), 1e-6f * std::max(peak, 1.0f));
    EXPECT_LT(std::fabs(outR), 1e-6f * std::max(peak, 1.0f));
  }
}

TYPED_TEST(BiquadTest, FrequencyAtOrAboveNyquistIsDesignedAt049OfTheRate)
{
  struct Case
  {
    float rate;
    float freq;
  };
  // Each frequency is at or above half the rate; at 8000 Hz, for example, the design must equal
  // the one for 0.49 x 8000 = 3920 Hz, compared through the bits of w0, b0 and b1.
  for (const Case c : {Case{8000.0f, 4000.0f}, Case{8000.0f, 4500.0f}, Case{8000.0f, 8000.0f},
                       Case{11025.0f, 5512.5f}, Case{11025.0f, 8000.0f}, Case{16000.0f, 8000.0f}})
  {
    SCOPED_TRACE(::testing::Message() << c.rate << " Hz rate, " << c.freq << " Hz");
    TypeParam clamped{}, atLimit{};
    clamped.SetFilter(c.rate, 0.7071f, c.freq);
    atLimit.SetFilter(c.rate, 0.7071f, 0.49f * c.rate);
    EXPECT_EQ(Bits(atLimit.GetDesign().w0), Bits(clamped.GetDesign().w0));
    EXPECT_EQ(Bits(atLimit.GetDesign().b0), Bits(clamped.GetDesign().b0));
    EXPECT_EQ(Bits(atLimit.GetDesign().b1), Bits(clamped.GetDesign().b1));
  }
}

TYPED_TEST(BiquadTest, GuardsLeaveThePlugInsRangeUntouched)
{
  // Within the plug-in's range the design runs on the arguments exactly as passed:
  // w0 = (freq x 6.28318) / rate and alpha = sin w0 / (Q + Q).
  for (const float rate : {44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f})
    for (const float freq : {2000.0f, 4500.0f, 8000.0f})
      for (const float Q : {0.5f, 0.7071f})
      {
        TypeParam f{};
        f.SetFilter(rate, Q, freq);
        // Recomputed with the same float steps and constant: 4500 x 6.28318 / 44100 = 0.6411408,
        // the value pinned further down.
        const float w0 = (freq * 6.28318f) / rate;
        ASSERT_EQ(Bits(w0), Bits(f.GetDesign().w0)) << rate << " Hz, " << freq << " Hz";
        ASSERT_EQ(Bits(sinf(w0) / (Q + Q)), Bits(f.GetDesign().alpha)) << rate << " Hz, Q " << Q;
      }
}

TYPED_TEST(BiquadTest, GainAtTheDesignFrequencyIsSetByQ)
{
  struct Case
  {
    float Q;
    double expectedDb;
  };
  // At the design frequency Q 0.5 gives a magnitude of 0.5 (-6.0206 dB) and Q 0.7071 about 1/sqrt
  // 2 (-3.0103 dB), for both filter types.
  for (const Case c : {Case{0.5f, -6.0206}, Case{0.7071f, -3.0103}})
  {
    for (const float freq : {2000.0f, 4500.0f, 8000.0f})
    {
      TypeParam f{};
      f.ResetFilter(48000.0f, c.Q, freq);
      const std::vector<float> ir = ImpulseResponse(f, 4096);
      EXPECT_NEAR(c.expectedDb, dsptest::ToDb(dsptest::MagnitudeAt(ir, freq, 48000.0)), 0.01)
          << "Q " << c.Q << ", " << freq << " Hz";
    }
  }
}

// Expects value to match a decimal given to the digits printed: within half a unit of the
// last digit, plus one float rounding.
void ExpectMatchesDecimal(float value, const char* decimal, const char* what)
{
  const std::string text(decimal);
  const size_t point = text.find('.');
  const int places = static_cast<int>(text.size() - point - 1);
  const double expected = std::strtod(decimal, nullptr);
  // The decimal must contain a point; for "0.6411408" that is 7 places and a tolerance of 0.5e-7 +
  // 0.6411408 x 2^-24, about 8.8e-8.
  const double tolerance = 0.5 * std::pow(10.0, -places) + std::fabs(expected) * 0x1p-24;
  EXPECT_NEAR(expected, value, tolerance) << what;
}

TEST(BiquadDesign, ValuesAt44100Hz4500HzQ07071)
{
  LowpassFilter2 lp{};
  HighpassFilter2 hp{};
  lp.SetFilter(44100.0f, 0.7071f, 4500.0f);
  hp.SetFilter(44100.0f, 0.7071f, 4500.0f);
  // The literal 0.7071f rounds to the float 0.70709997, and the values below are computed from
  // that Q.
  EXPECT_EQ(0.70709997f, 0.7071f);
  ExpectMatchesDecimal(lp.GetDesign().w0, "0.6411408", "w0");
  ExpectMatchesDecimal(lp.GetDesign().alpha, "0.4229318", "alpha");
  // Traced: alpha = sin 0.6411408 / (Q + Q) = 0.5981101 / 1.4142 = 0.4229318, a0 = 1 + alpha =
  // 1.422932, a1 = -2 x 0.801414 / a0 = -1.126426, a2 = (1 - alpha) / a0 = 0.4055488; a0 itself is
  // stored unnormalised.
  ExpectMatchesDecimal(lp.GetDesign().cosW0, "0.801414", "cos w0");
  ExpectMatchesDecimal(lp.GetDesign().a0, "1.422932", "a0");
  ExpectMatchesDecimal(lp.GetDesign().a1, "-1.126426", "a1");
  ExpectMatchesDecimal(lp.GetDesign().a2, "0.4055488", "a2");
  // Low-pass b0 = (1 - cos w0) / 2 / a0 = 0.099293 / 1.422932 = 0.0697806 with b1 twice that;
  // high-pass b0 = (1 + cos w0) / 2 / a0 = 0.6329938 with b1 = -2 b0.
  ExpectMatchesDecimal(lp.GetDesign().b0, "0.0697806", "low-pass b0");
  ExpectMatchesDecimal(lp.GetDesign().b1, "0.1395612", "low-pass b1");
  ExpectMatchesDecimal(hp.GetDesign().b0, "0.6329938", "high-pass b0");
  ExpectMatchesDecimal(hp.GetDesign().b1, "-1.265988", "high-pass b1");
}

TEST(BiquadDesign, ValuesAt44100Hz4500HzQ05)
{
  LowpassFilter2 lp{};
  HighpassFilter2 hp{};
  lp.SetFilter(44100.0f, 0.5f, 4500.0f);
  hp.SetFilter(44100.0f, 0.5f, 4500.0f);
  // With Q 0.5, alpha is sin w0 / 1 = 0.5981101 and a0 = 1 + alpha.
  ExpectMatchesDecimal(lp.GetDesign().alpha, "0.5981101", "alpha");
  ExpectMatchesDecimal(lp.GetDesign().a0, "1.59811", "a0");
  ExpectMatchesDecimal(lp.GetDesign().a1, "-1.002952", "a1");
  ExpectMatchesDecimal(lp.GetDesign().a2, "0.2514783", "a2");
  ExpectMatchesDecimal(lp.GetDesign().b0, "0.06213153", "low-pass b0");
  ExpectMatchesDecimal(lp.GetDesign().b1, "0.1242631", "low-pass b1");
  ExpectMatchesDecimal(hp.GetDesign().b0, "0.5636076", "high-pass b0");
  ExpectMatchesDecimal(hp.GetDesign().b1, "-1.127215", "high-pass b1");
}

TEST(BiquadDesign, LowAndHighPassShareEverythingButTheFeedForward)
{
  for (const DesignArgs& a : kDesignArgs)
  {
    SCOPED_TRACE(::testing::Message() << a.rate << " Hz, Q " << a.Q << ", " << a.freq << " Hz");
    LowpassFilter2 lp{};
    HighpassFilter2 hp{};
    lp.SetFilter(a.rate, a.Q, a.freq);
    // The low-pass goes through SetFilter and the high-pass through ResetFilter, so the shared
    // design must also come out the same along both calls.
    hp.ResetFilter(a.rate, a.Q, a.freq);
    EXPECT_EQ(Bits(lp.GetDesign().a0), Bits(hp.GetDesign().a0));
    EXPECT_EQ(Bits(lp.GetDesign().a1), Bits(hp.GetDesign().a1));
    EXPECT_EQ(Bits(lp.GetDesign().a2), Bits(hp.GetDesign().a2));
    EXPECT_EQ(Bits(lp.GetDesign().w0), Bits(hp.GetDesign().w0));
    EXPECT_EQ(Bits(lp.GetDesign().alpha), Bits(hp.GetDesign().alpha));
    EXPECT_EQ(Bits(lp.GetDesign().cosW0), Bits(hp.GetDesign().cosW0));
    // Only the feed-forward part differs; b1 is positive for the low-pass and negative for the
    // high-pass.
    EXPECT_NE(Bits(lp.GetDesign().b1), Bits(hp.GetDesign().b1));
  }
}

TEST(BiquadDesign, LowPassPassesDcAndHighPassPassesNyquist)
{
  LowpassFilter2 lp{};
  HighpassFilter2 hp{};
  lp.ResetFilter(48000.0f, 0.7071f, 4500.0f);
  hp.ResetFilter(48000.0f, 0.7071f, 4500.0f);
  const std::vector<float> lpIr = ImpulseResponse(lp, 4096);
  const std::vector<float> hpIr = ImpulseResponse(hp, 4096);
  // Magnitude 1 at DC and 0 at 24000 Hz, the Nyquist frequency of 48000 Hz; the reverse for the
  // high-pass.
  EXPECT_NEAR(1.0, dsptest::MagnitudeAt(lpIr, 0.0, 48000.0), 1e-5);
  EXPECT_NEAR(0.0, dsptest::MagnitudeAt(lpIr, 24000.0, 48000.0), 1e-5);
  EXPECT_NEAR(0.0, dsptest::MagnitudeAt(hpIr, 0.0, 48000.0), 1e-5);
  EXPECT_NEAR(1.0, dsptest::MagnitudeAt(hpIr, 24000.0, 48000.0), 1e-5);
}

// The plug-in's IIR band split: low band plus high band (the high-pass fed the negated
// input, and at 24 dB/oct the second stage fed the negated first-stage output) must be an
// allpass of the input, so splitting and summing colours nothing.
struct SplitCase
{
  int slopeDbPerOct;
  float freq;
};

// Lets gtest print a case readably in failure messages.
void PrintTo(const SplitCase& c, std::ostream* os)
{
  *os << c.slopeDbPerOct << " dB/oct at " << c.freq << " Hz";
}

class IirBandSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(IirBandSplit, LowPlusHighIsFlatFrom20HzTo20kHz)
{
  const SplitCase c = GetParam();
  const float rate = 48000.0f;
  // 12 dB/oct uses one stage at Q 0.5; 24 dB/oct cascades two stages at Q 0.7071.
  const float Q = c.slopeDbPerOct == 12 ? 0.5f : 0.7071f;
  LowpassFilter2 lp1{}, lp2{};
  HighpassFilter2 hp1{}, hp2{};
  for (LowpassFilter2* f : {&lp1, &lp2})
    f->ResetFilter(rate, Q, c.freq);
  for (HighpassFilter2* f : {&hp1, &hp2})
    f->ResetFilter(rate, Q, c.freq);

  std::vector<float> sum(8192);
  for (size_t n = 0; n < sum.size(); ++n)
  {
    const float x = n == 0 ? 1.0f : 0.0f;
    float low, high;
    lp1.Process(x, low);
    // By linearity the sum is LP - HP at 12 dB/oct, while at 24 the two negations cancel and the
    // sum is LP LP + HP HP.
    hp1.Process(-x, high);
    if (c.slopeDbPerOct == 24)
    {
      lp2.Process(low, low);
      hp2.Process(-high, high);
    }
    sum[n] = low + high;
  }
  // Each of 120 log-spaced frequencies from 20 Hz to 20 kHz must be within 0.01 dB of unity gain.
  for (const double f : dsptest::LogFrequencies(20.0, 20000.0, 120))
    ASSERT_NEAR(0.0, dsptest::ToDb(dsptest::MagnitudeAt(sum, f, rate)), 0.01) << f << " Hz";
}

INSTANTIATE_TEST_SUITE_P(SlopesAndFrequencies, IirBandSplit,
                         ::testing::Values(SplitCase{12, 2000.0f}, SplitCase{12, 4500.0f},
                                           SplitCase{12, 8000.0f}, SplitCase{24, 2000.0f},
                                           SplitCase{24, 4500.0f}, SplitCase{24, 8000.0f}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                           // Builds names such as 24dB_4500Hz; the int cast drops any fraction,
                           // and the names must stay distinct across cases.
                           return std::to_string(info.param.slopeDbPerOct) + "dB_" +
                                  std::to_string(static_cast<int>(info.param.freq)) + "Hz";
                         });

} // namespace
