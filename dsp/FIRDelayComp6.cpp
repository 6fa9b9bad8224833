#include "dsp/FIRDelayComp6.h"

#include <algorithm>

FIRDelayComp6::FIRDelayComp6()
{
  SetUpDelay(20);
}

void FIRDelayComp6::SetUpDelay(int D)
{
  // An empty line would leave a Process call nothing to read; one sample is the shortest
  // delay that still works.
  if (D < 1)
    D = 1;
  mDelaySamples = D;
  mPos = 0;
  mBuffer1.resize(static_cast<size_t>(D), 0.0f);
  mBuffer2.resize(static_cast<size_t>(D), 0.0f);
  mBuffer3.resize(static_cast<size_t>(D), 0.0f);
  mBuffer4.resize(static_cast<size_t>(D), 0.0f);
  mBuffer5.resize(static_cast<size_t>(D), 0.0f);
  mBuffer6.resize(static_cast<size_t>(D), 0.0f);
  ClearAudioBuffers();
}

void FIRDelayComp6::ClearAudioBuffers()
{
  if (mDelaySamples > 0)
  {
    std::fill(mBuffer1.begin(), mBuffer1.begin() + mDelaySamples, 0.0f);
    std::fill(mBuffer2.begin(), mBuffer2.begin() + mDelaySamples, 0.0f);
    std::fill(mBuffer3.begin(), mBuffer3.begin() + mDelaySamples, 0.0f);
    std::fill(mBuffer4.begin(), mBuffer4.begin() + mDelaySamples, 0.0f);
    std::fill(mBuffer5.begin(), mBuffer5.begin() + mDelaySamples, 0.0f);
    std::fill(mBuffer6.begin(), mBuffer6.begin() + mDelaySamples, 0.0f);
  }
  mPos = 0;
}

// All reads come before any write, and the index wraps by a comparison, not a remainder.
void FIRDelayComp6::Process3(float in1, float in2, float in3, float& out1, float& out2, float& out3)
{
  const int p = mPos;
  out1 = mBuffer1[p];
  out2 = mBuffer2[p];
  out3 = mBuffer3[p];
  mBuffer1[p] = in1;
  mBuffer2[p] = in2;
  mBuffer3[p] = in3;
  mPos = (p + 1 < mDelaySamples) ? p + 1 : 0;
}

void FIRDelayComp6::Process6(float in1, float in2, float in3, float in4, float in5, float in6,
                             float& out1, float& out2, float& out3, float& out4, float& out5, float& out6)
{
  const int p = mPos;
  out1 = mBuffer1[p];
  out2 = mBuffer2[p];
  out3 = mBuffer3[p];
  out4 = mBuffer4[p];
  out5 = mBuffer5[p];
  out6 = mBuffer6[p];
  mBuffer1[p] = in1;
  mBuffer2[p] = in2;
  mBuffer3[p] = in3;
  mBuffer4[p] = in4;
  mBuffer5[p] = in5;
  mBuffer6[p] = in6;
  mPos = (p + 1 < mDelaySamples) ? p + 1 : 0;
}
