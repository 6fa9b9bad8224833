#pragma once
// Hushkite, the de-esser plug-in: one object per host instance.
//
// Threads and the members they share:
// - the host's dispatcher thread: construction, reset and activation (while processing is
//   stopped), preset recall and state restore;
// - the host's parameter thread(s) and the user-interface thread: parameter changes, which
//   write the parameter mirrors and derived values;
// - the audio thread: block processing;
// - the user-interface thread: the idle timer and the editor.
// A member that one thread writes while another reads it is a SharedValue (one word, relaxed
// atomic); the comment beside it names the writer and the readers. Plain members are used by
// one thread at a time.

#include <cstdint>

#include "plugin/HushkiteConstants.h"
#include "plugin/SharedValue.h"

#if defined(HUSHKITE_AAX)
#include "iplug/aax/IPlugAAX.h"
using HushkitePluginAPI = iplug::IPlugAAX;
#else
#include "iplug/vst2/IPlugVST2.h"
using HushkitePluginAPI = iplug::IPlugVST2;
#endif

class Hushkite final : public HushkitePluginAPI
{
public:
  // Dispatcher thread, under the lock of iplug::MakePlug.
  explicit Hushkite(const iplug::InstanceInfo& info);
  // Thread on which the host closes the instance; processing has stopped.
  ~Hushkite() override;

private:
  void InitParameters();
  void MakeFactoryPresets();

  // Sample-rate band (reset, dispatcher thread; read by the audio thread).
  int32_t mFIRHalfLength = 0;       // FIR half length M
  int32_t mLookAhead = 0;           // look-ahead L
  float mRMSWindowFactor = 0.0f;    // 1 / (2L + 1)

  // Parameter mirrors and derived values: written by OnParamChange (parameter or user-interface
  // thread), read by the audio thread and by reset.
  SharedValue<float> mFreq{4500.0f};
  SharedValue<float> mFilterQ{0.7071f};
  SharedValue<float> mHFLiftGain{0.0f};
  SharedValue<float> mHFLiftDB{0.0f};
  SharedValue<float> mThreshFactor{0.0f};
  SharedValue<float> mThreshDB{-25.0f};
  SharedValue<float> mRatioExponent{0.0f};
  SharedValue<float> mRatio{20.0f};
  SharedValue<float> mFloorGain{0.0f};
  SharedValue<float> mMaxAttnDB{20.0f};
  SharedValue<float> mCue{0.0f};
  SharedValue<float> mXReleaseMs{0.0f};
  // Written by reset and activation (dispatcher thread), read by OnParamChange.
  SharedValue<float> mCurrentSampleRate{44100.0f};

  // Meter state: written by the audio thread (and reset), mGainReductionPeak read by the
  // user-interface thread.
  float mPeakHoldSamples = 0.0f;
  float mPeakHoldCount = 0.0f;
  SharedValue<float> mGainReductionPeak{0.0f};
  // Detector state, audio thread (and reset).
  float mMeanSquare = 0.1f;
  // Written by the audio thread after each block, read by the user-interface thread.
  SharedValue<float> mGainReduction{0.0f};
  float mMinGain = 1.0f;

  // Written at each block start by the audio thread, read by the user-interface thread.
  SharedValue<bool> mStereo{true};
  // Switches: written by OnParamChange, read by the audio thread (mLinearPhase also by the editor).
  SharedValue<bool> mLinearPhase{false};
  // Set by OnParamChange, tested and cleared by the audio thread once per block.
  SharedValue<bool> mFIRNeedsRedesign{false};
  SharedValue<bool> mBypass{false};
  SharedValue<bool> mSlope24{true};
  SharedValue<bool> mDelta{false};
  SharedValue<bool> mExtSidechain{false};
  // Audio thread only: the sidechain channels the host connected, taken at each block start.
  bool mSidechainLConnected = false;
  bool mSidechainRConnected = false;
  SharedValue<bool> mSplitBand{true};
  // Written by OnParamChange and, for a mono block, by the audio thread; read by the audio thread.
  SharedValue<int32_t> mMode{kModeNormal};
  // Block results: written by the audio thread, read by the user-interface thread.
  SharedValue<int32_t> mFloorReached{0};
  SharedValue<int32_t> mReductionActive{0};
  // Written by OnParamChange and reset, read by the audio thread.
  SharedValue<float> mReleaseCoeff{0.0f};
  // Detector envelope, audio thread (and reset).
  float mEnvelope = 1e-7f;

  // Set by the audio thread after every block, cleared by the user-interface thread.
  SharedValue<bool> mMetersFresh{false};
  // User-interface thread only.
  bool mSendParamsOnIdle = true;
  bool mEditorLaidOut = false;
};
