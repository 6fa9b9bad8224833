/*
 * Each call wraps the four buffers, mDelaySamples and mPos in a fresh DelayLines<4> view and hands
 * it the work, so all four lines step with one index.
 */
#include "dsp/FIRDelayComp4.h"

namespace hushkite::dsp
{

FIRDelayComp4::FIRDelayComp4()
{
  SetUpDelay(20);
}

void FIRDelayComp4::SetUpDelay(int D)
{
  Lines().SetUp(D);
}

void FIRDelayComp4::ClearAudioBuffers()
{
  Lines().Clear();
}

void FIRDelayComp4::Process4(float in1, float in2, float in3, float in4,
                             float& out1, float& out2, float& out3, float& out4)
{
  const float in[4] = {in1, in2, in3, in4};
  float* const out[4] = {&out1, &out2, &out3, &out4};
  Lines().Step(in, out);
}

void FIRDelayComp4::ProcessRun4(const float* const in[4], float* const out[4], int n)
{
  Lines().Run(in, out, n);
}

const std::vector<float>& FIRDelayComp4::GetBuffer(int number) const
{
  const std::vector<float>* const lines[4] = {&mBuffer1, &mBuffer2, &mBuffer3, &mBuffer4};
  return *lines[number - 1];
}

} // namespace hushkite::dsp
