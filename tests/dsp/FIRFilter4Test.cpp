/*
 * Checks FIRFilter4, a symmetric high-pass FIR with four channel delay lines, against its design
 * rules and its processing. SetUpFilter(M, fc, rate) designs 2M + 1 taps and sizes each line to 4M
 * + 2 samples, SetFilterFreq redesigns only the taps, and ClearAudioBuffers zeroes the lines.
 * Process1, Process2 and Process4 each take one sample for each channel they feed and return that
 * channel's filtered output. Outputs are compared bit for bit with hand-computed sums, with
 * single-channel runs and with a second filter. The last test pairs the filter with FIRDelayComp4
 * to check the low band made by subtracting the high band from the input delayed by M.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/DspTestHelpers.h"
#include "dsp/FIRDelayComp4.h"
#include "dsp/FIRFilter4.h"

using dsptest::Bits;
using namespace hushkite::dsp;

namespace
{

// NaN and infinity are fed in as rates and cutoffs to exercise the fallbacks tested below.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Vectors are compared through their Bits values rather than as floats, so equal-looking taps or
// outputs must match exactly.
std::vector<uint32_t> AllBits(const std::vector<float>& values)
{
  std::vector<uint32_t> bits;
  for (float v : values)
    bits.push_back(Bits(v));
  return bits;
}

bool AllFinite(const std::vector<float>& values)
{
  for (float v : values)
    if (!std::isfinite(v))
      return false;
  return true;
}

// Sums in double so that rounding in the sum stays well under the 2e-6 tolerance of the zero-DC
// checks; a high-pass design's taps add up to its gain at 0 Hz.
double TapSum(const std::vector<float>& taps)
{
  double sum = 0.0;
  for (float h : taps)
    sum += h;
  return sum;
}

// The plug-in's set-ups: M by sample-rate band, cutoff from the "Freq" range.
struct FirCase
{
  // Half-length: the design has 2M + 1 taps and a latency of M samples.
  int M;
  float rate;
  float fc;
};

// M doubles with each rate band (30, 60, 120), so the window spans about the same time in each
// band: 30 / 44100 and 120 / 176400 are both about 0.68 ms.
const FirCase kPlugInSetUps[] = {
    {30, 44100.0f, 2000.0f},   {30, 44100.0f, 4500.0f},   {30, 48000.0f, 8000.0f},
    {60, 88200.0f, 2000.0f},   {60, 96000.0f, 4500.0f},   {60, 88200.0f, 8000.0f},
    {120, 176400.0f, 2000.0f}, {120, 192000.0f, 4500.0f}, {120, 192000.0f, 8000.0f},
};

TEST(FIRFilter4, NewFilterIsHalfLength10DesignedFor4000HzAt44100Hz)
{
  FIRFilter4 f;
  // A default filter has M = 10, so 21 taps and order 20; the write position starts at 2M = 20 and
  // each line holds 4M + 2 = 42 samples.
  EXPECT_EQ(10, f.GetLatency());
  EXPECT_EQ(10, f.GetLatency());
  EXPECT_EQ(21, f.GetNumTaps());
  EXPECT_EQ(20, f.GetOrder());
  EXPECT_EQ(20, f.GetWritePos());
  EXPECT_EQ(44100.0f, f.GetSampleRate());
  EXPECT_EQ(21u, f.GetCoefficients().size());
  for (const std::vector<float>* line : {&f.GetBuffer(1), &f.GetBuffer(2), &f.GetBuffer(3), &f.GetBuffer(4)})
    EXPECT_EQ(std::vector<float>(42, 0.0f), *line);

  FIRFilter4 designed;
  designed.SetUpFilter(10, 4000.0f, 44100.0f);
  // The default taps must equal, bit for bit, an explicit design at M 10, 4000 Hz and 44100 Hz.
  EXPECT_EQ(AllBits(designed.GetCoefficients()), AllBits(f.GetCoefficients()));
}

TEST(FIRFilter4, BesselIsTheTenTermSeries)
{
  FIRFilter4 f;
  // At 0 the series is exactly 1, its first term.
  EXPECT_EQ(Bits(1.0f), Bits(f.Bessel(0.0f)));
  // beta at 2000, 4500 and 8000 Hz: ((fc x 1.5) / 2000) x 3.14159.
  EXPECT_NEAR(21.09, f.Bessel(1.5f * 3.14159f), 0.005);
  EXPECT_NEAR(4963.0, f.Bessel(3.375f * 3.14159f), 0.5);
  // Well short of I0 (14.2 million) because the series stops after ten terms.
  EXPECT_NEAR(8.18e6, f.Bessel(6.0f * 3.14159f), 0.005e6);
  // The series must give the same result for x and -x.
  EXPECT_EQ(Bits(f.Bessel(4.0f)), Bits(f.Bessel(-4.0f)));
}

TEST(FIRFilter4, CentreTapAtHalfLength30For4500HzAt44100Hz)
{
  FIRFilter4 f;
  f.SetUpFilter(30, 4500.0f, 44100.0f);
  // The ideal high-pass centre tap is 1 - 2 x 4500 / 44100 = 1 - 0.204 = 0.796.
  EXPECT_NEAR(0.796, f.GetCoefficients()[30], 0.0005);
}

TEST(FIRFilter4, DesignIsALinearPhaseHighPassSplittingAtTheCutoff)
{
  for (const FirCase& s : kPlugInSetUps)
  {
    SCOPED_TRACE(::testing::Message() << "M " << s.M << ", " << s.rate << " Hz, fc " << s.fc);
    FIRFilter4 f;
    f.SetUpFilter(s.M, s.fc, s.rate);
    const std::vector<float>& h = f.GetCoefficients();
    ASSERT_EQ(static_cast<size_t>(2 * s.M + 1), h.size());
    // Linear phase: tap i equals its mirror, tap 2M - i, to within 2e-7.
    for (int i = 0; i < s.M; ++i)
      ASSERT_NEAR(h[i], h[2 * s.M - i], 2e-7) << "tap " << i;
    // For M 30, 44100 Hz and 2000 Hz the centre tap is 1 - 4000 / 44100 = 0.909.
    EXPECT_NEAR(1.0 - 2.0 * s.fc / s.rate, h[s.M], 0.002);
    EXPECT_NEAR(0.0, TapSum(h), 2e-6); // nothing at DC
    // Unit gain at Nyquist and half amplitude at the cutoff, where the split between the two bands
    // crosses over.
    EXPECT_NEAR(1.0, dsptest::MagnitudeAt(h, s.rate / 2.0, s.rate), 0.001);
    EXPECT_NEAR(0.5, dsptest::MagnitudeAt(h, s.fc, s.rate), 0.003);
  }
}

// Runs samples through channel 1 and returns the outputs.
std::vector<float> Run1(FIRFilter4& f, const std::vector<float>& in)
{
  std::vector<float> out(in.size());
  for (size_t n = 0; n < in.size(); ++n)
    f.Process1(in[n], out[n]);
  return out;
}

std::vector<float> Impulse(size_t length)
{
  std::vector<float> x(length, 0.0f);
  x[0] = 1.0f;
  return x;
}

TEST(FIRFilter4, ImpulseResponseIsTheFirstHalfOfTheTapsMirrored)
{
  for (const int M : {1, 30, 120})
  {
    SCOPED_TRACE(::testing::Message() << "M " << M);
    FIRFilter4 f;
    f.SetUpFilter(M, 4500.0f, 44100.0f);
    // The response is h[0] .. h[M], then the same taps backwards.
    const std::vector<float> taps = f.GetCoefficients();

    // 6M + 3 samples holds the whole 2M + 1-sample response plus a long silent tail: for M 30 that
    // is 183 samples, of which only 0 to 60 may be non-zero.
    const std::vector<float> out = Run1(f, Impulse(6 * M + 3));
    for (int n = 0; n <= 2 * M; ++n)
      ASSERT_EQ(Bits(taps[n <= M ? n : 2 * M - n]), Bits(out[n])) << "sample " << n;
    for (int n = 2 * M + 1; n < 6 * M + 3; ++n)
      ASSERT_EQ(0.0f, out[n]) << "sample " << n;
  }
}

TEST(FIRFilter4, ConstantInputGivesZeroOnceTheWindowIsFull)
{
  for (const FirCase& s : kPlugInSetUps)
  {
    SCOPED_TRACE(::testing::Message() << "M " << s.M << ", " << s.rate << " Hz, fc " << s.fc);
    FIRFilter4 f;
    f.SetUpFilter(s.M, s.fc, s.rate);
    f.ClearAudioBuffers();
    const std::vector<float> out = Run1(f, std::vector<float>(10 * s.M, 0.75f));
    // From cleared lines the constant input is a step. At n = M the window holds h[0..M], which
    // sums to h[M] / 2 because the taps are symmetric and add up to 0. So out[M] is 0.75 x h[M] /
    // 2, about 0.25 for 8000 Hz at 48000 Hz.
    EXPECT_GT(std::fabs(out[s.M]), 0.1f); // the step's edge does come through, M late
    // From 2M on, all 2M + 1 taps see 0.75, and because the taps add up to zero the output is near
    // zero.
    for (size_t n = 2 * s.M; n < out.size(); ++n)
      ASSERT_NEAR(0.0f, out[n], 2e-6f) << "sample " << n;
  }
}

// The write position counts down, and each sample is stored both at that position and 21 (the tap
// count) above it, so a 21-sample window can be read from the position without wrapping.
TEST(FIRFilter4, WritesEachSampleTwiceWalkingDownFromTheTop)
{
  FIRFilter4 f;
  float out;
  f.Process1(7.0f, out);
  // The first sample moves the position from 20 to 19 and is written at 19 and at 40.
  EXPECT_EQ(19, f.GetWritePos());
  std::vector<float> expected(42, 0.0f);
  expected[19] = 7.0f;
  expected[40] = 7.0f;
  EXPECT_EQ(expected, f.GetBuffer(1));

  for (int n = 0; n < 19; ++n)
    f.Process1(0.0f, out);
  // After 19 more samples the position reaches 0; the next call wraps it back to 2M = 20 and
  // writes at 20 and 41.
  EXPECT_EQ(0, f.GetWritePos());
  f.Process1(-5.0f, out);
  EXPECT_EQ(20, f.GetWritePos());
  EXPECT_EQ(-5.0f, f.GetBuffer(1)[20]);
  EXPECT_EQ(-5.0f, f.GetBuffer(1)[41]);
}

TEST(FIRFilter4, OutputIsTheFoldedSumOverTheInputHistoryBitForBit)
{
  // With x[k] the input k samples ago: the sum over i < M, in increasing i, of
  // h[i] x (x[i] + x[2M - i]), plus h[M] x x[M] last.
  const int M = 30;
  FIRFilter4 f;
  f.SetUpFilter(M, 4500.0f, 44100.0f);
  f.ClearAudioBuffers();
  const std::vector<float>& h = f.GetCoefficients();
  const std::vector<float> in = dsptest::Noise(500, 19);
  for (size_t n = 0; n < in.size(); ++n)
  {
    float out;
    f.Process1(in[n], out);
    // ago(k) is the input k samples back, taken as zero before the first sample because the lines
    // were cleared.
    const auto ago = [&](int k) { return k <= static_cast<int>(n) ? in[n - k] : 0.0f; };
    float acc = 0.0f;
    // The floats are added in the same order the test expects of the filter; a different order
    // would change the last bits and fail the exact compare.
    for (int i = 0; i < M; ++i)
      acc += h[i] * (ago(i) + ago(2 * M - i));
    ASSERT_EQ(Bits(acc + h[M] * ago(M)), Bits(out)) << "sample " << n;
  }
}

TEST(FIRFilter4, MultiChannelCallsMatchProcess1ChannelForChannel)
{
  const std::vector<std::vector<float>> in = {dsptest::Noise(1000, 20), dsptest::Noise(1000, 21),
                                              dsptest::Noise(1000, 22), dsptest::Noise(1000, 23)};
  // Each single filter feeds one channel through Process1 and is the reference for the same
  // channel of Process2 and Process4.
  FIRFilter4 singles[4];
  FIRFilter4 two, four;
  for (FIRFilter4& f : singles)
    f.SetUpFilter(60, 4500.0f, 96000.0f);
  two.SetUpFilter(60, 4500.0f, 96000.0f);
  four.SetUpFilter(60, 4500.0f, 96000.0f);

  for (size_t n = 0; n < 1000; ++n)
  {
    float s[4], t[2], q[4];
    for (int c = 0; c < 4; ++c)
      singles[c].Process1(in[c][n], s[c]);
    two.Process2(in[0][n], in[1][n], t[0], t[1]);
    four.Process4(in[0][n], in[1][n], in[2][n], in[3][n], q[0], q[1], q[2], q[3]);
    for (int c = 0; c < 2; ++c)
      ASSERT_EQ(Bits(s[c]), Bits(t[c])) << "Process2 channel " << c + 1 << ", sample " << n;
    for (int c = 0; c < 4; ++c)
      ASSERT_EQ(Bits(s[c]), Bits(q[c])) << "Process4 channel " << c + 1 << ", sample " << n;
  }
}

TEST(FIRFilter4, CallsLeaveTheLinesTheyDoNotFeed)
{
  FIRFilter4 f;
  f.SetUpFilter(30, 4500.0f, 44100.0f);
  const std::vector<float> noise = dsptest::Noise(200, 24);
  float o1, o2, o3, o4;
  for (float x : noise)
    f.Process4(x, -x, 0.5f * x, x * x, o1, o2, o3, o4);

  const std::vector<float> line2 = f.GetBuffer(2);
  const std::vector<float> line3 = f.GetBuffer(3);
  const std::vector<float> line4 = f.GetBuffer(4);
  for (int n = 0; n < 10; ++n)
    f.Process1(1.0f, o1);
  EXPECT_EQ(AllBits(line2), AllBits(f.GetBuffer(2)));
  for (int n = 0; n < 10; ++n)
    f.Process2(1.0f, 1.0f, o1, o2);
  EXPECT_EQ(AllBits(line3), AllBits(f.GetBuffer(3)));
  EXPECT_EQ(AllBits(line4), AllBits(f.GetBuffer(4)));
}

TEST(FIRFilter4, RedesignKeepsTheHistoryAndAppliesFromTheNextSample)
{
  const std::vector<float> noise = dsptest::Noise(300, 25);
  FIRFilter4 redesigned, reference;
  // Same M and rate but a different cutoff; both filters see the same noise, so their histories
  // and write positions match.
  redesigned.SetUpFilter(30, 2000.0f, 44100.0f);
  reference.SetUpFilter(30, 8000.0f, 44100.0f);
  Run1(redesigned, noise);
  Run1(reference, noise);
  const std::vector<float> history = redesigned.GetBuffer(1);
  const int writePos = redesigned.GetWritePos();

  // SetFilterFreq redesigns at the stored M and rate: the taps equal an 8000 Hz design, and the
  // lines and write position stay as they were.
  redesigned.SetFilterFreq(8000.0f);
  EXPECT_EQ(AllBits(history), AllBits(redesigned.GetBuffer(1)));
  EXPECT_EQ(writePos, redesigned.GetWritePos());
  EXPECT_EQ(AllBits(reference.GetCoefficients()), AllBits(redesigned.GetCoefficients()));

  const std::vector<float> more = dsptest::Noise(100, 26);
  // With equal history, position and taps, the next 100 outputs agree bit for bit, so the new taps
  // apply from the very next sample.
  EXPECT_EQ(AllBits(Run1(reference, more)), AllBits(Run1(redesigned, more)));
}

TEST(FIRFilter4, ClearAudioBuffersZeroesTheLinesOnly)
{
  FIRFilter4 f;
  f.SetUpFilter(30, 4500.0f, 44100.0f);
  float o1, o2, o3, o4;
  for (float x : dsptest::Noise(45, 27))
    f.Process4(x, x, x, x, o1, o2, o3, o4);
  const std::vector<float> taps = f.GetCoefficients();
  const int writePos = f.GetWritePos();

  f.ClearAudioBuffers();
  for (const std::vector<float>* line : {&f.GetBuffer(1), &f.GetBuffer(2), &f.GetBuffer(3), &f.GetBuffer(4)})
    EXPECT_EQ(std::vector<float>(122, 0.0f), *line);
  EXPECT_EQ(writePos, f.GetWritePos());
  EXPECT_EQ(AllBits(taps), AllBits(f.GetCoefficients()));
}

TEST(FIRFilter4, SetUpFilterResizesInPlaceAndRestartsTheWritePosition)
{
  struct Case
  {
    int fromM;
    int toM;
  };
  // The cases cover the same size, growing, and shrinking from both larger sizes.
  for (const Case c : {Case{30, 30}, Case{30, 60}, Case{120, 60}, Case{60, 30}})
  {
    SCOPED_TRACE(::testing::Message() << "M " << c.fromM << " to " << c.toM);
    FIRFilter4 f;
    f.SetUpFilter(c.fromM, 4500.0f, 44100.0f);
    float o1, o2, o3, o4;
    const std::vector<float> noise = dsptest::Noise(static_cast<size_t>(5 * c.fromM), 28);
    for (float x : noise)
      f.Process4(x, -x, 0.5f * x, x * x, o1, o2, o3, o4);
    const std::vector<std::vector<float>> before = {f.GetBuffer(1), f.GetBuffer(2), f.GetBuffer(3), f.GetBuffer(4)};

    f.SetUpFilter(c.toM, 4500.0f, 44100.0f);
    // The new line length is 4 toM + 2, for example 242 for M 60.
    const size_t length = static_cast<size_t>(4 * c.toM + 2);
    EXPECT_EQ(2 * c.toM, f.GetWritePos());
    EXPECT_EQ(2 * c.toM + 1, f.GetNumTaps());
    EXPECT_EQ(2 * c.toM, f.GetOrder());
    EXPECT_EQ(c.toM, f.GetLatency());
    EXPECT_EQ(static_cast<size_t>(2 * c.toM + 1), f.GetCoefficients().size());
    const std::vector<float>* lines[] = {&f.GetBuffer(1), &f.GetBuffer(2), &f.GetBuffer(3), &f.GetBuffer(4)};
    for (int k = 0; k < 4; ++k)
    {
      const std::vector<float>& line = *lines[k];
      ASSERT_EQ(length, line.size()) << "line " << k + 1;
      for (size_t i = 0; i < length; ++i)
      {
        // Resizing keeps old samples index for index up to the new length and zero-fills any new
        // part: going from 120 to 60 keeps indices 0 to 241 of the 482.
        const float kept = i < before[k].size() ? before[k][i] : 0.0f;
        ASSERT_EQ(Bits(kept), Bits(line[i])) << "line " << k + 1 << ", index " << i;
      }
    }
  }
}

TEST(FIRFilter4, HalfLengthBelow1IsRaisedTo1)
{
  // Zero and negative values act as M = 1: 3 taps, 6-sample lines, and an impulse response of h0,
  // h1, h0, then zeros.
  for (const int M : {0, -1, -1000})
  {
    SCOPED_TRACE(::testing::Message() << "M " << M);
    FIRFilter4 f;
    f.SetUpFilter(M, 4500.0f, 44100.0f);
    EXPECT_EQ(1, f.GetLatency());
    EXPECT_EQ(3, f.GetNumTaps());
    EXPECT_EQ(6u, f.GetBuffer(1).size());
    EXPECT_TRUE(AllFinite(f.GetCoefficients()));
    const std::vector<float> out = Run1(f, Impulse(6));
    EXPECT_EQ(Bits(f.GetCoefficients()[0]), Bits(out[0]));
    EXPECT_EQ(Bits(f.GetCoefficients()[1]), Bits(out[1]));
    EXPECT_EQ(Bits(f.GetCoefficients()[0]), Bits(out[2]));
    EXPECT_EQ(0.0f, out[3]);
  }
}

TEST(FIRFilter4, UnusableRateKeepsThePreviousOne)
{
  // Zero, negative, NaN, infinite and subnormal rates each leave 96000 Hz in place, while M still
  // changes to 30; the taps must equal a 96000 Hz design at M 30.
  for (const float rate : {0.0f, -44100.0f, kNaN, kInf, 1e-40f})
  {
    SCOPED_TRACE(::testing::Message() << rate << " Hz");
    FIRFilter4 f, reference;
    f.SetUpFilter(60, 4500.0f, 96000.0f);
    f.SetUpFilter(30, 4500.0f, rate);
    reference.SetUpFilter(30, 4500.0f, 96000.0f);
    EXPECT_EQ(96000.0f, f.GetSampleRate());
    EXPECT_EQ(AllBits(reference.GetCoefficients()), AllBits(f.GetCoefficients()));
  }
}

TEST(FIRFilter4, CutoffOutOfRangeStillGivesAFiniteHighPass)
{
  // The cutoffs tried are at or above Nyquist, infinite, on a very high rate, zero, negative and
  // NaN; each must still give finite taps summing to zero and finite output on noise.
  const FirCase cases[] = {
      {30, 44100.0f, 22050.0f}, {30, 44100.0f, 30000.0f}, {30, 8000.0f, 4500.0f},
      {30, 11025.0f, 8000.0f},  {30, 44100.0f, kInf},     {120, 1e7f, 4e6f},
      {30, 44100.0f, 0.0f},     {30, 44100.0f, -4500.0f}, {30, 44100.0f, kNaN},
  };
  for (const FirCase& s : cases)
  {
    SCOPED_TRACE(::testing::Message() << "M " << s.M << ", " << s.rate << " Hz, fc " << s.fc);
    FIRFilter4 f;
    f.SetUpFilter(s.M, s.fc, s.rate);
    ASSERT_TRUE(AllFinite(f.GetCoefficients()));
    EXPECT_NEAR(0.0, TapSum(f.GetCoefficients()), 2e-6);
    const std::vector<float> out = Run1(f, dsptest::Noise(2000, 29));
    EXPECT_TRUE(AllFinite(out));
  }
}

TEST(FIRFilter4, CutoffAtOrAboveNyquistIsDesignedAt049OfTheRate)
{
  // Any cutoff at or above half the rate must give, bit for bit, the taps of a 0.49 x 44100 =
  // 21609 Hz design.
  for (const float fc : {22050.0f, 30000.0f, kInf})
  {
    FIRFilter4 clamped, atLimit;
    clamped.SetUpFilter(30, fc, 44100.0f);
    atLimit.SetUpFilter(30, 0.49f * 44100.0f, 44100.0f);
    EXPECT_EQ(AllBits(atLimit.GetCoefficients()), AllBits(clamped.GetCoefficients())) << fc << " Hz";
  }
}

// The plug-in's linear-phase split: the inputs delayed by M, the FIR gives the high band,
// and the low band is the delayed input minus it.
TEST(FIRFilter4, LowBandFromTheDelayedInputAndHighBandGiveBackTheDelayedInput)
{
  // FIRDelayComp4 delays by M, so the delayed input is 1 only at n = M. The low band is defined as
  // that minus the high band, so their sum gives it back within float rounding.
  for (const FirCase& s : kPlugInSetUps)
  {
    SCOPED_TRACE(::testing::Message() << "M " << s.M << ", " << s.rate << " Hz, fc " << s.fc);
    FIRFilter4 fir;
    FIRDelayComp4 delay;
    fir.SetUpFilter(s.M, s.fc, s.rate);
    delay.SetUpDelay(s.M);
    fir.ClearAudioBuffers();

    // 8M samples is enough to hold the 2M + 1-sample response.
    std::vector<float> lowIr(8 * s.M), highIr(8 * s.M);
    for (size_t n = 0; n < lowIr.size(); ++n)
    {
      const float x = n == 0 ? 1.0f : 0.0f;
      float d1, d2, d3, d4, h1, h2, h3, h4;
      delay.Process4(x, x, x, x, d1, d2, d3, d4);
      fir.Process4(x, x, x, x, h1, h2, h3, h4);
      lowIr[n] = d1 - h1;
      highIr[n] = h1;
      const float delayed = n == static_cast<size_t>(s.M) ? 1.0f : 0.0f;
      ASSERT_NEAR(delayed, lowIr[n] + highIr[n], 1e-7f) << "sample " << n;
    }
    // The low band is linear phase around the same M as the high band, passes DC and
    // stops near Nyquist.
    for (int i = 0; i < s.M; ++i)
      ASSERT_NEAR(lowIr[i], lowIr[2 * s.M - i], 2e-7) << "sample " << i;
    // The low band passes DC at 1 because the high band's taps sum to zero, and it is near zero at
    // Nyquist, where the high band has gain 1.
    EXPECT_NEAR(1.0, dsptest::MagnitudeAt(lowIr, 0.0, s.rate), 2e-6);
    EXPECT_NEAR(0.0, dsptest::MagnitudeAt(lowIr, s.rate / 2.0, s.rate), 0.001);
  }
}

} // namespace
