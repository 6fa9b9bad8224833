#include "dsp/FIRDelayComp4.h"

#include <algorithm>

FIRDelayComp4::FIRDelayComp4()
{
  SetUpDelay(20);
}

void FIRDelayComp4::SetUpDelay(int D)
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
  ClearAudioBuffers();
}

void FIRDelayComp4::ClearAudioBuffers()
{
  if (mDelaySamples > 0)
  {
    std::fill(mBuffer1.begin(), mBuffer1.begin() + mDelaySamples, 0.0f);
    std::fill(mBuffer2.begin(), mBuffer2.begin() + mDelaySamples, 0.0f);
    std::fill(mBuffer3.begin(), mBuffer3.begin() + mDelaySamples, 0.0f);
    std::fill(mBuffer4.begin(), mBuffer4.begin() + mDelaySamples, 0.0f);
  }
  mPos = 0;
}

// All reads come before any write, and the index wraps by a comparison, not a remainder.
void FIRDelayComp4::Process4(float in1, float in2, float in3, float in4,
                             float& out1, float& out2, float& out3, float& out4)
{
  const int p = mPos;
  out1 = mBuffer1[p];
  out2 = mBuffer2[p];
  out3 = mBuffer3[p];
  out4 = mBuffer4[p];
  mBuffer1[p] = in1;
  mBuffer2[p] = in2;
  mBuffer3[p] = in3;
  mBuffer4[p] = in4;
  mPos = (p + 1 < mDelaySamples) ? p + 1 : 0;
}
