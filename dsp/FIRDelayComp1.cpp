/*
 * Each call wraps mBuffer1, mDelaySamples and mPos in a fresh DelayLines<1> view and hands it the
 * work; the view lives only for that call.
 */
#include "dsp/FIRDelayComp1.h"

namespace hushkite::dsp
{

FIRDelayComp1::FIRDelayComp1()
{
  SetUpDelay(20);
}

void FIRDelayComp1::SetUpDelay(int D)
{
  Lines().SetUp(D);
}

void FIRDelayComp1::ClearAudioBuffers()
{
  Lines().Clear();
}

void FIRDelayComp1::Process1(float in1, float& out1)
{
  // One-element arrays fit the single sample to the view's array form.
  const float in[1] = {in1};
  float* const out[1] = {&out1};
  Lines().Step(in, out);
}

void FIRDelayComp1::ProcessRun1(const float* in1, float* out1, int n)
{
  const float* const in[1] = {in1};
  float* const out[1] = {out1};
  Lines().Run(in, out, n);
}

double FIRDelayComp1::Sum() const
{
  double sum = 0.0;
  for (const float sample : mBuffer1)
    sum += static_cast<double>(sample);
  return sum;
}

const std::vector<float>& FIRDelayComp1::GetBuffer(int /*number*/) const
{
  return mBuffer1;
}

} // namespace hushkite::dsp
