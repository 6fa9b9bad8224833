// The block-wise loop of block processing. The frames of a block are taken in runs of up to
// HushkiteChunkBuffers::kFrames, and each step of the per-sample loop runs over the whole
// run before the next step starts: inputs, input delay, band split, look-ahead delay,
// detector, outputs. No step feeds an earlier one within a frame, and each keeps the
// per-sample order of its own operations, so the results are those of the per-sample loop
// (HushkiteProcessPerSample.cpp) bit for bit; tests/plugin/BlockwiseEquivalenceTest.cpp
// holds the two against each other.

#include <algorithm>

#include "dsp/DelayLinesBlock.h"
#include "plugin/Hushkite.h"
#include "plugin/HushkiteDetector.h"
#include "plugin/HushkiteOutputs.h"

namespace {

void ToFloat(const double* in, int n, float* out)
{
  for (int k = 0; k < n; ++k)
    out[k] = static_cast<float>(in[k]);
}

void ToDouble(const float* in, int n, double* out)
{
  for (int k = 0; k < n; ++k)
    out[k] = static_cast<double>(in[k]);
}

} // namespace

// Audio thread: must not allocate or lock.
void Hushkite::ProcessSamplesBlockwise(const BlockRouting& r, const BlockSettings& s, int nFrames, DetectorCarry& d)
{
  for (int offset = 0; offset < nFrames; offset += HushkiteChunkBuffers::kFrames)
    ProcessChunk(r, s, offset, std::min(HushkiteChunkBuffers::kFrames, nFrames - offset), d);
}

// Audio thread: must not allocate or lock.
void Hushkite::ProcessChunk(const BlockRouting& r, const BlockSettings& s, int offset, int n, DetectorCarry& d)
{
  HushkiteChunkBuffers& b = mChunk;

  // Every input of the run is read before any output is written, so a host may process in
  // place (an output buffer that is also an input buffer).
  ToFloat(r.inL + offset, n, b.inL);
  ToFloat(r.inR + offset, n, b.inR);
  ToFloat(r.scL + offset, n, b.scL);
  ToFloat(r.scR + offset, n, b.scR);

  // Input delay by the FIR's group delay M, in every mode.
  {
    const float* const in[4] = {b.inL, b.inR, b.scL, b.scR};
    float* const dry[4] = {b.dryL, b.dryR, b.dryScL, b.dryScR};
    ProcessBlock4(*mInputDelay, in, dry, n);
  }

  // Band split, aligned with the M-delayed input in both crossover kinds.
  const ChunkBands bands = s.linearPhase ? SplitBandsFIR(s, n) : SplitBandsIIR(s, n);

  // Look-ahead: the audio path is delayed by L while the detector works on the bands now.
  {
    const float* const in[6] = {b.dryL, b.dryR, bands.lowL, bands.lowR, bands.highL, bands.highR};
    float* const lookAhead[6] = {b.laDryL, b.laDryR, b.laLowL, b.laLowR, b.laHighL, b.laHighR};
    ProcessBlock6(*mLookAheadDelay, in, lookAhead, n);
  }

  const float* detL = s.extSidechain ? bands.scHighL : bands.highL;
  const float* detR = s.extSidechain ? bands.scHighR : bands.highR;
  const DetectorScratch scratch = {b.square, b.leaving, b.meanSquare};
  RunDetector(s, detL, detR, n, *mRMSWindow, mRMSWindowFactor, scratch, d, b.gain);
  // Bypass: the meters show no reduction.
  if (s.bypass)
  {
    d.minGain = 1.0f;
    d.reductionActive = 0;
    d.floorReached = 0;
  }

  const OutputSources sources = {b.laDryL, b.laDryR, b.laLowL, b.laLowR, b.laHighL, b.laHighR, detL, detR, b.gain};
  ComputeOutputs(s, sources, n, b.outL, b.outR);

  // Left, then right: in mono both are output 0 and the right value, equal to the left one,
  // is written last.
  ToDouble(b.outL, n, r.outL + offset);
  ToDouble(b.outR, n, r.outR + offset);
}
