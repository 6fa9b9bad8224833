#pragma once
// Hushkite, the de-esser plug-in: one object per host instance.
//
// Threads and the members they share:
// - the host's dispatcher thread: construction, reset and activation (while processing is
//   stopped); preset recall and state restore, on whatever thread the host makes them, which
//   write the parameter mirrors and leave the editor to the idle timer;
// - the host's parameter thread(s) and the user-interface thread: parameter changes, which
//   write the parameter mirrors and derived values;
// - the audio thread: block processing;
// - the user-interface thread: the idle timer and the editor.
// A member that one thread writes while another reads it is a SharedValue (one word, relaxed
// atomic); the comment beside it names the writer and the readers. Plain members are used by
// one thread at a time.

#include <cstdint>

#include "dsp/FIRDelayComp1.h"
#include "dsp/FIRDelayComp4.h"
#include "dsp/FIRDelayComp6.h"
#include "dsp/FIRFilter4.h"
#include "dsp/HighpassFilter2.h"
#include "dsp/LowpassFilter2.h"
#include "plugin/HushkiteBlock.h"
#include "plugin/HushkiteConstants.h"
#include "plugin/HushkiteRunBuffers.h"
#include "plugin/SharedValue.h"

#if defined(HUSHKITE_AAX)
#include "iplug/aax/IPlugAAX.h"
using HushkitePluginAPI = iplug::IPlugAAX;
#else
#include "iplug/vst2/IPlugVST2.h"
using HushkitePluginAPI = iplug::IPlugVST2;
#endif

namespace hushkite
{
struct BandSplitFilters;
struct ReferenceLoop;
} // namespace hushkite

// The class stays in the global namespace, where the framework's entry glue (iplug::MakePlug)
// creates it and the editor (editor/) defines its layout; the parts it is built from live in
// namespace hushkite, the DSP blocks in hushkite::dsp. It is not final: the whole-file
// benchmark loads a module whose ProcessBlock runs the reference loop instead
// (bench/render/HushkitePerSampleModule.cpp).
class Hushkite : public HushkitePluginAPI
{
public:
  // Dispatcher thread, under the lock of iplug::MakePlug.
  explicit Hushkite(const iplug::InstanceInfo& info);
  // Thread on which the host closes the instance; processing has stopped.
  ~Hushkite() override;

  // Parameter thread, user-interface thread or dispatcher thread, while the audio thread may be
  // inside a block: takes the parameter's new value into its mirror and derived values. Never
  // allocates, locks or designs a filter; designs are handed to the audio thread.
  void OnParamChange(int paramIdx) override;
  using HushkitePluginAPI::OnParamChange;
  // User-interface thread only (the editor's changes, the values the idle timer passes on,
  // the editor's opening; a recall on another thread reaches it through the timer): keeps the
  // Slope switch disabled while the linear-phase crossover is chosen. Takes no lock
  // (editor/EditorLayout.cpp).
  void OnParamChangeUI(int paramIdx, iplug::EParamSource source) override;
  // User-interface thread, every tick of the idle timer (20 ms), editor open or not: hands the
  // latest block's meter values to the editor and keeps the mode selector in step with the
  // channel layout. Must not block.
  void OnIdle() override;
  // User-interface thread, before the render request draws the editor: the latest block's
  // meter values and the selector's enabling, without the tick's forced change of the channel
  // mode and without consuming the fresh meters. Must not block.
  void ShowProcessingInEditor() override;

  // Audio thread: de-esses one block, or one pass of a block that the framework takes in
  // passes. Allocates nothing and takes no lock.
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  // Audio thread: the same for a single-precision block, read and written as it is, without
  // widening to double: the results are those of the same block in double precision, rounded
  // to float. Allocates nothing and takes no lock.
  void ProcessBlock(float** inputs, float** outputs, int nFrames) override;
  // Dispatcher thread (AAX: also the audio thread, before a longer block), while no block
  // runs: adapts everything to the sample rate. May allocate when a delay line grows.
  void OnReset() override;
  // Dispatcher thread, while no block runs: clears the delay lines and the detector when
  // processing is switched on. Allocates nothing.
  void OnActivate(bool active) override;

#if !defined(HUSHKITE_AAX)
  // Dispatcher thread: answers the meter request (plugin/HushkiteMeterRequest.h) with the
  // latest block's meter values; any other vendor request gets 0.
  intptr_t VSTVendorSpecific(int32_t index, intptr_t value, void* ptr, float opt) override;
#endif

private:
  friend struct HushkiteInspector; // tests read the members
  // The reference loop (plugin/reference/), which tests and benchmarks link: it runs a block
  // through RunBlock with a loop of its own that takes one frame through every step at a time.
  friend struct hushkite::ReferenceLoop;

  template <typename T>
  using SharedValue = hushkite::SharedValue<T>;
  template <typename Sample>
  using BlockRouting = hushkite::BlockRouting<Sample>;
  using BlockSettings = hushkite::BlockSettings;
  using DetectorCarry = hushkite::DetectorCarry;

  void InitParameters();
  void MakeFactoryPresets();
  // The editor (editor/EditorLayout.cpp): installs the graphics factory and the layout; the
  // layout fills a new graphics object on the user-interface thread while the editor opens.
  void InstallEditor();
  // Sends every parameter's normalised value to the editor side, in index order.
  void SendAllParametersToEditor();
  // The latest block's values to the four tagged indicator controls.
  void ShowMeters(iplug::igraphics::IGraphics& graphics);
  void LayoutEditor(iplug::igraphics::IGraphics* graphics);
  // Reset and activation: the detector's running values and meters start afresh.
  void ResetDetector();
  // Parameter thread and reset: the release coefficient from xRelease and the sample rate.
  void UpdateReleaseCoeff();

  // Audio thread, must not allocate or lock: a loop over the frames of a block (or of a pass
  // of it; nFrames > 0), which reads the routed inputs, writes the outputs and updates the
  // detector values, in the host's precision.
  template <typename Sample>
  using FrameLoop = void (*)(Hushkite& plug, const BlockRouting<Sample>& r, const BlockSettings& s, int nFrames,
                             DetectorCarry& d);
  // Audio thread: the frame of a block (or of a pass of it) around a frame loop.
  template <typename Sample>
  void RunBlock(Sample** inputs, Sample** outputs, int nFrames, FrameLoop<Sample> processFrames);
  // Audio thread: the start of a block, before its first pass (hand-overs, connections,
  // settings, the detector's block start), and its end, after its last pass (meters, the
  // deferred FIR redesign).
  void StartBlock();
  void EndBlock();
  // ProcessBlock's frame loop (audio thread, must not allocate or lock): the block in runs of
  // frames, each step over a whole run at a time (plugin/HushkiteRun.cpp).
  template <typename Sample>
  static void ProcessRuns(Hushkite& plug, const BlockRouting<Sample>& r, const BlockSettings& s, int nFrames,
                          DetectorCarry& d);
  template <typename Sample>
  void ProcessRun(const BlockRouting<Sample>& r, const BlockSettings& s, int offset, int n, DetectorCarry& d);
  // The six biquads, the FIR and mBandSplitPoisoned, as the band split works on them
  // (plugin/HushkiteBandSplit.h): on the audio thread, and on reset while no block runs.
  hushkite::BandSplitFilters SplitFilters();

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

  // The ten DSP objects, created by the constructor and deleted by the destructor. Set up by
  // reset, cleared by activation, run by the audio thread.
  hushkite::dsp::LowpassFilter2* mLowpass1 = nullptr;
  hushkite::dsp::LowpassFilter2* mLowpass2 = nullptr;
  hushkite::dsp::HighpassFilter2* mHighpass1 = nullptr;
  hushkite::dsp::HighpassFilter2* mHighpass2 = nullptr;
  hushkite::dsp::HighpassFilter2* mSidechainHighpass1 = nullptr;
  hushkite::dsp::HighpassFilter2* mSidechainHighpass2 = nullptr;
  hushkite::dsp::FIRFilter4* mFIRFilter = nullptr;
  hushkite::dsp::FIRDelayComp1* mRMSWindow = nullptr;
  hushkite::dsp::FIRDelayComp4* mInputDelay = nullptr;
  hushkite::dsp::FIRDelayComp6* mLookAheadDelay = nullptr;

  // Set by OnParamChange for a new frequency or slope; the audio thread redesigns the biquads
  // at the start of its next block, so no design ever overlaps a filter step.
  SharedValue<bool> mBiquadsNeedRedesign{false};
  // Audio thread (and reset): a non-finite value reached the band split; the biquads'
  // histories are cleared before the next frame whose inputs are all finite.
  bool mBandSplitPoisoned = false;
  // Audio thread: how many of the FIR's lines the last block fed (0 with the IIR split).
  int32_t mFIRLinesInUse = 0;

  // Audio thread: the block in progress, from its first pass to its last: the settings read
  // at its start, the detector's results so far and the frames so far.
  BlockSettings mBlockSettings{};
  DetectorCarry mBlockDetector{};
  int mBlockFrames = 0;

  // Audio thread: the per-sample signals of the block-wise processing.
  hushkite::HushkiteRunBuffers mRunBuffers;

  // Set by the audio thread after every block, cleared by the user-interface thread.
  SharedValue<bool> mMetersFresh{false};
  // User-interface thread only.
  bool mSendParamsOnIdle = true;
  bool mEditorLaidOut = false;
};
