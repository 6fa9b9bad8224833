#include "dsp/FIRFilter4.h"

#include <math.h>

#include <algorithm>

#include "dsp/NonFinite.h"

namespace hushkite::dsp
{

namespace
{
// 4M + 2 must fit an int (it stops fitting near M = 537 million); a million is far beyond
// any use and keeps the time a design takes bounded.
constexpr int kMaxHalfLength = 1 << 20;
// Above a cutoff of about 454 kHz the ten-term window series overflows single precision
// and the taps turn into NaN; stay well below that at any rate.
constexpr float kMaxCutoff = 400000.0f;

// A rate that is not a number, below 1 Hz (or denormal, which flush-to-zero turns into a
// division by zero) or absurdly high cannot be designed for.
bool IsUsableRate(float rate)
{
  return rate >= 1.0f && rate <= 1.0e7f;
}
} // namespace

FIRFilter4::FIRFilter4()
{
  SetUpFilter(10, 4000.0f, 44100.0f);
}

void FIRFilter4::SetUpFilter(int M, float fc, float rate)
{
  // A filter needs at least the centre tap and one pair around it.
  if (M < 1)
    M = 1;
  else if (M > kMaxHalfLength)
    M = kMaxHalfLength;
  // An unusable rate keeps the previous one; the constructor always leaves a valid rate.
  if (IsUsableRate(rate))
    mSampleRate = rate;

  mNumTaps = 2 * M + 1;
  mOrder = 2 * M;
  mLatency = M;
  mWritePos = 2 * M;

  const size_t lineLength = static_cast<size_t>(2 * mNumTaps);
  mBuffer1.resize(lineLength, 0.0f);
  mBuffer2.resize(lineLength, 0.0f);
  mBuffer3.resize(lineLength, 0.0f);
  mBuffer4.resize(lineLength, 0.0f);
  mCoefficients.resize(static_cast<size_t>(mNumTaps), 0.0f);

  SetFilterFreq(fc);
}

void FIRFilter4::SetFilterFreq(float fc)
{
  // At or above half the rate the sinc aliases and the split means nothing, and a cutoff
  // of 0 (or NaN) leaves a low-pass whose taps sum to 0, so its normalisation divides by
  // 0. Keep the cutoff between 0.001 and 0.49 of the rate, and below kMaxCutoff.
  float maxFc = mSampleRate * 0.49f;
  if (maxFc > kMaxCutoff)
    maxFc = kMaxCutoff;
  const float minFc = mSampleRate * 0.001f;
  if (!(fc >= minFc))
    fc = minFc;
  else if (fc > maxFc)
    fc = maxFc;

  const int N = mNumTaps;
  const int M = mOrder / 2;
  float* h = mCoefficients.data();

  // 2pi and pi are written as the single-precision 6.28318 and 3.14159 on purpose: the
  // taps are fixed to the bit, and the full-precision constants would move them.
  const float wc = (fc / mSampleRate) * 6.28318f;

  // Sinc low-pass without the division by pi; the normalisation below removes the scale.
  for (int i = 0; i < N; ++i)
  {
    const int n = i - M;
    if (n == 0)
      h[i] = wc;
    else
      h[i] = sinf(wc * static_cast<float>(n)) / static_cast<float>(n);
  }

  // Kaiser window whose beta grows with the cutoff, independent of the rate.
  const float beta = ((fc * 1.5f) / 2000.0f) * 3.14159f;
  const float d = Bessel(beta);
  const float order = static_cast<float>(mOrder);
  for (int i = 0; i < N; ++i)
  {
    const float t = (static_cast<float>(2 * i) / order) - 1.0f;
    h[i] = (Bessel(beta * sqrtf(1.0f - t * t)) / d) * h[i];
  }

  // Unit gain at DC: multiply by the reciprocal of the sum, computed once.
  float sum = 0.0f;
  for (int i = 0; i < N; ++i)
    sum += h[i];
  const float r = 1.0f / sum;
  for (int i = 0; i < N; ++i)
    h[i] *= r;

  // Spectral inversion: a unit impulse at the centre minus the low-pass.
  for (int i = 0; i < N; ++i)
    h[i] = -h[i];
  h[mLatency] += 1.0f;
}

float FIRFilter4::Bessel(float x) const
{
  // Exactly these ten terms, k = 0 added last; no library I0 takes their place.
  static constexpr float kFactorials[9] = {1.0f, 2.0f, 6.0f, 24.0f, 120.0f,
                                           720.0f, 5040.0f, 40320.0f, 362880.0f};
  const float y = x * 0.5f;
  float s = 0.0f;
  for (int k = 1; k <= 9; ++k)
  {
    const float term = powf(y, static_cast<float>(k)) / kFactorials[k - 1];
    s += term * term;
  }
  return s + 1.0f;
}

int FIRFilter4::GetLatency() const
{
  return mLatency;
}

void FIRFilter4::ClearAudioBuffers()
{
  for (std::vector<float>* line : Lines())
    std::fill(line->begin(), line->end(), 0.0f);
}

bool FIRFilter4::HasNonFiniteSamples() const
{
  for (const std::vector<float>* line : {&mBuffer1, &mBuffer2, &mBuffer3, &mBuffer4})
    for (const float sample : *line)
      if (!IsFinite(sample))
        return true;
  return false;
}

const std::vector<float>& FIRFilter4::GetBuffer(int number) const
{
  const std::vector<float>* const lines[4] = {&mBuffer1, &mBuffer2, &mBuffer3, &mBuffer4};
  return *lines[number - 1];
}

// The write position walks down from 2M to 0 and wraps to 2M: a cycle of N positions.
template <size_t kChannels>
inline void FIRFilter4::ProcessChannels(const float (&in)[kChannels], float (&out)[kChannels])
{
  int p = mWritePos - 1;
  if (p < 0)
    p = mOrder;
  mWritePos = p;

  const int N = mNumTaps;
  const int M = mLatency;
  const float* h = mCoefficients.data();
  const std::array<std::vector<float>*, 4> lines = Lines();
  float* x[kChannels];
  for (size_t c = 0; c < kChannels; ++c)
  {
    x[c] = lines[c]->data() + p;
    x[c][0] = in[c];
    x[c][N] = in[c];
  }

  // The channels go through the taps side by side, each with a sum of its own added in the
  // order of SumWindow, so every channel gets the bits that Process1 gives it. The sums are
  // kept apart as named values: their chains of additions overlap in time.
  static_assert(kChannels == 1 || kChannels == 2 || kChannels == 4, "one, two or four channels");
  float acc0 = 0.0f, acc1 = 0.0f, acc2 = 0.0f, acc3 = 0.0f;
  for (int i = 0; i < M; ++i)
  {
    const float hi = h[i];
    acc0 += hi * (x[0][i] + x[0][2 * M - i]);
    if constexpr (kChannels >= 2)
      acc1 += hi * (x[1][i] + x[1][2 * M - i]);
    if constexpr (kChannels >= 4)
    {
      acc2 += hi * (x[2][i] + x[2][2 * M - i]);
      acc3 += hi * (x[3][i] + x[3][2 * M - i]);
    }
  }
  const float sums[4] = {acc0, acc1, acc2, acc3};
  const float hm = h[M];
  for (size_t c = 0; c < kChannels; ++c)
    out[c] = sums[c] + hm * x[c][M];
}

void FIRFilter4::Process1(float in1, float& out1)
{
  const float in[1] = {in1};
  float out[1];
  ProcessChannels(in, out);
  out1 = out[0];
}

void FIRFilter4::Process2(float in1, float in2, float& out1, float& out2)
{
  const float in[2] = {in1, in2};
  float out[2];
  ProcessChannels(in, out);
  out1 = out[0];
  out2 = out[1];
}

void FIRFilter4::Process4(float in1, float in2, float in3, float in4,
                          float& out1, float& out2, float& out3, float& out4)
{
  const float in[4] = {in1, in2, in3, in4};
  float out[4];
  ProcessChannels(in, out);
  out1 = out[0];
  out2 = out[1];
  out3 = out[2];
  out4 = out[3];
}

} // namespace hushkite::dsp
