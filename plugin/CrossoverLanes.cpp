/*
 * Splits a run of frames into low, high and sidechain-high bands by running six second-order
 * filters side by side in SIMD lanes: two cascaded stages at 24 dB/oct, or the first stage alone
 * otherwise. The constructor copies every filter's coefficients and history into lane sets.
 * Process picks the AVX2 or the SSE loop by the detected SIMD level. Each loop writes four floats
 * per frame into scratch lane arrays, which SortLanes transposes into the per-band arrays. The
 * filters are not touched until Save copies the lane state back, so Save must follow Process,
 * which records where the sidechain state ended up.
 */
#include "plugin/CrossoverLanes.h"

#include <immintrin.h>

#include <cstdint>

#include "dsp/SimdLevel.h"

namespace hushkite
{

using dsp::BiquadLanes;
using dsp::HighpassFilter2;
using dsp::LowpassFilter2;
using dsp::kBiquadLeft;
using dsp::kBiquadRight;

CrossoverLanes::CrossoverLanes(LowpassFilter2& lowpass1, LowpassFilter2& lowpass2, HighpassFilter2& highpass1,
                               HighpassFilter2& highpass2, HighpassFilter2& sidechainHighpass1,
                               HighpassFilter2& sidechainHighpass2)
  : mLowpass{&lowpass1, &lowpass2}, mHighpass{&highpass1, &highpass2},
    mSidechainHighpass{&sidechainHighpass1, &sidechainHighpass2}
{
  // Both stages are loaded whatever the slope, because the slope is only known later, in Process
  // and Save.
  for (int stage = 0; stage < 2; ++stage)
  {
    mMain[stage].Load(kLaneLowL, *mLowpass[stage], kBiquadLeft);
    mMain[stage].Load(kLaneLowR, *mLowpass[stage], kBiquadRight);
    mMain[stage].Load(kLaneHighL, *mHighpass[stage], kBiquadLeft);
    mMain[stage].Load(kLaneHighR, *mHighpass[stage], kBiquadRight);
  }
  // The sidechain state goes into two places: lanes 4 and 5 of each main stage for the AVX2 loop,
  // and mSidechain for the SSE loop. Both are needed because the loop is only chosen in Process.
  for (int stage = 0; stage < 2; ++stage)
  {
    mMain[stage].Load(kLaneSidechainL, *mSidechainHighpass[stage], kBiquadLeft);
    mMain[stage].Load(kLaneSidechainR, *mSidechainHighpass[stage], kBiquadRight);
  }
  mSidechain.Load(kLaneStage1L, sidechainHighpass1, kBiquadLeft);
  mSidechain.Load(kLaneStage1R, sidechainHighpass1, kBiquadRight);
  mSidechain.Load(kLaneStage2L, sidechainHighpass2, kBiquadLeft);
  mSidechain.Load(kLaneStage2R, sidechainHighpass2, kBiquadRight);
}

void CrossoverLanes::Process(bool slope24, const CrossoverSignals& io, int n)
{
  // Recorded for Save, which must read the sidechain's state after the run from whichever lane set
  // the chosen loop advanced.
  mSidechainInMain = dsp::GetSimdLevel() == dsp::kSimdAVX2;
  if (mSidechainInMain)
  {
    if (slope24)
      RunAVX2<true>(io, n);
    else
      RunAVX2<false>(io, n);
  }
  else if (slope24)
    Run<true>(io, n);
  else
    Run<false>(io, n);
}

template <bool kSlope24>
__attribute__((target("avx2"))) void CrossoverLanes::RunAVX2(const CrossoverSignals& io, int n)
{
  const float* dryL = io.dryL;
  const float* dryR = io.dryR;
  const float* dryScL = io.dryScL;
  const float* dryScR = io.dryScR;
  float* mainLanes = io.mainLanes;
  float* sidechainLanes = io.sidechainLanes;

  // Flips the sign of the high-pass lanes of the main bands only.
  const __m256 negateHigh = _mm256_castsi256_ps(_mm256_setr_epi32(0, 0, INT32_MIN, INT32_MIN, 0, 0, 0, 0));
  // Run8 holds the eight lanes' state during the loop; End writes it back into mMain, where Save
  // finds it.
  BiquadLanes::Run8 stage1(mMain[0]), stage2(mMain[1]);
  for (int k = 0; k < n; ++k)
  {
    // dryL, dryR, dryL, dryR | dryScL, dryScR, 0, 0
    const __m128 dry = _mm_unpacklo_ps(_mm_load_ss(dryL + k), _mm_load_ss(dryR + k));
    const __m128 drySc = _mm_unpacklo_ps(_mm_load_ss(dryScL + k), _mm_load_ss(dryScR + k));
    // Lanes become dryL, dryR, dryL, dryR, dryScL, dryScR, 0, 0; the last two lanes carry no band.
    const __m256 in = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_movelh_ps(dry, dry)), drySc, 1);
    // Stage 1: low = lowpass(dry), high = highpass(-dry), sidechain = highpass(dry sidechain).
    __m256 bands = stage1.Step(_mm256_xor_ps(in, negateHigh));
    if constexpr (kSlope24)
    {
      // Stage 2: low = lowpass(low), high = highpass(-high), sidechain = highpass(sidechain).
      bands = stage2.Step(_mm256_xor_ps(bands, negateHigh));
    }
    // The low half (low L, low R, high L, high R) goes to mainLanes. The sidechain L and R sit in
    // lanes 0 and 1 of the high half, hence SortLanes with lane 0.
    _mm_storeu_ps(mainLanes + 4 * k, _mm256_castps256_ps128(bands));
    _mm_storeu_ps(sidechainLanes + 4 * k, _mm256_extractf128_ps(bands, 1));
  }
  stage1.End(mMain[0]);
  stage2.End(mMain[1]);
  // Clears the upper register halves before SSE code runs, avoiding the transition cost between
  // 256-bit and legacy SSE instructions.
  _mm256_zeroupper();
  SortLanes(io, n, 0);
}

template <bool kSlope24>
void CrossoverLanes::Run(const CrossoverSignals& io, int n)
{
  const float* dryL = io.dryL;
  const float* dryR = io.dryR;
  const float* dryScL = io.dryScL;
  const float* dryScR = io.dryScR;
  float* mainLanes = io.mainLanes;
  float* sidechainLanes = io.sidechainLanes;

  // Flips the sign of the high-pass lanes only.
  const __m128 negateHigh = _mm_castsi128_ps(_mm_setr_epi32(0, 0, INT32_MIN, INT32_MIN));
  const auto load2 = [](const float* l, const float* r, int k) {
    return _mm_unpacklo_ps(_mm_load_ss(l + k), _mm_load_ss(r + k)); // l[k], r[k], 0, 0
  };
  BiquadLanes::Run main1(mMain[0]), main2(mMain[1]), sidechain(mSidechain);

  // The sidechain's second stage runs one frame behind its first: the step of frame k
  // takes frame k through stage 1 and frame k - 1 (in lanes 2 and 3) through stage 2. So
  // the first frame runs stage 1 alone and one more step after the last runs stage 2 alone.
  __m128 sidechainOut = _mm_setzero_ps();
  for (int k = 0; k < n; ++k)
  {
    // Stage 1: low = lowpass(dry), high = highpass(-dry).
    const __m128 dry = load2(dryL, dryR, k);
    // XOR with the sign bit negates exactly, so the high lanes see -dry with only the sign
    // changed.
    __m128 bands = main1.Step(_mm_xor_ps(_mm_movelh_ps(dry, dry), negateHigh));
    if constexpr (kSlope24)
    {
      // Stage 2: low = lowpass(low), high = highpass(-high).
      bands = main2.Step(_mm_xor_ps(bands, negateHigh));
      // Stage 1 of frame k beside stage 2 of frame k - 1, fed with stage 1's last output.
      const __m128 in = _mm_movelh_ps(load2(dryScL, dryScR, k), sidechainOut);
      // Frame 0 has no stage-1 output yet, so only lanes 0 and 1 step, and stage 2 keeps its
      // loaded history.
      sidechainOut = k == 0 ? sidechain.StepLanes(in, BiquadLanes::kLanes01) : sidechain.Step(in);
      // The step of frame k completes stage 2 of frame k - 1, so it fills row k - 1. For n = 3,
      // steps 0, 1 and 2 fill no row, row 0 and row 1; the step after the loop fills row 2.
      if (k > 0)
        _mm_storeu_ps(sidechainLanes + 4 * (k - 1), sidechainOut);
    }
    else
    {
      sidechainOut = sidechain.Step(load2(dryScL, dryScR, k));
      _mm_storeu_ps(sidechainLanes + 4 * k, sidechainOut);
    }
    _mm_storeu_ps(mainLanes + 4 * k, bands);
  }
  if constexpr (kSlope24)
  {
    // Only lanes 2 and 3 step, on frame n - 1's stage-1 output. Lanes 0 and 1 of this row are
    // never read. This needs n of at least 1, or the row index is negative.
    sidechainOut = sidechain.StepLanes(_mm_movelh_ps(_mm_setzero_ps(), sidechainOut), BiquadLanes::kLanes23);
    _mm_storeu_ps(sidechainLanes + 4 * (n - 1), sidechainOut);
  }
  main1.End(mMain[0]);
  main2.End(mMain[1]);
  sidechain.End(mSidechain);

  // At 24 dB/oct the sidechain band is stage 2's output in lanes 2 and 3; otherwise it is stage
  // 1's output in lanes 0 and 1.
  SortLanes(io, n, kSlope24 ? kLaneStage2L : kLaneStage1L);
}

void CrossoverLanes::SortLanes(const CrossoverSignals& io, int n, int sidechainLane)
{
  const float* mainLanes = io.mainLanes;
  const float* sidechainLanes = io.sidechainLanes;
  // Four frames at a time by a 4 x 4 transpose.
  int k = 0;
  for (; k + 4 <= n; k += 4)
  {
    __m128 m0 = _mm_loadu_ps(mainLanes + 4 * k), m1 = _mm_loadu_ps(mainLanes + 4 * k + 4);
    __m128 m2 = _mm_loadu_ps(mainLanes + 4 * k + 8), m3 = _mm_loadu_ps(mainLanes + 4 * k + 12);
    // After the transpose, register i holds lane i of frames k to k + 3, which is four consecutive
    // samples of one band.
    _MM_TRANSPOSE4_PS(m0, m1, m2, m3);
    _mm_storeu_ps(io.lowL + k, m0);
    _mm_storeu_ps(io.lowR + k, m1);
    _mm_storeu_ps(io.highL + k, m2);
    _mm_storeu_ps(io.highR + k, m3);
    __m128 s0 = _mm_loadu_ps(sidechainLanes + 4 * k), s1 = _mm_loadu_ps(sidechainLanes + 4 * k + 4);
    __m128 s2 = _mm_loadu_ps(sidechainLanes + 4 * k + 8), s3 = _mm_loadu_ps(sidechainLanes + 4 * k + 12);
    _MM_TRANSPOSE4_PS(s0, s1, s2, s3);
    // sidechainLane is 0 or 2, which selects transposed lanes 0 and 1 or lanes 2 and 3.
    _mm_storeu_ps(io.scHighL + k, sidechainLane == 0 ? s0 : s2);
    _mm_storeu_ps(io.scHighR + k, sidechainLane == 0 ? s1 : s3);
  }
  // Handles the frames left over when n is not a multiple of four, one at a time.
  for (; k < n; ++k)
  {
    io.lowL[k] = mainLanes[4 * k + kLaneLowL];
    io.lowR[k] = mainLanes[4 * k + kLaneLowR];
    io.highL[k] = mainLanes[4 * k + kLaneHighL];
    io.highR[k] = mainLanes[4 * k + kLaneHighR];
    io.scHighL[k] = sidechainLanes[4 * k + sidechainLane];
    io.scHighR[k] = sidechainLanes[4 * k + sidechainLane + 1];
  }
}

void CrossoverLanes::Save(bool stereo, bool slope24) const
{
  // Only the stages that ran are written back; at 12 dB/oct the second-stage filters keep their
  // own state.
  const int stages = slope24 ? 2 : 1;
  for (int stage = 0; stage < stages; ++stage)
  {
    const BiquadLanes& sidechain = mSidechainInMain ? mMain[stage] : mSidechain;
    // In the SSE layout each stage has its own pair of lanes in mSidechain.
    const int scLane = mSidechainInMain ? static_cast<int>(kLaneSidechainL) : (stage == 0 ? kLaneStage1L : kLaneStage2L);
    mMain[stage].Save(kLaneLowL, *mLowpass[stage], kBiquadLeft);
    mMain[stage].Save(kLaneHighL, *mHighpass[stage], kBiquadLeft);
    sidechain.Save(scLane, *mSidechainHighpass[stage], kBiquadLeft);
    // In mono the right-channel filters keep their state, since only the left lanes are written
    // back.
    if (stereo)
    {
      mMain[stage].Save(kLaneLowR, *mLowpass[stage], kBiquadRight);
      mMain[stage].Save(kLaneHighR, *mHighpass[stage], kBiquadRight);
      sidechain.Save(scLane + 1, *mSidechainHighpass[stage], kBiquadRight);
    }
  }
}

} // namespace hushkite
