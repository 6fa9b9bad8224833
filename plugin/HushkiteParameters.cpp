// The fourteen parameters and the twelve factory presets.

#include "plugin/Hushkite.h"

using iplug::IParam;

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
  GetParam(kParamXRelease)->SetDisplayText(0, "Out");
}

void Hushkite::MakeFactoryPresets()
{
  // Slot 0 takes every current value, which are the defaults at this point. The other slots
  // name what they change; Cue, Delta and Bypass keep their defaults (off) in all of them.
  MakeDefaultPreset("Basic DeEss", 1);
  //                                            Freq              HF Lift           Thresh             Ratio             Max Attn          Mode           Slope           X-over          Split Mode         xRelease
  MakePresetFromNamedParams("FemaleVox",   10, kParamFreq, 4000., kParamHFLift, 0., kParamThresh, -25., kParamRatio, 20., kParamMaxAttn, 20., kParamMode, 0, kParamSlope, 1, kParamXover, 1, kParamSplitMode, 0, kParamXRelease, 5.);
  MakePresetFromNamedParams("BrightFVox",  10, kParamFreq, 3500., kParamHFLift, 5., kParamThresh, -25., kParamRatio, 20., kParamMaxAttn, 20., kParamMode, 0, kParamSlope, 1, kParamXover, 1, kParamSplitMode, 1, kParamXRelease, 0.);
  MakePresetFromNamedParams("MaleVox",     10, kParamFreq, 3500., kParamHFLift, 0., kParamThresh, -25., kParamRatio, 20., kParamMaxAttn, 20., kParamMode, 0, kParamSlope, 1, kParamXover, 1, kParamSplitMode, 0, kParamXRelease, 15.);
  MakePresetFromNamedParams("BrightMVox",  10, kParamFreq, 3000., kParamHFLift, 7., kParamThresh, -25., kParamRatio, 20., kParamMaxAttn, 20., kParamMode, 0, kParamSlope, 1, kParamXover, 1, kParamSplitMode, 1, kParamXRelease, 0.);
  MakePresetFromNamedParams("MixDS1",      10, kParamFreq, 3500., kParamHFLift, 0., kParamThresh, -20., kParamRatio, 4.,  kParamMaxAttn, 10., kParamMode, 0, kParamSlope, 0, kParamXover, 0, kParamSplitMode, 1, kParamXRelease, 0.);
  MakePresetFromNamedParams("MixDS2",      10, kParamFreq, 4500., kParamHFLift, 0., kParamThresh, -20., kParamRatio, 4.,  kParamMaxAttn, 10., kParamMode, 0, kParamSlope, 0, kParamXover, 1, kParamSplitMode, 1, kParamXRelease, 0.);
  MakePresetFromNamedParams("MixDSSides",  10, kParamFreq, 4500., kParamHFLift, 0., kParamThresh, -26., kParamRatio, 8.,  kParamMaxAttn, 10., kParamMode, 2, kParamSlope, 1, kParamXover, 1, kParamSplitMode, 1, kParamXRelease, 10.);
  MakePresetFromNamedParams("MixDSMiddle", 10, kParamFreq, 4500., kParamHFLift, 0., kParamThresh, -24., kParamRatio, 8.,  kParamMaxAttn, 10., kParamMode, 1, kParamSlope, 1, kParamXover, 1, kParamSplitMode, 1, kParamXRelease, 5.);
  MakePresetFromNamedParams("BrightMix",   10, kParamFreq, 4000., kParamHFLift, 3., kParamThresh, -25., kParamRatio, 4.,  kParamMaxAttn, 20., kParamMode, 0, kParamSlope, 0, kParamXover, 0, kParamSplitMode, 1, kParamXRelease, 0.);
  MakePresetFromNamedParams("CymbTamer",   10, kParamFreq, 4000., kParamHFLift, 0., kParamThresh, -24., kParamRatio, 3.,  kParamMaxAttn, 20., kParamMode, 0, kParamSlope, 1, kParamXover, 0, kParamSplitMode, 1, kParamXRelease, 50.);
  // "Sidechain" also names EXT SC, between Mode and Slope.
  MakePresetFromNamedParams("Sidechain",   11, kParamFreq, 3000., kParamHFLift, 0., kParamThresh, -14., kParamRatio, 20., kParamMaxAttn, 20., kParamMode, 0, kParamExtSC, 1, kParamSlope, 1, kParamXover, 0, kParamSplitMode, 0, kParamXRelease, 0.);
}
