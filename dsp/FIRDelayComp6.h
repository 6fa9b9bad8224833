#pragma once

#include <vector>

#include "dsp/DelayLines.h"

namespace hushkite::dsp
{

// Delays six channels by one common whole number of samples D: a circular buffer per
// channel with one index shared by all, so every channel is delayed alike
// (dsp/DelayLines.h). Samples are moved, never computed. Only the constructor and
// SetUpDelay allocate; the other calls do not and may run on the audio thread.
class FIRDelayComp6
{
public:
  // A delay of 20 samples holding zeros.
  FIRDelayComp6();

  // Makes this a delay of D samples holding zeros, whatever it held before.
  void SetUpDelay(int D);
  // Zeroes every line and restarts at index 0; D and the line lengths stay.
  void ClearAudioBuffers();

  // Reads the sample that entered D calls ago, then stores the new one in its place.
  // Process3 works on lines 1 to 3 only: lines 4 to 6 are neither read nor written, but
  // the shared index still advances.
  void Process3(float in1, float in2, float in3, float& out1, float& out2, float& out3);
  void Process6(float in1, float in2, float in3, float in4, float in5, float in6,
                float& out1, float& out2, float& out3, float& out4, float& out5, float& out6);
  // The same as n calls of Process6; in[k] and out[k] belong to line k + 1 and must not
  // overlap.
  void ProcessRun6(const float* const in[6], float* const out[6], int n);

  // Line 1 to 6 (mBuffer1 to mBuffer6).
  const std::vector<float>& GetBuffer(int number) const;
  int GetDelaySamples() const { return mDelaySamples; }
  int GetPos() const { return mPos; }

private:
  DelayLines<6> Lines()
  {
    return {{&mBuffer1, &mBuffer2, &mBuffer3, &mBuffer4, &mBuffer5, &mBuffer6}, mDelaySamples, mPos};
  }

  std::vector<float> mBuffer1;
  std::vector<float> mBuffer2;
  std::vector<float> mBuffer3;
  std::vector<float> mBuffer4;
  std::vector<float> mBuffer5;
  std::vector<float> mBuffer6;
  int mDelaySamples = 0;
  // Where the next call reads the delayed sample and then writes the new one.
  int mPos = 0;
};

} // namespace hushkite::dsp
