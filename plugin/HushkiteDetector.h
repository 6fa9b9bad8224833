#pragma once
// The detector and gain computer for a run of frames, block-wise: the detector sample by
// channel mode, its scaled square through the window, the running mean square, the
// envelope and the gain. Nothing here allocates or locks.

#include "dsp/FIRDelayComp1.h"
#include "plugin/HushkiteBlock.h"

// Where the detector keeps its per-frame intermediate values; each array holds n floats.
struct DetectorScratch
{
  float* square;  // the squares entering the window
  float* leaving; // the squares leaving it
  float* running; // each frame's update of the mean, then the mean, then its root
};

// Computes the gain of frames 0 .. n - 1 from the detector band (detL, detR) into gain[],
// carrying the detector values and the block's meter results in `carry`, with the same
// results, bit for bit, as the per-sample detector. `window` is the window of squares
// (2L + 1 long) and windowFactor 1 / (2L + 1).
void RunDetector(const BlockSettings& s, const float* detL, const float* detR, int n, FIRDelayComp1& window,
                 float windowFactor, const DetectorScratch& scratch, DetectorCarry& carry, float* gain);
