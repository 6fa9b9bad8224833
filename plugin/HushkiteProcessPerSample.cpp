// The straightforward per-sample loop of block processing: every step of one sample, then the
// next sample, reading and writing the host's buffers in their precision. ProcessBlock
// computes the same results block-wise (HushkiteProcessBlockwise.cpp); this loop stays as the
// reference that tests and benchmarks hold it against.

#include <math.h>

#include "plugin/Hushkite.h"

namespace {

bool IsFinite(float x)
{
  return x - x == 0.0f; // false for NaN and both infinities
}

} // namespace

// Audio thread: must not allocate or lock.
template <typename Sample>
void Hushkite::ProcessSamplesPerSample(const BlockRouting<Sample>& r, const BlockSettings& s, int nFrames,
                                       DetectorCarry& d)
{
  float minGain = d.minGain;
  int32_t reductionActive = d.reductionActive;
  int32_t floorReached = d.floorReached;
  float meanSquare = d.meanSquare;
  float envelope = d.envelope;

  for (int i = 0; i < nFrames; ++i)
  {
    const float inL = static_cast<float>(r.inL[i]);
    const float inR = static_cast<float>(r.inR[i]);
    const float scL = static_cast<float>(r.scL[i]);
    const float scR = static_cast<float>(r.scR[i]);

    // A non-finite sample that reached the biquads stays in their feedback for ever: once the
    // inputs are finite again, their histories start afresh.
    if (mBandSplitPoisoned && IsFinite(inL) && IsFinite(inR) && IsFinite(scL) && IsFinite(scR))
    {
      ClearBiquadHistories();
      mBandSplitPoisoned = false;
    }

    // Input delay by the FIR's group delay M, in every mode.
    float dryL, dryR, dryScL, dryScR;
    mInputDelay->Process4(inL, inR, scL, scR, dryL, dryR, dryScL, dryScR);

    // Band split, aligned with the M-delayed input in both crossover kinds.
    float lowL, lowR, highL, highR, scHighL, scHighR;
    if (!s.linearPhase)
    {
      if (s.stereo)
      {
        mLowpass1->Process2(dryL, dryR, lowL, lowR);
        mHighpass1->Process2(-dryL, -dryR, highL, highR);
        mSidechainHighpass1->Process2(dryScL, dryScR, scHighL, scHighR);
        if (s.slope24)
        {
          mLowpass2->Process2(lowL, lowR, lowL, lowR);
          mHighpass2->Process2(-highL, -highR, highL, highR);
          mSidechainHighpass2->Process2(scHighL, scHighR, scHighL, scHighR);
        }
      }
      else
      {
        mLowpass1->Process(dryL, lowL);
        mHighpass1->Process(-dryL, highL);
        mSidechainHighpass1->Process(dryScL, scHighL);
        if (s.slope24)
        {
          mLowpass2->Process(lowL, lowL);
          mHighpass2->Process(-highL, highL);
          mSidechainHighpass2->Process(scHighL, scHighL);
        }
        lowR = lowL;
        highR = highL;
        scHighR = scHighL;
      }
    }
    else
    {
      if (s.stereo)
      {
        if (s.extSidechain)
          mFIRFilter->Process4(inL, inR, scL, scR, highL, highR, scHighL, scHighR);
        else
        {
          mFIRFilter->Process2(inL, inR, highL, highR);
          scHighL = 0.0f;
          scHighR = 0.0f;
        }
        lowL = dryL - highL;
        lowR = dryR - highR;
      }
      else
      {
        if (s.extSidechain)
          mFIRFilter->Process2(inL, scL, highL, scHighL);
        else
        {
          mFIRFilter->Process1(inL, highL);
          scHighL = 0.0f;
        }
        lowL = dryL - highL;
        lowR = lowL;
        highR = highL;
        scHighR = scHighL;
      }
    }
    if (!IsFinite(lowL + lowR + highL + highR + scHighL + scHighR))
      mBandSplitPoisoned = true;

    // Look-ahead: the audio path is delayed by L while the detector works on the bands now.
    float laDryL, laDryR, laLowL, laLowR, laHighL, laHighR;
    mLookAheadDelay->Process6(dryL, dryR, lowL, lowR, highL, highR, laDryL, laDryR, laLowL, laLowR, laHighL, laHighR);

    const float detL = s.extSidechain ? scHighL : highL;
    const float detR = s.extSidechain ? scHighR : highR;

    // Detector sample by channel mode.
    float detector;
    switch (s.mode)
    {
      case kModeMid: detector = (detL + detR) * 0.5f; break;
      case kModeSide: detector = detL - detR; break;
      case kModeLeft: detector = detL; break;
      case kModeRight: detector = detR; break;
      default: detector = fabsf(detL) > fabsf(detR) ? detL : detR; break;
    }

    // Running mean square over the window of 2L + 1 samples, updated by the difference.
    const float x = detector * s.hfLiftGain * s.threshFactor;
    const float square = x * x;
    float leaving;
    mRMSWindow->Process1(square, leaving);
    meanSquare = (square - leaving) * mRMSWindowFactor + meanSquare;
    if (mRMSWindow->mPos == 0)
    {
      // Rounding errors of the running update pile up without bound; once per window the mean
      // is summed afresh from the squares the window holds.
      double sum = 0.0;
      const float* squares = mRMSWindow->mBuffer1.data();
      for (int k = 0; k < mRMSWindow->mDelaySamples; ++k)
        sum += static_cast<double>(squares[k]);
      meanSquare = static_cast<float>(static_cast<double>(0.1f) + sum * static_cast<double>(mRMSWindowFactor));
    }
    const float rms = sqrtf(meanSquare);

    // Envelope: instant attack, exponential release. A non-finite envelope (left by a
    // non-finite input) restarts from the RMS instead of staying non-finite.
    if (rms > envelope || !(envelope <= 3.4028235e38f))
      envelope = rms;
    else
      envelope = rms + (envelope - rms) * s.releaseCoeff;

    // Gain: power law above the threshold (an envelope of 1), held at the floor.
    float g = 1.0f;
    if (envelope > 1.0f)
    {
      g = powf(envelope, s.ratioExponent);
      reductionActive = 1;
    }
    if (s.floorGain >= g)
    {
      g = s.floorGain;
      floorReached = 1;
    }
    const float removed = 1.0f - g;
    if (g < minGain)
      minGain = g;
    const float hfGain = s.hfLiftGain * g;

    // Outputs by split mode, channel mode and Delta.
    const float midHigh = (laHighL + laHighR) * 0.5f;
    const float sideHigh = (laHighL - laHighR) * 0.5f;
    const float midLow = (laLowL + laLowR) * 0.5f;
    const float sideLow = (laLowL - laLowR) * 0.5f;
    float outL, outR;
    if (!s.splitBand)
    {
      if (!s.delta)
      {
        switch (s.mode)
        {
          case kModeMid:
            outL = (sideHigh + sideLow) + (g * midLow + hfGain * midHigh);
            outR = (g * midLow + hfGain * midHigh) - (sideHigh + sideLow);
            break;
          case kModeSide:
            outL = (midHigh + midLow) + (g * sideLow + hfGain * sideHigh);
            outR = (midHigh + midLow) - (g * sideLow + hfGain * sideHigh);
            break;
          case kModeLeft:
            outL = g * laLowL + hfGain * laHighL;
            outR = laHighR + laLowR;
            break;
          case kModeRight:
            outL = laHighL + laLowL;
            outR = g * laLowR + hfGain * laHighR;
            break;
          default:
            outL = g * laLowL + hfGain * laHighL;
            outR = g * laLowR + hfGain * laHighR;
            break;
        }
      }
      else
      {
        switch (s.mode)
        {
          case kModeMid: outL = outR = removed * midLow + removed * midHigh; break;
          case kModeSide: outL = outR = removed * sideLow + removed * sideHigh; break;
          case kModeLeft:
            outL = removed * (laHighL + laLowL);
            outR = 0.0f;
            break;
          case kModeRight:
            outL = 0.0f;
            outR = removed * (laHighR + laLowR);
            break;
          default:
            outL = removed * (laHighL + laLowL);
            outR = removed * (laHighR + laLowR);
            break;
        }
      }
    }
    else
    {
      if (!s.delta)
      {
        switch (s.mode)
        {
          case kModeMid:
            outL = (sideHigh + hfGain * midHigh) + laLowL;
            outR = (hfGain * midHigh - sideHigh) + laLowR;
            break;
          case kModeSide:
            outL = (midHigh + hfGain * sideHigh) + laLowL;
            outR = (midHigh - hfGain * sideHigh) + laLowR;
            break;
          case kModeLeft:
            outL = hfGain * laHighL + laLowL;
            outR = laHighR + laLowR;
            break;
          case kModeRight:
            outL = laHighL + laLowL;
            outR = hfGain * laHighR + laLowR;
            break;
          default:
            outL = hfGain * laHighL + laLowL;
            outR = hfGain * laHighR + laLowR;
            break;
        }
      }
      else
      {
        switch (s.mode)
        {
          case kModeMid: outL = outR = removed * midHigh; break;
          case kModeSide: outL = outR = removed * sideHigh; break;
          case kModeLeft:
            outL = removed * laHighL;
            outR = 0.0f;
            break;
          case kModeRight:
            outL = 0.0f;
            outR = removed * laHighR;
            break;
          default:
            outL = removed * laHighL;
            outR = removed * laHighR;
            break;
        }
      }
    }

    // Cue: the detector band, heard L samples ahead, with no gain and no lift.
    if (s.cue)
    {
      switch (s.mode)
      {
        case kModeMid: outL = outR = (detL + detR) * 0.5f; break;
        case kModeSide: outL = outR = detL - detR; break;
        case kModeLeft:
          outL = detL;
          outR = 0.0f;
          break;
        case kModeRight:
          outL = 0.0f;
          outR = detR;
          break;
        default:
          outL = detL;
          outR = detR;
          break;
      }
    }

    // Bypass: the input delayed by the reported latency; the meters show no reduction.
    if (s.bypass)
    {
      outL = laDryL;
      outR = laDryR;
      minGain = 1.0f;
      reductionActive = 0;
      floorReached = 0;
    }

    r.outL[i] = static_cast<Sample>(outL);
    r.outR[i] = static_cast<Sample>(outR);
  }

  d.meanSquare = meanSquare;
  d.envelope = envelope;
  d.minGain = minGain;
  d.reductionActive = reductionActive;
  d.floorReached = floorReached;
}

template void Hushkite::ProcessSamplesPerSample<double>(const BlockRouting<double>&, const BlockSettings&, int,
                                                        DetectorCarry&);
template void Hushkite::ProcessSamplesPerSample<float>(const BlockRouting<float>&, const BlockSettings&, int,
                                                       DetectorCarry&);
