#include "plugin/CrossoverLanes.h"

#include <emmintrin.h>

#include <cstdint>

CrossoverLanes::CrossoverLanes(LowpassFilter2& lowpass1, LowpassFilter2& lowpass2, HighpassFilter2& highpass1,
                               HighpassFilter2& highpass2, HighpassFilter2& sidechainHighpass1,
                               HighpassFilter2& sidechainHighpass2)
  : mLowpass{&lowpass1, &lowpass2}, mHighpass{&highpass1, &highpass2},
    mSidechainHighpass{&sidechainHighpass1, &sidechainHighpass2}
{
  for (int stage = 0; stage < 2; ++stage)
  {
    mMain[stage].Load(kLaneLowL, *mLowpass[stage], false);
    mMain[stage].Load(kLaneLowR, *mLowpass[stage], true);
    mMain[stage].Load(kLaneHighL, *mHighpass[stage], false);
    mMain[stage].Load(kLaneHighR, *mHighpass[stage], true);
    mSidechain[stage].Load(0, *mSidechainHighpass[stage], false);
    mSidechain[stage].Load(1, *mSidechainHighpass[stage], true);
  }
}

void CrossoverLanes::Process(bool slope24, const CrossoverSignals& io, int n)
{
  // Flips the sign of the high-pass lanes only.
  const __m128 negateHigh = _mm_castsi128_ps(_mm_setr_epi32(0, 0, INT32_MIN, INT32_MIN));
  BiquadLanes::Run main1(mMain[0]), main2(mMain[1]);
  BiquadLanes::Run sidechain1(mSidechain[0]), sidechain2(mSidechain[1]);
  for (int k = 0; k < n; ++k)
  {
    const __m128 dry = _mm_unpacklo_ps(_mm_load_ss(io.dryL + k), _mm_load_ss(io.dryR + k)); // L, R, 0, 0
    const __m128 drySc = _mm_unpacklo_ps(_mm_load_ss(io.dryScL + k), _mm_load_ss(io.dryScR + k));
    // Stage 1: low = lowpass(dry), high = highpass(-dry), sidechain high = highpass(dry sidechain).
    __m128 bands = main1.Step(_mm_xor_ps(_mm_movelh_ps(dry, dry), negateHigh));
    __m128 sidechain = sidechain1.Step(drySc);
    if (slope24)
    {
      // Stage 2: low = lowpass(low), high = highpass(-high), sidechain = highpass(sidechain).
      bands = main2.Step(_mm_xor_ps(bands, negateHigh));
      sidechain = sidechain2.Step(sidechain);
    }
    _mm_storeu_ps(io.mainLanes + 4 * k, bands);
    _mm_storeu_ps(io.sidechainLanes + 4 * k, sidechain);
  }
  main1.End(mMain[0]);
  main2.End(mMain[1]);
  sidechain1.End(mSidechain[0]);
  sidechain2.End(mSidechain[1]);

  for (int k = 0; k < n; ++k)
  {
    io.lowL[k] = io.mainLanes[4 * k + kLaneLowL];
    io.lowR[k] = io.mainLanes[4 * k + kLaneLowR];
    io.highL[k] = io.mainLanes[4 * k + kLaneHighL];
    io.highR[k] = io.mainLanes[4 * k + kLaneHighR];
    io.scHighL[k] = io.sidechainLanes[4 * k];
    io.scHighR[k] = io.sidechainLanes[4 * k + 1];
  }
}

void CrossoverLanes::Save(bool stereo, bool slope24) const
{
  const int stages = slope24 ? 2 : 1;
  for (int stage = 0; stage < stages; ++stage)
  {
    mMain[stage].Save(kLaneLowL, *mLowpass[stage], false);
    mMain[stage].Save(kLaneHighL, *mHighpass[stage], false);
    mSidechain[stage].Save(0, *mSidechainHighpass[stage], false);
    if (stereo)
    {
      mMain[stage].Save(kLaneLowR, *mLowpass[stage], true);
      mMain[stage].Save(kLaneHighR, *mHighpass[stage], true);
      mSidechain[stage].Save(1, *mSidechainHighpass[stage], true);
    }
  }
}
