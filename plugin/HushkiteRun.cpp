// ProcessBlock's loop over the frames of a block. The frames are taken in runs of up to
// HushkiteRunBuffers::kFrames, and each step runs over the whole run before the next step
// starts: inputs, input delay, band split, look-ahead delay, detector, outputs. No step feeds
// an earlier one within a frame, and each applies the rules of one frame in their order, so
// the results are those of the reference loop that takes one frame through every step at a
// time (plugin/reference/HushkitePerSample.cpp) bit for bit;
// tests/plugin/BlockwiseEquivalenceTest.cpp holds the two against each other.
//
// Single-precision host buffers are read and written where they are, in place of the
// conversions from and to double; those are exact for float samples, so a float block gives
// the double-precision results rounded to float.

#include <algorithm>
#include <initializer_list>

#include "plugin/Hushkite.h"
#include "plugin/HushkiteBandSplit.h"
#include "plugin/HushkiteDetector.h"
#include "plugin/HushkiteOutputs.h"

using hushkite::BandSplitFilters;
using hushkite::BandSplitIO;
using hushkite::BlockRouting;
using hushkite::BlockSettings;
using hushkite::DetectorCarry;
using hushkite::DetectorScratch;
using hushkite::HushkiteRunBuffers;
using hushkite::OutputSources;
using hushkite::RunBands;
using hushkite::RunInputs;

namespace {

// A host buffer and where the run's samples of it are in single precision.
struct Converted
{
  const double* host;
  const float* samples;
};

// Converts frames offset .. offset + n - 1 of a double-precision host buffer to single
// precision in `out`, unless one of `done` is the same buffer; returns where the samples are.
const float* ToFloat(const double* host, int offset, int n, float* out, std::initializer_list<Converted> done)
{
  for (const Converted& c : done)
    if (c.host == host)
      return c.samples;
  for (int k = 0; k < n; ++k)
    out[k] = static_cast<float>(host[offset + k]);
  return out;
}

// The run's inputs in single precision. Double-precision buffers are converted into the
// run's arrays (a routed input that is another one again, in mono or without a sidechain,
// once); single-precision buffers are read where they are.
RunInputs ReadRunInputs(const BlockRouting<double>& r, int offset, int n, HushkiteRunBuffers& b)
{
  RunInputs in;
  in.inL = ToFloat(r.inL, offset, n, b.inL, {});
  in.inR = ToFloat(r.inR, offset, n, b.inR, {{r.inL, in.inL}});
  in.scL = ToFloat(r.scL, offset, n, b.scL, {{r.inL, in.inL}, {r.inR, in.inR}});
  in.scR = ToFloat(r.scR, offset, n, b.scR, {{r.inL, in.inL}, {r.inR, in.inR}, {r.scL, in.scL}});
  return in;
}

RunInputs ReadRunInputs(const BlockRouting<float>& r, int offset, int /*n*/, HushkiteRunBuffers& /*b*/)
{
  return {r.inL + offset, r.inR + offset, r.scL + offset, r.scR + offset};
}

// Writes n output samples to a host buffer, widened to its precision.
template <typename Sample>
void WriteOutput(const float* in, int n, Sample* out)
{
  for (int k = 0; k < n; ++k)
    out[k] = static_cast<Sample>(in[k]);
}

} // namespace

// Audio thread: must not allocate or lock.
template <typename Sample>
void Hushkite::ProcessRuns(Hushkite& plug, const BlockRouting<Sample>& r, const BlockSettings& s, int nFrames,
                           DetectorCarry& d)
{
  for (int offset = 0; offset < nFrames; offset += HushkiteRunBuffers::kFrames)
    plug.ProcessRun(r, s, offset, std::min(HushkiteRunBuffers::kFrames, nFrames - offset), d);
}

// Audio thread: must not allocate or lock.
template <typename Sample>
void Hushkite::ProcessRun(const BlockRouting<Sample>& r, const BlockSettings& s, int offset, int n, DetectorCarry& d)
{
  HushkiteRunBuffers& b = mRunBuffers;

  // Every input of the run is read before any output is written, so a host may process in
  // place (an output buffer that is also an input buffer).
  const RunInputs in = ReadRunInputs(r, offset, n, b);

  // Input delay by the FIR's group delay M, in every mode.
  {
    const float* const inputs[4] = {in.inL, in.inR, in.scL, in.scR};
    float* const dry[4] = {b.dryL, b.dryR, b.dryScL, b.dryScR};
    mInputDelay->ProcessRun4(inputs, dry, n);
  }

  // Band split, aligned with the M-delayed input in both crossover kinds.
  BandSplitFilters filters = SplitFilters();
  const BandSplitIO split = {
    {b.dryL, b.dryR, b.dryScL, b.dryScR, b.lowL, b.lowR, b.highL, b.highR, b.scHighL, b.scHighR, b.mainLanes,
     b.sidechainLanes},
    in,
    b.zeros};
  const RunBands bands = SplitBands(s, split, n, filters);

  // Look-ahead: the audio path is delayed by L while the detector works on the bands now.
  {
    const float* const paths[6] = {b.dryL, b.dryR, bands.lowL, bands.lowR, bands.highL, bands.highR};
    float* const lookAhead[6] = {b.laDryL, b.laDryR, b.laLowL, b.laLowR, b.laHighL, b.laHighR};
    mLookAheadDelay->ProcessRun6(paths, lookAhead, n);
  }

  // Detector and gain, on the sidechain's band under EXT SC.
  const float* detL = s.extSidechain ? bands.scHighL : bands.highL;
  const float* detR = s.extSidechain ? bands.scHighR : bands.highR;
  const DetectorScratch scratch = {b.square, b.leaving, b.running};
  RunDetector(s, detL, detR, n, *mRMSWindow, mRMSWindowFactor, scratch, d, b.gain);
  ClearMetersUnderBypass(s, d);

  // Outputs.
  const OutputSources sources = {b.laDryL, b.laDryR, b.laLowL, b.laLowR, b.laHighL, b.laHighR, detL, detR, b.gain};
  ComputeOutputs(s, sources, n, b.outL, b.outR);

  // Left, then right: in mono both are output 0 and the right value, equal to the left one,
  // is written last.
  WriteOutput(b.outL, n, r.outL + offset);
  WriteOutput(b.outR, n, r.outR + offset);
}

template void Hushkite::ProcessRuns<double>(Hushkite&, const BlockRouting<double>&, const BlockSettings&, int,
                                            DetectorCarry&);
template void Hushkite::ProcessRuns<float>(Hushkite&, const BlockRouting<float>&, const BlockSettings&, int,
                                           DetectorCarry&);
