// Preparation for a sample rate, activation, and parameter changes.

#include <math.h>

#include <cmath>
#include <vector>

#include "plugin/Hushkite.h"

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

// 10 to the power x, in single precision.
float Exp10(float x)
{
  return powf(10.0f, x);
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

  const float Q = mFilterQ.Load();
  mLowpass1->ResetFilter(sampleRate, Q, freq);
  mLowpass2->ResetFilter(sampleRate, Q, freq);
  mHighpass1->ResetFilter(sampleRate, Q, freq);
  mHighpass2->ResetFilter(sampleRate, Q, freq);
  mSidechainHighpass1->ResetFilter(sampleRate, Q, freq);
  mSidechainHighpass2->ResetFilter(sampleRate, Q, freq);
  mBandSplitPoisoned = false;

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

void Hushkite::UpdateReleaseCoeff()
{
  // The parameter's value divided by 3500 is the time constant in seconds.
  const float t = mXReleaseMs.Load();
  if (t != 0.0f)
    mReleaseCoeff.Store(expf(-1.0f / ((t / 3500.0f) * mCurrentSampleRate.Load())));
  else
    mReleaseCoeff.Store(0.0f); // the envelope follows the RMS at once
}

void Hushkite::DesignBiquads()
{
  const float sampleRate = mCurrentSampleRate.Load();
  const float Q = mFilterQ.Load();
  const float freq = mFreq.Load();
  mLowpass1->SetFilter(sampleRate, Q, freq);
  mLowpass2->SetFilter(sampleRate, Q, freq);
  mHighpass1->SetFilter(sampleRate, Q, freq);
  mHighpass2->SetFilter(sampleRate, Q, freq);
  mSidechainHighpass1->SetFilter(sampleRate, Q, freq);
  mSidechainHighpass2->SetFilter(sampleRate, Q, freq);
}

namespace {

// Zeroes a biquad's history on both channels and keeps its coefficients.
template <typename Biquad>
void ClearHistory(Biquad& filter)
{
  filter.mX1L = filter.mY1L = filter.mX2L = filter.mY2L = 0.0f;
  filter.mX1R = filter.mY1R = filter.mX2R = filter.mY2R = 0.0f;
  filter.mOutL = filter.mOutR = 0.0f;
}

} // namespace

void Hushkite::ClearBiquadHistories()
{
  ClearHistory(*mLowpass1);
  ClearHistory(*mLowpass2);
  ClearHistory(*mHighpass1);
  ClearHistory(*mHighpass2);
  ClearHistory(*mSidechainHighpass1);
  ClearHistory(*mSidechainHighpass2);
}

void Hushkite::ClearNonFiniteFIRLines()
{
  for (const std::vector<float>* line :
       {&mFIRFilter->mBuffer1, &mFIRFilter->mBuffer2, &mFIRFilter->mBuffer3, &mFIRFilter->mBuffer4})
  {
    for (float sample : *line)
    {
      if (!std::isfinite(sample))
      {
        mFIRFilter->ClearAudioBuffers();
        return;
      }
    }
  }
}

void Hushkite::OnParamChange(int paramIdx)
{
  if (paramIdx < 0 || paramIdx >= kParamCount)
    return;
  const double v = GetParam(paramIdx)->Value();
  const float x = static_cast<float>(v);

  switch (paramIdx)
  {
    case kParamFreq:
      mFreq.Store(x);
      mBiquadsNeedRedesign.Publish(true);
      mFIRNeedsRedesign.Publish(true);
      break;
    case kParamHFLift:
      mHFLiftDB.Store(x);
      mHFLiftGain.Store(Exp10(x / 20.0f));
      break;
    case kParamThresh:
      mThreshDB.Store(x);
      mThreshFactor.Store(Exp10(x / -20.0f) * 1.414f);
      break;
    case kParamRatio:
      mRatio.Store(x);
      mRatioExponent.Store(1.0f / x - 1.0f);
      break;
    case kParamMaxAttn:
      mMaxAttnDB.Store(x);
      mFloorGain.Store(Exp10(x / -20.0f));
      break;
    case kParamMode:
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
      static constexpr float kQBySlope[2] = {0.5f, 0.7071f};
      const bool slope24 = v != 0.0;
      mSlope24.Store(slope24);
      mFilterQ.Store(kQBySlope[slope24 ? 1 : 0]);
      mBiquadsNeedRedesign.Publish(true);
      break;
    }
    case kParamXover:
      mLinearPhase.Store(v != 0.0);
      mFIRNeedsRedesign.Publish(true);
      break;
    case kParamSplitMode:
      mSplitBand.Store(v != 0.0);
      break;
    case kParamXRelease:
      mXReleaseMs.Store(x);
      UpdateReleaseCoeff();
      break;
    default:
      break;
  }
}
