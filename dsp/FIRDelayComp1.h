#pragma once

#include <vector>

#include "dsp/DelayLines.h"

namespace hushkite::dsp
{

// Delays one channel by a whole number of samples D: a circular buffer with one
// read-and-write index (dsp/DelayLines.h). Samples are moved, never computed. Only the
// constructor and SetUpDelay allocate; the other calls do not and may run on the audio thread.
class FIRDelayComp1
{
public:
  // A delay of 20 samples holding zeros.
  FIRDelayComp1();

  // Makes this a delay of D samples holding zeros, whatever it held before.
  void SetUpDelay(int D);
  // Zeroes every line and restarts at index 0; D and the line lengths stay.
  void ClearAudioBuffers();

  // Reads the sample that entered D calls ago, then stores the new one in its place.
  void Process1(float in1, float& out1);
  // The same as n calls of Process1; the arrays must not overlap.
  void ProcessRun1(const float* in1, float* out1, int n);

  // The sum of the samples the line holds, added in index order in double precision.
  double Sum() const;

  const std::vector<float>& GetBuffer(int number) const;
  int GetDelaySamples() const { return mDelaySamples; }
  int GetPos() const { return mPos; }

private:
  DelayLines<1> Lines() { return {{&mBuffer1}, mDelaySamples, mPos}; }

  std::vector<float> mBuffer1;
  int mDelaySamples = 0;
  // Where the next call reads the delayed sample and then writes the new one.
  int mPos = 0;
};

} // namespace hushkite::dsp
