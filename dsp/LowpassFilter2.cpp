/*
 * Designs a second-order low-pass from rate, Q and frequency, and runs it on one or two channels
 * that share coefficients but keep separate histories. ResetFilter designs and then clears all
 * history; SetFilter alone changes the response and keeps it.
 */
#include "dsp/LowpassFilter2.h"

#include "dsp/BiquadDesign.h"
#include "dsp/BiquadStep.h"

void LowpassFilter2::SetFilter(float sampleRate, float Q, float freq)
{
  GuardBiquadDesign(sampleRate, Q, freq);

  // 2pi is written as the single-precision 6.28318 on purpose: the coefficients are
  // fixed to the bit, and the full-precision constant would move them.
  const float w0 = (freq * 6.28318f) / sampleRate;
  float sinW0;
  float cosW0;
  SinCosW0(w0, sinW0, cosW0);
  const float alpha = sinW0 / (Q + Q);

  mW0 = w0;
  mAlpha = alpha;
  mCosW0 = cosW0;

  // Each coefficient is divided by a0, so the step needs no division. For example, a quarter of
  // the rate with Q 0.7071 gives B0 0.293, B1 0.586, A1 0 and A2 0.172, which is a gain of 1 at 0
  // Hz.
  const float a0 = alpha + 1.0f;
  mA0 = a0;
  mA1 = (cosW0 * -2.0f) / a0;
  mA2 = (1.0f - alpha) / a0;
  mB0 = (0.5f * (1.0f - cosW0)) / a0;
  mB1 = (1.0f - cosW0) / a0;
  mB2 = mB0;
}

void LowpassFilter2::ResetFilter(float sampleRate, float Q, float freq)
{
  SetFilter(sampleRate, Q, freq);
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

// Mono processing uses the left-channel history, the same state Process2 uses for its left input.
void LowpassFilter2::Process(float in, float& out)
{
  BiquadStep(mB0, mB1, mB2, mA1, mA2, in, mX1L, mX2L, mY1L, mY2L, mOutL);
  out = mOutL;
}

void LowpassFilter2::Process2(float inL, float inR, float& outL, float& outR)
{
  BiquadStep(mB0, mB1, mB2, mA1, mA2, inL, mX1L, mX2L, mY1L, mY2L, mOutL);
  BiquadStep(mB0, mB1, mB2, mA1, mA2, inR, mX1R, mX2R, mY1R, mY2R, mOutR);
  outL = mOutL;
  outR = mOutR;
}
