#pragma once
// The detector and gain computer: the detector sample by channel mode, its scaled square
// through the window, the running mean square, the envelope and the gain. The rules of one
// frame are here, once; RunDetector applies them to a run of frames, and the reference loop
// frame by frame. Nothing here allocates or locks.

#include <math.h>

#include <cstdint>

#include "dsp/FIRDelayComp1.h"
#include "plugin/HushkiteBlock.h"
#include "plugin/HushkiteConstants.h"

namespace hushkite
{

// The detector sample of one frame by channel mode: the mean or the difference of the two
// detector bands, one of them, or (Normal) the one of larger magnitude.
template <int kMode>
inline float DetectorSample(float detL, float detR)
{
  switch (kMode)
  {
    case kModeMid: return (detL + detR) * 0.5f;
    case kModeSide: return detL - detR;
    case kModeLeft: return detL;
    case kModeRight: return detR;
    default: return fabsf(detL) > fabsf(detR) ? detL : detR;
  }
}

// What enters the window: the square of the detector sample scaled by the HF lift and the
// threshold factor, so that an RMS of 1 is the threshold.
template <int kMode>
inline float DetectorSquare(float detL, float detR, const BlockSettings& s)
{
  const float x = DetectorSample<kMode>(detL, detR) * s.hfLiftGain * s.threshFactor;
  return x * x;
}

// The running mean square over the window of 2L + 1 samples moves by the difference of the
// square that enters and the one that leaves, times 1 / (2L + 1); the result is added to the
// mean.
inline float MeanSquareChange(float entering, float leaving, float windowFactor)
{
  return (entering - leaving) * windowFactor;
}

// Rounding errors of the running update pile up without bound: once per pass of the window's
// index (when it is back at 0) the mean is summed afresh from the squares the window holds.
inline float ResummedMeanSquare(const dsp::FIRDelayComp1& window, float windowFactor)
{
  return static_cast<float>(static_cast<double>(0.1f) + window.Sum() * static_cast<double>(windowFactor));
}

// The envelope of one frame (instant attack, exponential release; a non-finite envelope, left
// by a non-finite input, restarts from the RMS) and its gain (power law above an envelope of
// 1, the threshold; held at the floor), with the block's meter results in `carry`.
inline float EnvelopeAndGain(float rms, const BlockSettings& s, DetectorCarry& carry)
{
  float& envelope = carry.envelope;
  if (rms > envelope || !(envelope <= 3.4028235e38f))
    envelope = rms;
  else
    envelope = rms + (envelope - rms) * s.releaseCoeff;

  float g = 1.0f;
  if (envelope > 1.0f)
  {
    g = powf(envelope, s.ratioExponent);
    carry.reductionActive = 1;
  }
  if (s.floorGain >= g)
  {
    g = s.floorGain;
    carry.floorReached = 1;
  }
  if (g < carry.minGain)
    carry.minGain = g;
  return g;
}

// Under Bypass the meters show no reduction.
inline void ClearMetersUnderBypass(const BlockSettings& s, DetectorCarry& carry)
{
  if (!s.bypass)
    return;
  carry.minGain = 1.0f;
  carry.reductionActive = 0;
  carry.floorReached = 0;
}

// Where the detector keeps its per-frame intermediate values; each array holds n floats.
struct DetectorScratch
{
  float* square;  // the squares entering the window
  float* leaving; // the squares leaving it
  float* running; // each frame's update of the mean, then the mean, then its root
};

// Computes the gain of frames 0 .. n - 1 from the detector band (detL, detR) into gain[],
// carrying the detector values and the block's meter results in `carry`, with the same
// results, bit for bit, as the rules above frame by frame. `window` is the window of squares
// (2L + 1 long) and windowFactor 1 / (2L + 1).
void RunDetector(const BlockSettings& s, const float* detL, const float* detR, int n, dsp::FIRDelayComp1& window,
                 float windowFactor, const DetectorScratch& scratch, DetectorCarry& carry, float* gain);

} // namespace hushkite
