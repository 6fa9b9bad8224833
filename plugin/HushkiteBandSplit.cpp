#include "plugin/HushkiteBandSplit.h"

#include <emmintrin.h>

namespace hushkite
{

namespace
{

// Calls f on each of the six biquads, the main low-passes and high-passes first.
template <typename F>
void ForEachBiquad(BandSplitFilters& filters, F&& f)
{
  f(filters.lowpass1);
  f(filters.lowpass2);
  f(filters.highpass1);
  f(filters.highpass2);
  f(filters.sidechainHighpass1);
  f(filters.sidechainHighpass2);
}

} // namespace

void BandSplitFilters::DesignBiquads(float sampleRate, float Q, float freq)
{
  ForEachBiquad(*this, [&](auto& biquad) { biquad.SetFilter(sampleRate, Q, freq); });
}

void BandSplitFilters::ResetBiquads(float sampleRate, float Q, float freq)
{
  ForEachBiquad(*this, [&](auto& biquad) { biquad.ResetFilter(sampleRate, Q, freq); });
  poisoned = false;
}

void BandSplitFilters::ClearBiquadHistories()
{
  ForEachBiquad(*this, [](auto& biquad) { biquad.ClearHistory(); });
}

namespace
{

FrameBands FrameAt(const RunBands& b, int k)
{
  return {b.lowL[k], b.lowR[k], b.highL[k], b.highR[k], b.scHighL[k], b.scHighR[k]};
}

// True when the band sum of every frame is finite, so that no frame of the run would have
// marked the band split as poisoned: BandSum four frames at a time.
bool BandSumsAllFinite(const RunBands& b, int n)
{
  const __m128 zero = _mm_setzero_ps();
  __m128 notFinite = zero;
  int k = 0;
  for (; k + 4 <= n; k += 4)
  {
    __m128 sum = _mm_add_ps(_mm_loadu_ps(b.lowL + k), _mm_loadu_ps(b.lowR + k));
    sum = _mm_add_ps(sum, _mm_loadu_ps(b.highL + k));
    sum = _mm_add_ps(sum, _mm_loadu_ps(b.highR + k));
    sum = _mm_add_ps(sum, _mm_loadu_ps(b.scHighL + k));
    sum = _mm_add_ps(sum, _mm_loadu_ps(b.scHighR + k));
    // sum - sum is NaN exactly when the sum is not finite (IsFinite); "not equal" holds for NaN.
    notFinite = _mm_or_ps(notFinite, _mm_cmpneq_ps(_mm_sub_ps(sum, sum), zero));
  }
  bool allFinite = _mm_movemask_ps(notFinite) == 0;
  for (; k < n; ++k)
    allFinite = allFinite && dsp::IsFinite(BandSum(FrameAt(b, k)));
  return allFinite;
}

// The band arrays as the rest of the processing reads them.
RunBands BandArrays(bool stereo, const BandSplitIO& io)
{
  if (stereo)
    return {io.lowL, io.lowR, io.highL, io.highR, io.scHighL, io.scHighR};
  return {io.lowL, io.lowL, io.highL, io.highL, io.scHighL, io.scHighL};
}

// The biquad split frame by frame through the filters, with the recovery after a non-finite
// value.
void SplitIIRFrameByFrame(const BlockSettings& s, const BandSplitIO& io, int n, BandSplitFilters& filters)
{
  for (int k = 0; k < n; ++k)
  {
    filters.RecoverBeforeFrame(io.in.inL[k], io.in.inR[k], io.in.scL[k], io.in.scR[k]);
    const FrameBands b = filters.StepIIR(s.stereo, s.slope24, io.dryL[k], io.dryR[k], io.dryScL[k], io.dryScR[k]);
    filters.CheckAfterFrame(b);
    io.lowL[k] = b.lowL;
    io.lowR[k] = b.lowR;
    io.highL[k] = b.highL;
    io.highR[k] = b.highR;
    io.scHighL[k] = b.scHighL;
    io.scHighR[k] = b.scHighR;
  }
}

RunBands SplitIIR(const BlockSettings& s, const BandSplitIO& io, int n, BandSplitFilters& filters)
{
  const RunBands bands = BandArrays(s.stereo, io);
  // A run in which some band value turns non-finite is done again frame by frame, from the
  // filters' state at its start, so that the recovery of the biquads happens at the frame
  // where the frame-by-frame order has it.
  if (!filters.poisoned)
  {
    CrossoverLanes lanes(filters.lowpass1, filters.lowpass2, filters.highpass1, filters.highpass2,
                         filters.sidechainHighpass1, filters.sidechainHighpass2);
    lanes.Process(s.slope24, io, n);
    if (BandSumsAllFinite(bands, n))
    {
      lanes.Save(s.stereo, s.slope24);
      return bands;
    }
  }
  SplitIIRFrameByFrame(s, io, n, filters);
  return bands;
}

RunBands SplitFIR(const BlockSettings& s, const BandSplitIO& io, int n, BandSplitFilters& filters)
{
  RunBands bands = BandArrays(s.stereo, io);
  // The FIR high-passes the undelayed inputs; its group delay M aligns them with the dry ones.
  dsp::FIRFilter4& fir = filters.fir;
  if (s.stereo && s.extSidechain)
  {
    const float* const inputs[4] = {io.in.inL, io.in.inR, io.in.scL, io.in.scR};
    float* const highs[4] = {io.highL, io.highR, io.scHighL, io.scHighR};
    fir.ProcessRun4(inputs, highs, n);
  }
  else if (s.stereo)
  {
    fir.ProcessRun2(io.in.inL, io.in.inR, io.highL, io.highR, n);
    bands.scHighL = bands.scHighR = io.zeros;
  }
  else if (s.extSidechain)
    fir.ProcessRun2(io.in.inL, io.in.scL, io.highL, io.scHighL, n);
  else
  {
    fir.ProcessRun1(io.in.inL, io.highL, n);
    bands.scHighL = bands.scHighR = io.zeros;
  }

  // The low band is the exact complement of the high band.
  for (int k = 0; k < n; ++k)
    io.lowL[k] = io.dryL[k] - io.highL[k];
  if (s.stereo)
    for (int k = 0; k < n; ++k)
      io.lowR[k] = io.dryR[k] - io.highR[k];

  // The recovery, frame by frame, only where it has something to do.
  if (filters.poisoned || !BandSumsAllFinite(bands, n))
  {
    for (int k = 0; k < n; ++k)
    {
      filters.RecoverBeforeFrame(io.in.inL[k], io.in.inR[k], io.in.scL[k], io.in.scR[k]);
      filters.CheckAfterFrame(FrameAt(bands, k));
    }
  }
  return bands;
}

} // namespace

RunBands SplitBands(const BlockSettings& s, const BandSplitIO& io, int n, BandSplitFilters& filters)
{
  return s.linearPhase ? SplitFIR(s, io, n, filters) : SplitIIR(s, io, n, filters);
}

} // namespace hushkite
