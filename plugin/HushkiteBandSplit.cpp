// The band split of a run of frames, block-wise: the biquad crossover ("LWR") with its
// channels side by side in SIMD lanes, or the linear-phase FIR over consecutive frames, and
// the recovery of the biquads after a non-finite value.

#include <emmintrin.h>

#include "dsp/FIRFilter4Block.h"
#include "plugin/CrossoverLanes.h"
#include "plugin/Hushkite.h"

namespace {

bool IsFinite(float x)
{
  return x - x == 0.0f; // false for NaN and both infinities
}

// The sum of a frame's six band values, as the per-sample check of the band split adds them.
inline float BandSum(const ChunkBands& b, int k)
{
  return b.lowL[k] + b.lowR[k] + b.highL[k] + b.highR[k] + b.scHighL[k] + b.scHighR[k];
}

// True when the band sum of every frame is finite, so that no frame of the run would have
// marked the band split as poisoned.
bool BandSumsAllFinite(const ChunkBands& b, int n)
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
    // sum - sum is NaN exactly when the sum is not finite; "not equal" holds for NaN.
    notFinite = _mm_or_ps(notFinite, _mm_cmpneq_ps(_mm_sub_ps(sum, sum), zero));
  }
  bool allFinite = _mm_movemask_ps(notFinite) == 0;
  for (; k < n; ++k)
    allFinite = allFinite && IsFinite(BandSum(b, k));
  return allFinite;
}

} // namespace

ChunkBands Hushkite::ChunkBandArrays(bool stereo)
{
  HushkiteChunkBuffers& b = mChunk;
  if (stereo)
    return {b.lowL, b.lowR, b.highL, b.highR, b.scHighL, b.scHighR};
  return {b.lowL, b.lowL, b.highL, b.highL, b.scHighL, b.scHighL};
}

// Audio thread: must not allocate or lock.
ChunkBands Hushkite::SplitBandsIIR(const BlockSettings& s, const ChunkInputs& in, int n)
{
  HushkiteChunkBuffers& b = mChunk;
  const ChunkBands bands = ChunkBandArrays(s.stereo);
  // A run in which some band value turns non-finite is done again frame by frame, from the
  // filters' state at its start, so that the recovery of the biquads happens at the frame
  // where the per-sample order has it.
  if (!mBandSplitPoisoned)
  {
    CrossoverLanes lanes(*mLowpass1, *mLowpass2, *mHighpass1, *mHighpass2, *mSidechainHighpass1,
                         *mSidechainHighpass2);
    const CrossoverSignals io = {b.dryL, b.dryR, b.dryScL, b.dryScR, b.lowL, b.lowR, b.highL,
                                 b.highR, b.scHighL, b.scHighR, b.mainLanes, b.sidechainLanes};
    lanes.Process(s.slope24, io, n);
    if (BandSumsAllFinite(bands, n))
    {
      lanes.Save(s.stereo, s.slope24);
      return bands;
    }
  }
  SplitBandsIIRPerSample(s, in, n);
  return bands;
}

// Audio thread: must not allocate or lock. The biquad split frame by frame through the
// filters, with the recovery after a non-finite value, as in the per-sample loop.
void Hushkite::SplitBandsIIRPerSample(const BlockSettings& s, const ChunkInputs& in, int n)
{
  HushkiteChunkBuffers& b = mChunk;
  for (int k = 0; k < n; ++k)
  {
    if (mBandSplitPoisoned && IsFinite(in.inL[k]) && IsFinite(in.inR[k]) && IsFinite(in.scL[k]) && IsFinite(in.scR[k]))
    {
      ClearBiquadHistories();
      mBandSplitPoisoned = false;
    }
    const float dryL = b.dryL[k], dryR = b.dryR[k], dryScL = b.dryScL[k], dryScR = b.dryScR[k];
    float lowL, lowR, highL, highR, scHighL, scHighR;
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
    if (!IsFinite(lowL + lowR + highL + highR + scHighL + scHighR))
      mBandSplitPoisoned = true;
    b.lowL[k] = lowL;
    b.lowR[k] = lowR;
    b.highL[k] = highL;
    b.highR[k] = highR;
    b.scHighL[k] = scHighL;
    b.scHighR[k] = scHighR;
  }
}

// Audio thread: must not allocate or lock.
ChunkBands Hushkite::SplitBandsFIR(const BlockSettings& s, const ChunkInputs& in, int n)
{
  HushkiteChunkBuffers& b = mChunk;
  ChunkBands bands = ChunkBandArrays(s.stereo);
  // The FIR high-passes the undelayed inputs; its group delay M aligns them with the dry ones.
  if (s.stereo && s.extSidechain)
  {
    const float* const inputs[4] = {in.inL, in.inR, in.scL, in.scR};
    float* const highs[4] = {b.highL, b.highR, b.scHighL, b.scHighR};
    ProcessBlock4(*mFIRFilter, inputs, highs, n);
  }
  else if (s.stereo)
  {
    ProcessBlock2(*mFIRFilter, in.inL, in.inR, b.highL, b.highR, n);
    bands.scHighL = bands.scHighR = b.zeros;
  }
  else if (s.extSidechain)
    ProcessBlock2(*mFIRFilter, in.inL, in.scL, b.highL, b.scHighL, n);
  else
  {
    ProcessBlock1(*mFIRFilter, in.inL, b.highL, n);
    bands.scHighL = bands.scHighR = b.zeros;
  }

  // The low band is the exact complement of the high band.
  for (int k = 0; k < n; ++k)
    b.lowL[k] = b.dryL[k] - b.highL[k];
  if (s.stereo)
    for (int k = 0; k < n; ++k)
      b.lowR[k] = b.dryR[k] - b.highR[k];

  // The FIR has no feedback, but a non-finite value still marks the band split, and the
  // biquads' histories are cleared at the next frame whose inputs are all finite.
  if (mBandSplitPoisoned || !BandSumsAllFinite(bands, n))
  {
    for (int k = 0; k < n; ++k)
    {
      if (mBandSplitPoisoned && IsFinite(in.inL[k]) && IsFinite(in.inR[k]) && IsFinite(in.scL[k]) && IsFinite(in.scR[k]))
      {
        ClearBiquadHistories();
        mBandSplitPoisoned = false;
      }
      if (!IsFinite(BandSum(bands, k)))
        mBandSplitPoisoned = true;
    }
  }
  return bands;
}
