/*
 * Each call wraps the six buffers, mDelaySamples and mPos in a fresh DelayLines<6> view and hands
 * it the work; Process3 passes three samples to that six-line view instead of six.
 */
#include "dsp/FIRDelayComp6.h"

namespace hushkite::dsp
{

FIRDelayComp6::FIRDelayComp6()
{
  SetUpDelay(20);
}

void FIRDelayComp6::SetUpDelay(int D)
{
  Lines().SetUp(D);
}

void FIRDelayComp6::ClearAudioBuffers()
{
  Lines().Clear();
}

void FIRDelayComp6::Process3(float in1, float in2, float in3, float& out1, float& out2, float& out3)
{
  const float in[3] = {in1, in2, in3};
  float* const out[3] = {&out1, &out2, &out3};
  // The explicit 3 sizes Step to these three-element arrays, so the first three lines take part.
  Lines().Step<3>(in, out);
}

void FIRDelayComp6::Process6(float in1, float in2, float in3, float in4, float in5, float in6,
                             float& out1, float& out2, float& out3, float& out4, float& out5, float& out6)
{
  const float in[6] = {in1, in2, in3, in4, in5, in6};
  float* const out[6] = {&out1, &out2, &out3, &out4, &out5, &out6};
  Lines().Step(in, out);
}

void FIRDelayComp6::ProcessRun6(const float* const in[6], float* const out[6], int n)
{
  Lines().Run(in, out, n);
}

const std::vector<float>& FIRDelayComp6::GetBuffer(int number) const
{
  // number must be 1 to 6: it picks entry number - 1, so 5 gives mBuffer5.
  const std::vector<float>* const lines[6] = {&mBuffer1, &mBuffer2, &mBuffer3, &mBuffer4, &mBuffer5, &mBuffer6};
  return *lines[number - 1];
}

} // namespace hushkite::dsp
