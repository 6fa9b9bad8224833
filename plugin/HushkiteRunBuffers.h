#pragma once
// The per-sample signals of the block-wise processing, one array per signal, for a run of up
// to kFrames frames. They belong to the plug-in object, so processing allocates nothing.

namespace hushkite
{

struct HushkiteRunBuffers
{
  // Long enough to keep the loops' overhead small, short enough that the arrays of a run
  // stay in the first-level cache.
  static constexpr int kFrames = 256;

  // Inputs in single precision, and delayed by M.
  float inL[kFrames], inR[kFrames], scL[kFrames], scR[kFrames];
  float dryL[kFrames], dryR[kFrames], dryScL[kFrames], dryScR[kFrames];
  // Bands (in mono only the left arrays are used).
  float lowL[kFrames], lowR[kFrames], highL[kFrames], highR[kFrames];
  float scHighL[kFrames], scHighR[kFrames];
  // The biquad lanes' results, four floats per frame: main and sidechain.
  float mainLanes[4 * kFrames], sidechainLanes[4 * kFrames];
  // The audio path, delayed by L more.
  float laDryL[kFrames], laDryR[kFrames], laLowL[kFrames], laLowR[kFrames];
  float laHighL[kFrames], laHighR[kFrames];
  // Detector: squares entering and leaving the window, the running mean square, the gain.
  float square[kFrames], leaving[kFrames], running[kFrames], gain[kFrames];
  // Outputs before widening to double.
  float outL[kFrames], outR[kFrames];
  // Zeros for the sidechain band that the linear-phase split leaves at 0; never written.
  float zeros[kFrames] = {};
};

// The inputs of a run in single precision: a routed input that is another one again points
// at that one's array.
struct RunInputs
{
  const float* inL;
  const float* inR;
  const float* scL;
  const float* scR;
};

// The bands of a run as the rest of the processing reads them: in mono the right-channel
// signals are the left-channel arrays again.
struct RunBands
{
  const float* lowL;
  const float* lowR;
  const float* highL;
  const float* highR;
  const float* scHighL;
  const float* scHighR;
};

} // namespace hushkite
