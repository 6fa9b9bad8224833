#pragma once

#include <vector>

#include "dsp/DelayLines.h"

namespace hushkite::dsp
{

// Delays four channels by one common whole number of samples D: a circular buffer per
// channel with one index shared by all, so every channel is delayed alike
// (dsp/DelayLines.h). Samples are moved, never computed. Only the constructor and
// SetUpDelay allocate; the other calls do not and may run on the audio thread.
class FIRDelayComp4
{
public:
  // A delay of 20 samples holding zeros.
  FIRDelayComp4();

  // Makes this a delay of D samples holding zeros, whatever it held before.
  void SetUpDelay(int D);
  // Zeroes every line and restarts at index 0; D and the line lengths stay.
  void ClearAudioBuffers();

  // Reads the sample that entered D calls ago, then stores the new one in its place.
  void Process4(float in1, float in2, float in3, float in4,
                float& out1, float& out2, float& out3, float& out4);
  // The same as n calls of Process4; in[k] and out[k] belong to line k + 1 and must not
  // overlap.
  void ProcessRun4(const float* const in[4], float* const out[4], int n);

  // Line 1 to 4 (mBuffer1 to mBuffer4).
  const std::vector<float>& GetBuffer(int number) const;
  int GetDelaySamples() const { return mDelaySamples; }
  int GetPos() const { return mPos; }

private:
  DelayLines<4> Lines() { return {{&mBuffer1, &mBuffer2, &mBuffer3, &mBuffer4}, mDelaySamples, mPos}; }

  std::vector<float> mBuffer1;
  std::vector<float> mBuffer2;
  std::vector<float> mBuffer3;
  std::vector<float> mBuffer4;
  int mDelaySamples = 0;
  // Where the next call reads the delayed sample and then writes the new one.
  int mPos = 0;
};

} // namespace hushkite::dsp
