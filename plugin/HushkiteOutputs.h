#pragma once
// The output samples of a run of frames, block-wise: by split mode, channel mode and Delta,
// replaced by the detector band under Cue and by the delayed dry signal under Bypass.
// Nothing here allocates or locks.

#include "plugin/HushkiteBlock.h"

// The per-sample signals that the outputs are formed from, one array each.
struct OutputSources
{
  const float* laDryL;
  const float* laDryR;
  const float* laLowL;
  const float* laLowR;
  const float* laHighL;
  const float* laHighR;
  const float* detL;
  const float* detR;
  const float* gain;
};

// Writes outL[k] and outR[k] for k < n, each the result of the per-sample formulas.
void ComputeOutputs(const BlockSettings& s, const OutputSources& src, int n, float* outL, float* outR);
