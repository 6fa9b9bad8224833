#include "plugin/HushkiteDetector.h"

#include <math.h>
#include <xmmintrin.h>

#include <algorithm>

#include "dsp/DelayLinesBlock.h"
#include "plugin/HushkiteConstants.h"

// The steps without feedback (detector sample, scaling, square, window, the difference that
// updates the mean) run over the whole run of frames, in loops the compiler turns into SIMD
// code; the steps with feedback (the running mean, the envelope, the gain with its meter
// results) follow frame by frame. Each value is computed by the per-sample operations in
// their order, so nothing changes by a bit.

namespace {

// x = detector sample * HF lift * threshold factor; the square x * x.
template <int kMode>
void Squares(const float* detL, const float* detR, float hfLiftGain, float threshFactor, int n, float* square)
{
  for (int k = 0; k < n; ++k)
  {
    float detector;
    switch (kMode)
    {
      case kModeMid: detector = (detL[k] + detR[k]) * 0.5f; break;
      case kModeSide: detector = detL[k] - detR[k]; break;
      case kModeLeft: detector = detL[k]; break;
      case kModeRight: detector = detR[k]; break;
      default: detector = fabsf(detL[k]) > fabsf(detR[k]) ? detL[k] : detR[k]; break;
    }
    const float x = detector * hfLiftGain * threshFactor;
    square[k] = x * x;
  }
}

void SquaresByMode(int32_t mode, const float* detL, const float* detR, float hfLiftGain, float threshFactor, int n,
                   float* square)
{
  switch (mode)
  {
    case kModeMid: Squares<kModeMid>(detL, detR, hfLiftGain, threshFactor, n, square); break;
    case kModeSide: Squares<kModeSide>(detL, detR, hfLiftGain, threshFactor, n, square); break;
    case kModeLeft: Squares<kModeLeft>(detL, detR, hfLiftGain, threshFactor, n, square); break;
    case kModeRight: Squares<kModeRight>(detL, detR, hfLiftGain, threshFactor, n, square); break;
    default: Squares<kModeNormal>(detL, detR, hfLiftGain, threshFactor, n, square); break;
  }
}

// The mean summed afresh from the squares the window holds, once per pass of its index:
// rounding errors of the running update would otherwise pile up without bound.
float ResummedMeanSquare(const FIRDelayComp1& window, float windowFactor)
{
  double sum = 0.0;
  const float* squares = window.mBuffer1.data();
  for (int k = 0; k < window.mDelaySamples; ++k)
    sum += static_cast<double>(squares[k]);
  return static_cast<float>(static_cast<double>(0.1f) + sum * static_cast<double>(windowFactor));
}

} // namespace

void RunDetector(const BlockSettings& s, const float* detL, const float* detR, int n, FIRDelayComp1& window,
                 float windowFactor, const DetectorScratch& scratch, DetectorCarry& carry, float* gain)
{
  float* square = scratch.square;
  float* leaving = scratch.leaving;
  float* meanSquare = scratch.running;
  SquaresByMode(s.mode, detL, detR, s.hfLiftGain, s.threshFactor, n, square);

  // Running mean square over the window of 2L + 1 samples, updated by the difference. The
  // window is run up to each wrap of its index, where the mean is summed afresh.
  float ms = carry.meanSquare;
  for (int done = 0; done < n;)
  {
    const int count = std::min(n - done, window.mDelaySamples - window.mPos);
    ProcessBlock1(window, square + done, leaving + done, count);
    for (int k = done; k < done + count; ++k)
      meanSquare[k] = (square[k] - leaving[k]) * windowFactor;
    for (int k = done; k < done + count; ++k)
    {
      ms = meanSquare[k] + ms;
      meanSquare[k] = ms;
    }
    done += count;
    if (window.mPos == 0)
    {
      ms = ResummedMeanSquare(window, windowFactor);
      meanSquare[done - 1] = ms;
    }
  }
  carry.meanSquare = ms;

  // The root of every mean, four at a time: the SIMD square root is as exactly rounded as
  // the scalar one.
  float* rms = meanSquare;
  int k = 0;
  for (; k + 4 <= n; k += 4)
    _mm_storeu_ps(rms + k, _mm_sqrt_ps(_mm_loadu_ps(meanSquare + k)));
  for (; k < n; ++k)
    rms[k] = sqrtf(meanSquare[k]);

  // Envelope (instant attack, exponential release; a non-finite envelope restarts from the
  // RMS) and gain (power law above an envelope of 1, held at the floor).
  float envelope = carry.envelope;
  float minGain = carry.minGain;
  int32_t reductionActive = carry.reductionActive;
  int32_t floorReached = carry.floorReached;
  for (k = 0; k < n; ++k)
  {
    if (rms[k] > envelope || !(envelope <= 3.4028235e38f))
      envelope = rms[k];
    else
      envelope = rms[k] + (envelope - rms[k]) * s.releaseCoeff;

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
    if (g < minGain)
      minGain = g;
    gain[k] = g;
  }
  carry.envelope = envelope;
  carry.minGain = minGain;
  carry.reductionActive = reductionActive;
  carry.floorReached = floorReached;
}
