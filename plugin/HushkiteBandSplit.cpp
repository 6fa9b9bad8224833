#include "plugin/HushkiteBandSplit.h"

#include <emmintrin.h>

#include "dsp/NonFinite.h"
#include "plugin/CrossoverLanes.h"

namespace hushkite
{

using dsp::IsFinite;

FrameBands BandSplitFilters::StepIIR(bool stereo, bool slope24, float dryL, float dryR, float dryScL, float dryScR)
{
  FrameBands b;
  if (stereo)
  {
    lowpass1.Process2(dryL, dryR, b.lowL, b.lowR);
    highpass1.Process2(-dryL, -dryR, b.highL, b.highR);
    sidechainHighpass1.Process2(dryScL, dryScR, b.scHighL, b.scHighR);
    if (slope24)
    {
      lowpass2.Process2(b.lowL, b.lowR, b.lowL, b.lowR);
      highpass2.Process2(-b.highL, -b.highR, b.highL, b.highR);
      sidechainHighpass2.Process2(b.scHighL, b.scHighR, b.scHighL, b.scHighR);
    }
  }
  else
  {
    lowpass1.Process(dryL, b.lowL);
    highpass1.Process(-dryL, b.highL);
    sidechainHighpass1.Process(dryScL, b.scHighL);
    if (slope24)
    {
      lowpass2.Process(b.lowL, b.lowL);
      highpass2.Process(-b.highL, b.highL);
      sidechainHighpass2.Process(b.scHighL, b.scHighL);
    }
    b.lowR = b.lowL;
    b.highR = b.highL;
    b.scHighR = b.scHighL;
  }
  return b;
}

void BandSplitFilters::RecoverBeforeFrame(float inL, float inR, float scL, float scR)
{
  if (poisoned && IsFinite(inL) && IsFinite(inR) && IsFinite(scL) && IsFinite(scR))
  {
    ClearBiquadHistories();
    poisoned = false;
  }
}

void BandSplitFilters::CheckAfterFrame(const FrameBands& bands)
{
  if (!IsFinite(BandSum(bands)))
    poisoned = true;
}

void BandSplitFilters::DesignBiquads(float sampleRate, float Q, float freq)
{
  lowpass1.SetFilter(sampleRate, Q, freq);
  lowpass2.SetFilter(sampleRate, Q, freq);
  highpass1.SetFilter(sampleRate, Q, freq);
  highpass2.SetFilter(sampleRate, Q, freq);
  sidechainHighpass1.SetFilter(sampleRate, Q, freq);
  sidechainHighpass2.SetFilter(sampleRate, Q, freq);
}

void BandSplitFilters::ResetBiquads(float sampleRate, float Q, float freq)
{
  lowpass1.ResetFilter(sampleRate, Q, freq);
  lowpass2.ResetFilter(sampleRate, Q, freq);
  highpass1.ResetFilter(sampleRate, Q, freq);
  highpass2.ResetFilter(sampleRate, Q, freq);
  sidechainHighpass1.ResetFilter(sampleRate, Q, freq);
  sidechainHighpass2.ResetFilter(sampleRate, Q, freq);
  poisoned = false;
}

void BandSplitFilters::ClearBiquadHistories()
{
  lowpass1.ClearHistory();
  lowpass2.ClearHistory();
  highpass1.ClearHistory();
  highpass2.ClearHistory();
  sidechainHighpass1.ClearHistory();
  sidechainHighpass2.ClearHistory();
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
    allFinite = allFinite && IsFinite(BandSum(FrameAt(b, k)));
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
    const CrossoverSignals signals = {io.dryL,  io.dryR,  io.dryScL,  io.dryScR,  io.lowL,      io.lowR,
                                      io.highL, io.highR, io.scHighL, io.scHighR, io.mainLanes, io.sidechainLanes};
    lanes.Process(s.slope24, signals, n);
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
