#pragma once
// Read access to a Hushkite's private members for tests, benchmarks and fuzz checks: the one
// definition of the friend that plugin/Hushkite.h names. Read only while no block runs.

#include <cstdint>
#include <vector>

#include "plugin/Hushkite.h"

struct HushkiteInspector
{
  explicit HushkiteInspector(Hushkite& plug) : p(plug) {}
  Hushkite& p;

  // The sample-rate band.
  int32_t FIRHalfLength() const { return p.mFIRHalfLength; }
  int32_t LookAhead() const { return p.mLookAhead; }

  // The channel mode in force, and the FIR redesign handed to the audio thread.
  int32_t Mode() const { return p.mMode.Load(); }
  bool FIRNeedsRedesign() const { return p.mFIRNeedsRedesign.Load(); }

  // The detector and the block's results.
  float MeanSquare() const { return p.mMeanSquare; }
  float Envelope() const { return p.mEnvelope; }
  float MinGain() const { return p.mMinGain; }
  float GainReduction() const { return p.mGainReduction.Load(); }
  float GainReductionPeak() const { return p.mGainReductionPeak.Load(); }
  float PeakHoldCount() const { return p.mPeakHoldCount; }
  int32_t ReductionActive() const { return p.mReductionActive.Load(); }
  int32_t FloorReached() const { return p.mFloorReached.Load(); }
  bool MetersFresh() const { return p.mMetersFresh.Load(); }
  bool BandSplitPoisoned() const { return p.mBandSplitPoisoned; }

  // The channel layout of the last block.
  bool Stereo() const { return p.mStereo.Load(); }
  bool SidechainLConnected() const { return p.mSidechainLConnected; }

  // The editor side.
  bool SendParamsOnIdle() const { return p.mSendParamsOnIdle; }
  bool EditorLaidOut() const { return p.mEditorLaidOut; }

  // The DSP objects.
  hushkite::dsp::LowpassFilter2& Lowpass1() { return *p.mLowpass1; }
  hushkite::dsp::LowpassFilter2& Lowpass2() { return *p.mLowpass2; }
  hushkite::dsp::HighpassFilter2& Highpass1() { return *p.mHighpass1; }
  hushkite::dsp::HighpassFilter2& Highpass2() { return *p.mHighpass2; }
  hushkite::dsp::HighpassFilter2& SidechainHighpass1() { return *p.mSidechainHighpass1; }
  hushkite::dsp::HighpassFilter2& SidechainHighpass2() { return *p.mSidechainHighpass2; }
  hushkite::dsp::FIRFilter4& FIR() { return *p.mFIRFilter; }
  hushkite::dsp::FIRDelayComp1& RMSWindow() { return *p.mRMSWindow; }
  hushkite::dsp::FIRDelayComp4& InputDelay() { return *p.mInputDelay; }
  hushkite::dsp::FIRDelayComp6& LookAheadDelay() { return *p.mLookAheadDelay; }

  // Everything OnParamChange derives from the parameter values, and the designs that follow
  // from them once a block has run: two instances with the same values have the same list.
  std::vector<float> DerivedState() const
  {
    std::vector<float> state = {p.mFreq.Load(),          p.mFilterQ.Load(),     p.mHFLiftGain.Load(),
                                p.mHFLiftDB.Load(),      p.mThreshFactor.Load(), p.mThreshDB.Load(),
                                p.mRatioExponent.Load(), p.mRatio.Load(),       p.mFloorGain.Load(),
                                p.mMaxAttnDB.Load(),     p.mCue.Load(),         p.mXReleaseMs.Load(),
                                p.mReleaseCoeff.Load(),  static_cast<float>(p.mMode.Load()),
                                static_cast<float>(p.mLinearPhase.Load()), static_cast<float>(p.mBypass.Load()),
                                static_cast<float>(p.mSlope24.Load()),     static_cast<float>(p.mDelta.Load()),
                                static_cast<float>(p.mExtSidechain.Load()), static_cast<float>(p.mSplitBand.Load())};
    AppendBiquad(state, *p.mLowpass1);
    AppendBiquad(state, *p.mLowpass2);
    AppendBiquad(state, *p.mHighpass1);
    AppendBiquad(state, *p.mHighpass2);
    AppendBiquad(state, *p.mSidechainHighpass1);
    AppendBiquad(state, *p.mSidechainHighpass2);
    const std::vector<float> taps = FIRCoefficients();
    state.insert(state.end(), taps.begin(), taps.end());
    return state;
  }

  std::vector<float> FIRCoefficients() const { return p.mFIRFilter->GetCoefficients(); }

private:
  template <typename Biquad>
  static void AppendBiquad(std::vector<float>& state, const Biquad& f)
  {
    const hushkite::dsp::BiquadDesign d = f.GetDesign();
    state.insert(state.end(), {d.a0, d.a1, d.a2, d.b0, d.b1, d.b2});
  }
};
