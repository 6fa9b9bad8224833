#pragma once

#include "dsp/BiquadDesign.h"

namespace hushkite::dsp
{

enum class EBiquadResponse
{
  kLowpass,
  kHighpass
};

// Channel 1 (left) and channel 2 (right) of a two-channel biquad.
enum EBiquadChannel
{
  kBiquadLeft = 0,
  kBiquadRight
};

// One channel's state: input and output one and two samples back, and the last output.
struct BiquadHistory
{
  float x1;
  float x2;
  float y1;
  float y2;
  float out;
};

// Two-channel second-order low-pass or high-pass (RBJ cookbook form, Direct Form I), single
// precision: LowpassFilter2 and HighpassFilter2, which differ only in their feed-forward
// coefficients. One object filters a stereo pair (Process2) or a mono signal (Process).
//
// Created zero-filled (every member starts at 0), so it outputs 0 until its first design.
// Nothing here allocates, so every call is safe on the audio thread. A design must not
// overlap a step on the same object. The state is the object's own: it is read and cleared
// through the calls below, and written back only as a whole channel (SetHistory).
template <EBiquadResponse kResponse>
class BiquadFilter2
{
public:
  // Designs the filter and keeps the history, so a parameter change does not click.
  void SetFilter(float sampleRate, float Q, float freq);
  // Designs the filter and clears the history of both channels.
  void ResetFilter(float sampleRate, float Q, float freq);
  // Zeroes the history and the last output of both channels; the design stays.
  void ClearHistory();

  // One step on channel 1; channel 2 is left untouched.
  void Process(float in, float& out);
  // One step on channel 1, then one on channel 2. Inputs are taken by value, so the
  // same variables may be passed as inputs and outputs to filter in place.
  void Process2(float inL, float inR, float& outL, float& outR);

  // Defined here so that they inline: the band split copies every filter's state into its
  // SIMD lanes and back for each run of frames.
  BiquadDesign GetDesign() const { return {mA0, mA1, mA2, mB0, mB1, mB2, mW0, mAlpha, mCosW0}; }
  BiquadHistory GetHistory(EBiquadChannel channel) const
  {
    if (channel == kBiquadRight)
      return {mX1R, mX2R, mY1R, mY2R, mOutR};
    return {mX1L, mX2L, mY1L, mY2L, mOutL};
  }
  // Puts back a channel's state as steps taken elsewhere left it: BiquadLanes runs the
  // same step on copies of the coefficients and history.
  void SetHistory(EBiquadChannel channel, const BiquadHistory& history)
  {
    if (channel == kBiquadRight)
    {
      mX1R = history.x1;
      mX2R = history.x2;
      mY1R = history.y1;
      mY2R = history.y2;
      mOutR = history.out;
    }
    else
    {
      mX1L = history.x1;
      mX2L = history.x2;
      mY1L = history.y1;
      mY2L = history.y2;
      mOutL = history.out;
    }
  }

private:
  // One Direct Form I step on one channel's history, summed in the fixed order
  // ((((b0 x + b1 x1) + b2 x2) - a1 y1) - a2 y2) that decides the result to the bit.
  void Step(float in, float& x1, float& x2, float& y1, float& y2, float& lastOut) const;

  // Design: a0 and the last w0, alpha and cos w0 are kept for inspection only.
  float mA0 = 0.0f;
  float mA1 = 0.0f;
  float mA2 = 0.0f;
  float mB0 = 0.0f;
  float mB1 = 0.0f;
  float mB2 = 0.0f;
  float mW0 = 0.0f;
  float mAlpha = 0.0f;
  float mCosW0 = 0.0f;

  // State of channel 1 (L) and channel 2 (R).
  float mX1L = 0.0f;
  float mY1L = 0.0f;
  float mX2L = 0.0f;
  float mY2L = 0.0f;
  float mX1R = 0.0f;
  float mY1R = 0.0f;
  float mX2R = 0.0f;
  float mY2R = 0.0f;
  float mOutL = 0.0f;
  float mOutR = 0.0f;
};

extern template class BiquadFilter2<EBiquadResponse::kLowpass>;
extern template class BiquadFilter2<EBiquadResponse::kHighpass>;

} // namespace hushkite::dsp
