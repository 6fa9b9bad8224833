// Preparation for a sample rate, and activation: the dispatcher thread, while no block runs.

#include "plugin/Hushkite.h"
#include "plugin/HushkiteBandSplit.h"

namespace {

// The sample-rate bands: FIR half length M, look-ahead L and the meter's peak-hold time.
enum ERateBand
{
  kRateBandSingle = 0, // below 88200 Hz
  kRateBandDouble,     // 88200 Hz to below 176400 Hz
  kRateBandQuad        // 176400 Hz and up
};

struct RateBandValues
{
  int32_t firHalfLength;
  int32_t lookAhead;
  float peakHoldSamples;
};

constexpr RateBandValues kRateBands[] = {
  {30, 220, 22050.0f},
  {60, 440, 44100.0f},
  {120, 880, 88200.0f},
};

ERateBand RateBandFor(float sampleRate)
{
  ERateBand band = kRateBandQuad;
  if (176400.0f > sampleRate)
    band = kRateBandDouble;
  if (88200.0f > sampleRate)
    band = kRateBandSingle;
  return band;
}

} // namespace

void Hushkite::OnReset()
{
  const float sampleRate = static_cast<float>(GetSampleRate());
  mCurrentSampleRate.Store(sampleRate);

  const RateBandValues& band = kRateBands[RateBandFor(sampleRate)];
  mFIRHalfLength = band.firHalfLength;
  mLookAhead = band.lookAhead;
  mPeakHoldSamples = band.peakHoldSamples;

  const int latency = mFIRHalfLength + mLookAhead;
  if (latency != GetLatency())
    SetLatency(latency);

  const float freq = mFreq.Load();
  mFIRFilter->SetUpFilter(mFIRHalfLength, freq, sampleRate);
  mInputDelay->SetUpDelay(mFIRHalfLength);
  mRMSWindow->SetUpDelay(2 * mLookAhead + 1);
  mLookAheadDelay->SetUpDelay(mLookAhead);
  mRMSWindowFactor = 1.0f / static_cast<float>(2 * mLookAhead + 1);

  SplitFilters().ResetBiquads(sampleRate, mFilterQ.Load(), freq);

  ResetDetector();
  UpdateReleaseCoeff();
}

void Hushkite::OnActivate(bool active)
{
  if (!active)
    return;
  mCurrentSampleRate.Store(static_cast<float>(GetSampleRate()));
  // The band is not chosen again: M and L stay as the last reset left them.
  const int latency = mFIRHalfLength + mLookAhead;
  if (latency != GetLatency())
    SetLatency(latency);

  mRMSWindow->ClearAudioBuffers();
  mInputDelay->ClearAudioBuffers();
  mLookAheadDelay->ClearAudioBuffers();
  mFIRFilter->ClearAudioBuffers();

  ResetDetector();
  UpdateReleaseCoeff();
}

void Hushkite::ResetDetector()
{
  mMeanSquare = 0.1f;
  mMinGain = 1.0f;
  mPeakHoldCount = 0.0f;
  mGainReductionPeak.Store(0.0f);
  mEnvelope = 1e-7f;
}
