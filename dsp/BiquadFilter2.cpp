/*
 * Designs and steps the two-channel biquad. SetFilter clamps its arguments through
 * GuardBiquadDesign, then derives w0, alpha and the coefficients divided by a0. ResetFilter adds
 * ClearHistory after the design. Process and Process2 run Step on the left history, and Process2
 * then on the right.
 */
#include "dsp/BiquadFilter2.h"

namespace hushkite::dsp
{

template <EBiquadResponse kResponse>
void BiquadFilter2<kResponse>::SetFilter(float sampleRate, float Q, float freq)
{
  GuardBiquadDesign(sampleRate, Q, freq);

  // 2pi is written as the single-precision 6.28318 on purpose: the coefficients are
  // fixed to the bit, and the full-precision constant would move them.
  const float w0 = (freq * 6.28318f) / sampleRate;
  float sinW0;
  float cosW0;
  SinCosW0(w0, sinW0, cosW0);
  // For example, 4500 Hz at 44100 Hz gives w0 ≈ 0.6411 and sin w0 ≈ 0.5981; with Q 0.7071 that
  // makes alpha ≈ 0.4229 and a0 ≈ 1.4229.
  const float alpha = sinW0 / (Q + Q);

  mW0 = w0;
  mAlpha = alpha;
  mCosW0 = cosW0;

  const float a0 = alpha + 1.0f;
  mA0 = a0;
  mA1 = (cosW0 * -2.0f) / a0;
  mA2 = (1.0f - alpha) / a0;
  // The feed-forward numerators are all that tells the two responses apart.
  if constexpr (kResponse == EBiquadResponse::kLowpass)
  {
    mB0 = (0.5f * (1.0f - cosW0)) / a0;
    mB1 = (1.0f - cosW0) / a0;
  }
  else
  {
    mB0 = ((cosW0 + 1.0f) * 0.5f) / a0;
    mB1 = (-1.0f - cosW0) / a0;
  }
  // In both responses b2 equals b0, so only b0 and b1 need their own formula.
  mB2 = mB0;
}

template <EBiquadResponse kResponse>
void BiquadFilter2<kResponse>::ResetFilter(float sampleRate, float Q, float freq)
{
  SetFilter(sampleRate, Q, freq);
  ClearHistory();
}

template <EBiquadResponse kResponse>
void BiquadFilter2<kResponse>::ClearHistory()
{
  mX1L = 0.0f;
  mY1L = 0.0f;
  mX2L = 0.0f;
  mY2L = 0.0f;
  mX1R = 0.0f;
  mY1R = 0.0f;
  mX2R = 0.0f;
  mY2R = 0.0f;
  mOutL = 0.0f;
  mOutR = 0.0f;
}

template <EBiquadResponse kResponse>
void BiquadFilter2<kResponse>::Step(float in, float& x1, float& x2, float& y1, float& y2, float& lastOut) const
{
  const float y = (((mB0 * in + mB1 * x1) + mB2 * x2) - mA1 * y1) - mA2 * y2;
  lastOut = y;
  x2 = x1;
  x1 = in;
  y2 = y1;
  y1 = y;
}

template <EBiquadResponse kResponse>
void BiquadFilter2<kResponse>::Process(float in, float& out)
{
  Step(in, mX1L, mX2L, mY1L, mY2L, mOutL);
  out = mOutL;
}

template <EBiquadResponse kResponse>
void BiquadFilter2<kResponse>::Process2(float inL, float inR, float& outL, float& outR)
{
  Step(inL, mX1L, mX2L, mY1L, mY2L, mOutL);
  Step(inR, mX1R, mX2R, mY1R, mY2R, mOutR);
  outL = mOutL;
  outR = mOutR;
}

// These explicit instantiations compile both responses here, matching the extern declarations in
// the header.
template class BiquadFilter2<EBiquadResponse::kLowpass>;
template class BiquadFilter2<EBiquadResponse::kHighpass>;

} // namespace hushkite::dsp
