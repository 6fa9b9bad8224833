#include "dsp/FIRDelayComp1.h"

#include <algorithm>

FIRDelayComp1::FIRDelayComp1()
{
  SetUpDelay(20);
}

void FIRDelayComp1::SetUpDelay(int D)
{
  // An empty line would leave a Process call nothing to read; one sample is the shortest
  // delay that still works.
  if (D < 1)
    D = 1;
  mDelaySamples = D;
  mPos = 0;
  mBuffer1.resize(static_cast<size_t>(D), 0.0f);
  ClearAudioBuffers();
}

void FIRDelayComp1::ClearAudioBuffers()
{
  if (mDelaySamples > 0)
  {
    std::fill(mBuffer1.begin(), mBuffer1.begin() + mDelaySamples, 0.0f);
  }
  mPos = 0;
}

// All reads come before any write, and the index wraps by a comparison, not a remainder.
void FIRDelayComp1::Process1(float in1, float& out1)
{
  const int p = mPos;
  out1 = mBuffer1[p];
  mBuffer1[p] = in1;
  mPos = (p + 1 < mDelaySamples) ? p + 1 : 0;
}
