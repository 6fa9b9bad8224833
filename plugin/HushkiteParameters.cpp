// The fourteen parameters, the twelve factory presets, and the parameter changes with the
// values derived from them.

#include <math.h>

#include "plugin/Hushkite.h"

using iplug::IParam;

namespace {

// 10 to the power x, in single precision.
float Exp10(float x)
{
  // Turns decibels into a gain factor: x / 20 for 6 dB gives 10^0.3, about 1.995.
  return powf(10.0f, x);
}

} // namespace

// Each parameter's default is the value its stored field holds at this point, so the defaults come
// from those fields' initial values.
void Hushkite::InitParameters()
{
  GetParam(kParamFreq)->InitDouble("Freq", mFreq.Load(), 2000.0, 8000.0, 100.0, "Hz", 0, "", IParam::ShapeLinear(),
                                   iplug::kUnitCustom);
  GetParam(kParamHFLift)->InitDouble("HF Lift", mHFLiftDB.Load(), 0.0, 10.0, 0.1, "dB", 0, "", IParam::ShapeLinear(),
                                     iplug::kUnitCustom);
  GetParam(kParamRatio)->InitDouble("Ratio", mRatio.Load(), 1.0, 20.0, 0.1, ": 1", 0, "", IParam::ShapePowCurve(2.0),
                                    iplug::kUnitCustom);
  GetParam(kParamMaxAttn)->InitDouble("Max Attn", mMaxAttnDB.Load(), 1.0, 20.0, 0.1, "dB", 0, "",
                                      IParam::ShapeLinear(), iplug::kUnitCustom);
  GetParam(kParamThresh)->InitDouble("Thresh", mThreshDB.Load(), -40.0, 0.0, 0.1, "dB", 0, "",
                                     IParam::ShapePowCurve(1.5), iplug::kUnitCustom);
  GetParam(kParamMode)->InitEnum("Mode", mMode.Load(), kNumChannelModes, "", 0, "", "Normal", "Mid Only", "Side only",
                                 "Left Only", "Right Only");
  // Cue is stored as a float, so the enum's default is cast to int here. OnParamChange stores 0 or
  // 1 back.
  GetParam(kParamCue)->InitEnum("Cue", static_cast<int>(mCue.Load()), 2, "", 0, "", "Normal", "Listen");
  GetParam(kParamExtSC)->InitEnum("EXT SC", mExtSidechain.Load() ? 1 : 0, 2, "", 0, "", "INT SC", "EXT SC");
  GetParam(kParamDelta)->InitEnum("Delta", mDelta.Load() ? 1 : 0, 2, "", 0, "", "Normal", "Delta");
  GetParam(kParamBypass)->InitEnum("Bypass", mBypass.Load() ? 1 : 0, 2, "", 0, "", "Process", "Bypassed");
  GetParam(kParamSlope)->InitEnum("Slope", mSlope24.Load() ? 1 : 0, 2, "", 0, "", "12dB/oct", "24dB/oct");
  GetParam(kParamXover)->InitEnum("X-over", mLinearPhase.Load() ? 1 : 0, 2, "", 0, "", "LWR", "LinearPhase");
  GetParam(kParamSplitMode)->InitEnum("Split Mode", mSplitBand.Load() ? 1 : 0, 2, "", 0, "", "Full Band",
                                      "Split Band");
  GetParam(kParamXRelease)->InitDouble("xRelease", mXReleaseMs.Load(), 0.0, 50.0, 1.0, "mS", 0, "",
                                       IParam::ShapeLinear(), iplug::kUnitCustom);
  // At 0 ms UpdateReleaseCoeff sets the release coefficient to 0, so "Out" stands for no release
  // smoothing.
  GetParam(kParamXRelease)->SetDisplayText(0, "Out");
}

void Hushkite::MakeFactoryPresets()
{
  // Slot 0 takes every current value, which are the defaults at this point. The other slots
  // name what they change; Cue, Delta and Bypass keep their defaults (off) in all of them.
  MakeDefaultPreset("Basic DeEss", 1);
  //                                            Freq              HF Lift           Thresh             Ratio             Max Attn          Mode           Slope           X-over          Split Mode         xRelease
  MakePresetFromNamedParams("FemaleVox",   10, kParamFreq, 4000., kParamHFLift, 0., kParamThresh, -25., kParamRatio, 20., kParamMaxAttn, 20., kParamMode, 0, kParamSlope, 1, kParamXover, 1, kParamSplitMode, 0, kParamXRelease, 5.);
  // The count after each name must match the parameter/value pairs that follow: ten in these rows,
  // eleven in "Sidechain".
  MakePresetFromNamedParams("BrightFVox",  10, kParamFreq, 3500., kParamHFLift, 5., kParamThresh, -25., kParamRatio, 20., kParamMaxAttn, 20., kParamMode, 0, kParamSlope, 1, kParamXover, 1, kParamSplitMode, 1, kParamXRelease, 0.);
  MakePresetFromNamedParams("MaleVox",     10, kParamFreq, 3500., kParamHFLift, 0., kParamThresh, -25., kParamRatio, 20., kParamMaxAttn, 20., kParamMode, 0, kParamSlope, 1, kParamXover, 1, kParamSplitMode, 0, kParamXRelease, 15.);
  MakePresetFromNamedParams("BrightMVox",  10, kParamFreq, 3000., kParamHFLift, 7., kParamThresh, -25., kParamRatio, 20., kParamMaxAttn, 20., kParamMode, 0, kParamSlope, 1, kParamXover, 1, kParamSplitMode, 1, kParamXRelease, 0.);
  MakePresetFromNamedParams("MixDS1",      10, kParamFreq, 3500., kParamHFLift, 0., kParamThresh, -20., kParamRatio, 4.,  kParamMaxAttn, 10., kParamMode, 0, kParamSlope, 0, kParamXover, 0, kParamSplitMode, 1, kParamXRelease, 0.);
  MakePresetFromNamedParams("MixDS2",      10, kParamFreq, 4500., kParamHFLift, 0., kParamThresh, -20., kParamRatio, 4.,  kParamMaxAttn, 10., kParamMode, 0, kParamSlope, 0, kParamXover, 1, kParamSplitMode, 1, kParamXRelease, 0.);
  MakePresetFromNamedParams("MixDSSides",  10, kParamFreq, 4500., kParamHFLift, 0., kParamThresh, -26., kParamRatio, 8.,  kParamMaxAttn, 10., kParamMode, 2, kParamSlope, 1, kParamXover, 1, kParamSplitMode, 1, kParamXRelease, 10.);
  MakePresetFromNamedParams("MixDSMiddle", 10, kParamFreq, 4500., kParamHFLift, 0., kParamThresh, -24., kParamRatio, 8.,  kParamMaxAttn, 10., kParamMode, 1, kParamSlope, 1, kParamXover, 1, kParamSplitMode, 1, kParamXRelease, 5.);
  MakePresetFromNamedParams("BrightMix",   10, kParamFreq, 4000., kParamHFLift, 3., kParamThresh, -25., kParamRatio, 4.,  kParamMaxAttn, 20., kParamMode, 0, kParamSlope, 0, kParamXover, 0, kParamSplitMode, 1, kParamXRelease, 0.);
  // 50 is the top of the xRelease range, the slowest release among the presets.
  MakePresetFromNamedParams("CymbTamer",   10, kParamFreq, 4000., kParamHFLift, 0., kParamThresh, -24., kParamRatio, 3.,  kParamMaxAttn, 20., kParamMode, 0, kParamSlope, 1, kParamXover, 0, kParamSplitMode, 1, kParamXRelease, 50.);
  // "Sidechain" also names EXT SC, between Mode and Slope.
  MakePresetFromNamedParams("Sidechain",   11, kParamFreq, 3000., kParamHFLift, 0., kParamThresh, -14., kParamRatio, 20., kParamMaxAttn, 20., kParamMode, 0, kParamExtSC, 1, kParamSlope, 1, kParamXover, 0, kParamSplitMode, 0, kParamXRelease, 0.);
}

// Stores each new value and precomputes the gains the detector needs. StartBlock copies them into
// the block settings, so a change takes effect at the next block. Redesign flags are taken by
// StartBlock (biquads) and EndBlock (FIR).
void Hushkite::OnParamChange(int paramIdx)
{
  // Indexes outside the parameter table are ignored rather than passed to GetParam.
  if (paramIdx < 0 || paramIdx >= kParamCount)
    return;
  const double v = GetParam(paramIdx)->Value();
  const float x = static_cast<float>(v);

  switch (paramIdx)
  {
    case kParamFreq:
      mFreq.Store(x);
      // The frequency shapes both crossover kinds, so both are flagged. The biquads are redesigned
      // before the next block's first sample, and the FIR between blocks.
      mBiquadsNeedRedesign.Publish(true);
      mFIRNeedsRedesign.Publish(true);
      break;
    case kParamHFLift:
      mHFLiftDB.Store(x);
      // A 6 dB lift gives a gain of about 1.995.
      mHFLiftGain.Store(Exp10(x / 20.0f));
      break;
    case kParamThresh:
      mThreshDB.Store(x);
      // At -20 dB this gives 10 × 1.414 = 14.14. A sine peaking at 0.1 has an RMS of 0.0707, which
      // this factor lifts to 1.0, so an envelope of 1 marks the threshold when there is no lift.
      mThreshFactor.Store(Exp10(x / -20.0f) * 1.414f);
      break;
    case kParamRatio:
      mRatio.Store(x);
      // Gain is envelope^(1/ratio - 1). With ratio 4 the exponent is -0.75, and an envelope of 2
      // (6 dB over) gives 0.595 (-4.5 dB), leaving 1.5 dB over. A ratio of 1 gives exponent 0 and
      // no reduction. The range starts at 1, so x is never 0.
      mRatioExponent.Store(1.0f / x - 1.0f);
      break;
    case kParamMaxAttn:
      mMaxAttnDB.Store(x);
      // 10 dB gives a floor gain of 0.316, below which the gain is never taken.
      mFloorGain.Store(Exp10(x / -20.0f));
      break;
    case kParamMode:
      // StartBlock overrides this with Normal whenever output 1 is not connected.
      mMode.Store(static_cast<int32_t>(v));
      break;
    case kParamCue:
      mCue.Store(x);
      break;
    case kParamDelta:
      mDelta.Store(v != 0.0);
      break;
    case kParamBypass:
      mBypass.Store(v != 0.0);
      break;
    case kParamExtSC:
      mExtSidechain.Store(v != 0.0);
      break;
    case kParamSlope:
    {
      // Index 0 (0.5) is used for 12 dB/oct and index 1 (0.7071) for 24 dB/oct.
      static constexpr float kQBySlope[2] = {0.5f, 0.7071f};
      const bool slope24 = v != 0.0;
      mSlope24.Store(slope24);
      mFilterQ.Store(kQBySlope[slope24 ? 1 : 0]);
      mBiquadsNeedRedesign.Publish(true);
      break;
    }
    case kParamXover:
      mLinearPhase.Store(v != 0.0);
      // A crossover change reaches the FIR through the same EndBlock call that applies a new
      // frequency.
      mFIRNeedsRedesign.Publish(true);
      break;
    case kParamSplitMode:
      mSplitBand.Store(v != 0.0);
      break;
    case kParamXRelease:
      mXReleaseMs.Store(x);
      // The coefficient also depends on the sample rate, so OnReset and OnActivate recompute it
      // too.
      UpdateReleaseCoeff();
      break;
    default:
      break;
  }
}

// coeff = exp(-1 / (tau × fs)). For example, 35 at 44100 Hz gives tau = 0.01 s and tau × fs = 441,
// so coeff = exp(-1/441), about 0.9977.
void Hushkite::UpdateReleaseCoeff()
{
  // The parameter's value divided by 3500 is the time constant in seconds.
  const float t = mXReleaseMs.Load();
  // Zero is handled apart because it would divide by zero in the exponent.
  if (t != 0.0f)
    mReleaseCoeff.Store(expf(-1.0f / ((t / 3500.0f) * mCurrentSampleRate.Load())));
  else
    mReleaseCoeff.Store(0.0f); // the envelope follows the RMS at once
}
