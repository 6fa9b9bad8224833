// Block processing: the frame of a block (denormal guard, routing, settings, meters after the
// block, the deferred designs) around the loop that computes its frames (plugin/HushkiteRun.cpp),
// in either precision of the host's buffers.

#include <math.h>

#include "plugin/DenormalGuard.h"
#include "plugin/Hushkite.h"
#include "plugin/HushkiteBandSplit.h"

using hushkite::BlockRouting;
using hushkite::BlockSettings;
using hushkite::DetectorCarry;

void Hushkite::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  RunBlock(inputs, outputs, nFrames, &Hushkite::ProcessRuns<double>);
}

void Hushkite::ProcessBlock(float** inputs, float** outputs, int nFrames)
{
  RunBlock(inputs, outputs, nFrames, &Hushkite::ProcessRuns<float>);
}

template <typename Sample>
void Hushkite::RunBlock(Sample** inputs, Sample** outputs, int nFrames, FrameLoop<Sample> processFrames)
{
  hushkite::DenormalGuard denormalGuard;

  // A block that the framework hands over in passes is still one block: its start comes
  // before the first pass and its end after the last (iplug::IPlugProcessor::ProcessBuffers).
  const BlockPass pass = GetBlockPass();
  if (pass.startsBlock)
    StartBlock();

  // The routing of the block's connections, over this call's buffers.
  const BlockSettings& s = mBlockSettings;
  BlockRouting<Sample> r;
  r.inL = inputs[0];
  r.inR = s.stereo ? inputs[1] : inputs[0];
  r.scL = mSidechainLConnected ? inputs[2] : inputs[0];
  if (s.stereo)
    r.scR = mSidechainLConnected ? (mSidechainRConnected ? inputs[3] : inputs[2]) : inputs[1];
  else
    r.scR = mSidechainLConnected ? inputs[2] : inputs[0];
  r.outL = outputs[0];
  r.outR = s.stereo ? outputs[1] : outputs[0];

  // The detector's running values, and the block's results so far.
  DetectorCarry d = mBlockDetector;
  d.meanSquare = mMeanSquare;
  d.envelope = mEnvelope;
  if (nFrames > 0)
    processFrames(*this, r, s, nFrames, d);
  mBlockDetector = d;
  mMeanSquare = d.meanSquare;
  mEnvelope = d.envelope;
  mMinGain = d.minGain;
  mBlockFrames += nFrames;

  if (pass.endsBlock)
    EndBlock();
}

// For ProcessBlock in both precisions, and for the reference loop (plugin/reference/), which
// runs its own frame loop in the same frame.
template void Hushkite::RunBlock<double>(double**, double**, int, FrameLoop<double>);
template void Hushkite::RunBlock<float>(float**, float**, int, FrameLoop<float>);

void Hushkite::StartBlock()
{
  // Hand-overs from the parameter threads: new biquad coefficients before the first sample.
  if (mBiquadsNeedRedesign.Take(false))
    SplitFilters().DesignBiquads(mCurrentSampleRate.Load(), mFilterQ.Load(), mFreq.Load());

  // Connections, fixed for the block.
  const bool stereo = IsChannelConnected(iplug::kOutput, 1);
  mStereo.Store(stereo);
  mSidechainLConnected = IsChannelConnected(iplug::kInput, 2);
  mSidechainRConnected = IsChannelConnected(iplug::kInput, 3);
  if (!stereo)
    mMode.Store(kModeNormal);

  BlockSettings& s = mBlockSettings;
  s.stereo = stereo;
  s.linearPhase = mLinearPhase.Load();
  s.slope24 = mSlope24.Load();
  s.extSidechain = mExtSidechain.Load();
  s.splitBand = mSplitBand.Load();
  s.delta = mDelta.Load();
  s.cue = mCue.Load() != 0.0f;
  s.bypass = mBypass.Load();
  s.mode = mMode.Load();
  s.hfLiftGain = mHFLiftGain.Load();
  s.threshFactor = mThreshFactor.Load();
  s.ratioExponent = mRatioExponent.Load();
  s.floorGain = mFloorGain.Load();
  s.releaseCoeff = mReleaseCoeff.Load();

  // Lines the FIR does not feed keep what they held; a non-finite value kept there would come
  // out when they are fed again. When the lines in use change, the FIR starts afresh if so.
  const int32_t firLines = !s.linearPhase ? 0 : (s.stereo ? (s.extSidechain ? 4 : 2) : (s.extSidechain ? 2 : 1));
  if (firLines != mFIRLinesInUse)
  {
    if (firLines > 0 && mFIRFilter->HasNonFiniteSamples())
      mFIRFilter->ClearAudioBuffers();
    mFIRLinesInUse = firLines;
  }

  // Block start of the detector.
  mBlockDetector.minGain = 1.0f;
  mBlockDetector.reductionActive = 0;
  mBlockDetector.floorReached = 0;
  mBlockFrames = 0;
}

void Hushkite::EndBlock()
{
  const DetectorCarry& d = mBlockDetector;
  mReductionActive.Store(d.reductionActive);
  mFloorReached.Store(d.floorReached);

  // Meters: the block's deepest reduction in dB / 10, with a peak that holds, then drops to 0.
  const float gainReduction = log10f(1.0f / d.minGain) * 2.0f;
  mGainReduction.Store(gainReduction);
  if (gainReduction > mGainReductionPeak.Load())
  {
    mGainReductionPeak.Store(gainReduction);
    mPeakHoldCount = mPeakHoldSamples;
  }
  else
  {
    mPeakHoldCount -= static_cast<float>(mBlockFrames);
    if (mPeakHoldCount <= 0.0f)
    {
      mPeakHoldCount = 0.0f;
      mGainReductionPeak.Store(0.0f);
    }
  }
  mMetersFresh.Store(true);

  // A new frequency or crossover kind reaches the FIR here, between blocks, on this thread.
  if (mFIRNeedsRedesign.Take(false))
    mFIRFilter->SetFilterFreq(mFreq.Load());
}
