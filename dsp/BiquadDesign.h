#pragma once

// Helpers shared by the designs of LowpassFilter2 and HighpassFilter2, and the record of a
// design.

#include <math.h>

namespace hushkite::dsp
{

// What a design leaves in a biquad: the five normalised coefficients that a step reads, and
// a0, w0, alpha and cos w0, which are kept for inspection only.
struct BiquadDesign
{
  float a0;
  float a1;
  float a2;
  float b0;
  float b1;
  float b2;
  float w0;
  float alpha;
  float cosW0;
};

// Keeps a biquad design finite and stable whatever the caller passes. The plug-in's own
// range (rates of 44100 Hz and up, 2000 to 8000 Hz, Q 0.5 or 0.7071) lies well inside
// every bound, so there the arguments pass through untouched and the results do not
// change by a bit. Only the design runs this; the per-sample step has no guard.
inline void GuardBiquadDesign(float& sampleRate, float& Q, float& freq)
{
  // A rate that is not a number, below 1 Hz (or denormal, which flush-to-zero turns into
  // a division by zero) or absurdly high (where freq x 2pi overflows) cannot be designed
  // for; the filter has no earlier rate of its own to fall back on, so use a common one.
  if (!(sampleRate >= 1.0f && sampleRate <= 1.0e7f))
    sampleRate = 44100.0f;

  // Q near 0 makes alpha huge and a2 round to -1; a huge Q makes alpha vanish and a2
  // round to +1. Either puts a pole on the unit circle in single precision.
  if (!(Q >= 0.01f))
    Q = 0.01f;
  else if (Q > 100.0f)
    Q = 100.0f;

  // At half the rate the poles sit on the unit circle (w0 = 3.14159 is a hair under pi),
  // so stay at 0.49 of the rate: the pole radius there is at most 0.96 for the plug-in's
  // Q values. Far below the rate cos w0 rounds so close to 1 that single precision puts
  // the poles on or outside the unit circle (seen from about 0.00001 of the rate); 0.001
  // of the rate keeps a wide margin. Zero, negative and NaN frequencies go there too.
  const float maxFreq = sampleRate * 0.49f;
  const float minFreq = sampleRate * 0.001f;
  if (!(freq >= minFreq))
    freq = minFreq;
  else if (freq > maxFreq)
    freq = maxFreq;
}

// Sine and cosine of w0 in single precision. macOS offers both from one call; elsewhere
// they are two separate single-precision calls. GCC fuses a sinf and a cosf of the same
// argument into one sincosf, so the cosine reads its argument back through a volatile.
inline void SinCosW0(float w0, float& sinW0, float& cosW0)
{
#if defined(__APPLE__)
  const struct __float2 sc = __sincosf_stret(w0);
  sinW0 = sc.__sinval;
  cosW0 = sc.__cosval;
#else
  sinW0 = sinf(w0);
  const volatile float w0ForCos = w0;
  cosW0 = cosf(w0ForCos);
#endif
}

} // namespace hushkite::dsp
