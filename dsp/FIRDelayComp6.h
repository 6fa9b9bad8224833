#pragma once

#include <vector>

// Delays six channels by one common whole number of samples D: a circular buffer per
// channel with one index shared by all, so every channel is delayed alike. Samples are
// moved, never computed. Only the constructor and SetUpDelay allocate; ClearAudioBuffers
// and the Process calls do not and may run on the audio thread.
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
