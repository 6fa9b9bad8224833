#include "plugin/reference/HushkitePerSample.h"

#include <math.h>

#include "plugin/HushkiteBandSplit.h"
#include "plugin/HushkiteChannelMode.h"
#include "plugin/HushkiteDetector.h"
#include "plugin/HushkiteOutputs.h"

namespace hushkite
{

template <typename Sample>
void ReferenceLoop::ProcessBlock(Hushkite& plug, Sample** inputs, Sample** outputs, int nFrames)
{
  plug.RunBlock(inputs, outputs, nFrames, &ReferenceLoop::ProcessFrames<Sample>);
}

// Audio thread: must not allocate or lock.
template <typename Sample>
void ReferenceLoop::ProcessFrames(Hushkite& plug, const BlockRouting<Sample>& r, const BlockSettings& s, int nFrames,
                                  DetectorCarry& d)
{
  BandSplitFilters split = plug.SplitFilters();
  dsp::FIRDelayComp1& window = *plug.mRMSWindow;
  DetectorCarry c = d;

  for (int i = 0; i < nFrames; ++i)
  {
    const float inL = static_cast<float>(r.inL[i]);
    const float inR = static_cast<float>(r.inR[i]);
    const float scL = static_cast<float>(r.scL[i]);
    const float scR = static_cast<float>(r.scR[i]);

    // Input delay by the FIR's group delay M, in every mode.
    float dryL, dryR, dryScL, dryScR;
    plug.mInputDelay->Process4(inL, inR, scL, scR, dryL, dryR, dryScL, dryScR);

    // Band split, aligned with the M-delayed input in both crossover kinds.
    split.RecoverBeforeFrame(inL, inR, scL, scR);
    const FrameBands bands = s.linearPhase ? split.StepFIR(s.stereo, s.extSidechain, inL, inR, scL, scR, dryL, dryR)
                                           : split.StepIIR(s.stereo, s.slope24, dryL, dryR, dryScL, dryScR);
    split.CheckAfterFrame(bands);

    // Look-ahead: the audio path is delayed by L while the detector works on the bands now.
    OutputFrame frame;
    plug.mLookAheadDelay->Process6(dryL, dryR, bands.lowL, bands.lowR, bands.highL, bands.highR, frame.laDryL,
                                   frame.laDryR, frame.laLowL, frame.laLowR, frame.laHighL, frame.laHighR);

    // Detector and gain, on the sidechain's band under EXT SC.
    frame.detL = s.extSidechain ? bands.scHighL : bands.highL;
    frame.detR = s.extSidechain ? bands.scHighR : bands.highR;
    float square = 0.0f;
    WithChannelMode(s.mode,
                    [&](auto mode) { square = DetectorSquare<decltype(mode)::value>(frame.detL, frame.detR, s); });
    float leaving;
    window.Process1(square, leaving);
    c.meanSquare = MeanSquareChange(square, leaving, plug.mRMSWindowFactor) + c.meanSquare;
    if (window.GetPos() == 0)
      c.meanSquare = ResummedMeanSquare(window, plug.mRMSWindowFactor);
    frame.g = EnvelopeAndGain(sqrtf(c.meanSquare), s, c);
    ClearMetersUnderBypass(s, c);

    // Outputs.
    float outL, outR;
    WithHeardOutput(s, [&](auto formula) { decltype(formula)::Apply(frame, s.hfLiftGain, outL, outR); });
    r.outL[i] = static_cast<Sample>(outL);
    r.outR[i] = static_cast<Sample>(outR);
  }
  d = c;
}

void ProcessBlockPerSample(Hushkite& plug, double** inputs, double** outputs, int nFrames)
{
  ReferenceLoop::ProcessBlock(plug, inputs, outputs, nFrames);
}

void ProcessBlockPerSample(Hushkite& plug, float** inputs, float** outputs, int nFrames)
{
  ReferenceLoop::ProcessBlock(plug, inputs, outputs, nFrames);
}

} // namespace hushkite
