#pragma once

// Two-channel second-order high-pass (RBJ cookbook form, Direct Form I), single precision.
// Created zero-filled (every member starts at 0); nothing here allocates, so every call is
// safe on the audio thread. A design must not overlap a step on the same object.
class HighpassFilter2
{
public:
  // Designs the filter and keeps the history, so a parameter change does not click.
  void SetFilter(float sampleRate, float Q, float freq);
  // Designs the filter and clears the history of both channels.
  void ResetFilter(float sampleRate, float Q, float freq);

  // One step on channel 1; channel 2 is left untouched.
  void Process(float in, float& out);
  // One step on channel 1, then one on channel 2. Inputs are taken by value, so the
  // same variables may be passed as inputs and outputs to filter in place.
  void Process2(float inL, float inR, float& outL, float& outR);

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
