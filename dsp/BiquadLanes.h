#pragma once
// Biquad channels stepped side by side in the lanes of one SIMD register: four in an SSE
// register (Run), eight in an AVX2 register (Run8, where the processor has AVX2).
//
// Each lane holds the coefficients and the Direct Form I history of one channel of one
// LowpassFilter2 or HighpassFilter2, and Step runs the per-sample step of those classes in
// every lane at once, in their order: y = ((((b0 x + b1 x1) + b2 x2) - a1 y1) - a2 y2), then
// x2 = x1, x1 = x, y2 = y1, y1 = y. Each lane therefore gives its channel's per-sample result
// to the bit. Lanes are taken from the filters before a run of steps and given back after it;
// the filters are not touched in between. Nothing here allocates or locks.

#include <immintrin.h>

#include "dsp/BiquadFilter2.h"

namespace hushkite::dsp
{

class BiquadLanes
{
public:
  // Masks for StepLanes: the lanes that take the step.
  static constexpr int kLanes01 = 0x3;
  static constexpr int kLanes23 = 0xC;

  // Lane `lane` takes the coefficients of `filter` and the history of one of its channels.
  template <class Biquad>
  void Load(int lane, const Biquad& filter, EBiquadChannel channel)
  {
    const BiquadDesign design = filter.GetDesign();
    const BiquadHistory history = filter.GetHistory(channel);
    mB0[lane] = design.b0;
    mB1[lane] = design.b1;
    mB2[lane] = design.b2;
    mA1[lane] = design.a1;
    mA2[lane] = design.a2;
    mX1[lane] = history.x1;
    mX2[lane] = history.x2;
    mY1[lane] = history.y1;
    mY2[lane] = history.y2;
  }

  // Gives lane `lane`'s history back to the channel it came from; its last output is y1.
  template <class Biquad>
  void Save(int lane, Biquad& filter, EBiquadChannel channel) const
  {
    filter.SetHistory(channel, {mX1[lane], mX2[lane], mY1[lane], mY2[lane], mY1[lane]});
  }

  // The lanes in registers for a run of steps.
  class Run
  {
  public:
    explicit Run(const BiquadLanes& lanes)
      : mB0(_mm_loadu_ps(lanes.mB0)), mB1(_mm_loadu_ps(lanes.mB1)), mB2(_mm_loadu_ps(lanes.mB2)),
        mA1(_mm_loadu_ps(lanes.mA1)), mA2(_mm_loadu_ps(lanes.mA2)), mX1(_mm_loadu_ps(lanes.mX1)),
        mX2(_mm_loadu_ps(lanes.mX2)), mY1(_mm_loadu_ps(lanes.mY1)), mY2(_mm_loadu_ps(lanes.mY2))
    {
    }

    __m128 Step(__m128 x)
    {
      __m128 y = _mm_add_ps(_mm_mul_ps(mB0, x), _mm_mul_ps(mB1, mX1));
      y = _mm_add_ps(y, _mm_mul_ps(mB2, mX2));
      y = _mm_sub_ps(y, _mm_mul_ps(mA1, mY1));
      y = _mm_sub_ps(y, _mm_mul_ps(mA2, mY2));
      mX2 = mX1;
      mX1 = x;
      mY2 = mY1;
      mY1 = y;
      return y;
    }

    // A step in the lanes of `mask` (kLanes01 or kLanes23) only; the other lanes keep their
    // history, and their results are not to be used.
    __m128 StepLanes(__m128 x, int mask)
    {
      const __m128 taken = _mm_castsi128_ps(mask == kLanes01 ? _mm_setr_epi32(-1, -1, 0, 0)
                                                             : _mm_setr_epi32(0, 0, -1, -1));
      const __m128 x1 = mX1, x2 = mX2, y1 = mY1, y2 = mY2;
      const __m128 y = Step(x);
      mX1 = Blend(taken, mX1, x1);
      mX2 = Blend(taken, mX2, x2);
      mY1 = Blend(taken, mY1, y1);
      mY2 = Blend(taken, mY2, y2);
      return y;
    }

    // Writes the history after the run back into `lanes`.
    void End(BiquadLanes& lanes) const
    {
      _mm_storeu_ps(lanes.mX1, mX1);
      _mm_storeu_ps(lanes.mX2, mX2);
      _mm_storeu_ps(lanes.mY1, mY1);
      _mm_storeu_ps(lanes.mY2, mY2);
    }

  private:
    // The lanes of `taken` from a, the others from b.
    static __m128 Blend(__m128 taken, __m128 a, __m128 b)
    {
      return _mm_or_ps(_mm_and_ps(taken, a), _mm_andnot_ps(taken, b));
    }

    __m128 mB0, mB1, mB2, mA1, mA2;
    __m128 mX1, mX2, mY1, mY2;
  };

  // The eight lanes in AVX2 registers for a run of steps; the same step in every lane.
  class Run8
  {
  public:
    __attribute__((target("avx2"))) explicit Run8(const BiquadLanes& lanes)
      : mB0(_mm256_loadu_ps(lanes.mB0)), mB1(_mm256_loadu_ps(lanes.mB1)), mB2(_mm256_loadu_ps(lanes.mB2)),
        mA1(_mm256_loadu_ps(lanes.mA1)), mA2(_mm256_loadu_ps(lanes.mA2)), mX1(_mm256_loadu_ps(lanes.mX1)),
        mX2(_mm256_loadu_ps(lanes.mX2)), mY1(_mm256_loadu_ps(lanes.mY1)), mY2(_mm256_loadu_ps(lanes.mY2))
    {
    }

    __attribute__((target("avx2"))) __m256 Step(__m256 x)
    {
      __m256 y = _mm256_add_ps(_mm256_mul_ps(mB0, x), _mm256_mul_ps(mB1, mX1));
      y = _mm256_add_ps(y, _mm256_mul_ps(mB2, mX2));
      y = _mm256_sub_ps(y, _mm256_mul_ps(mA1, mY1));
      y = _mm256_sub_ps(y, _mm256_mul_ps(mA2, mY2));
      mX2 = mX1;
      mX1 = x;
      mY2 = mY1;
      mY1 = y;
      return y;
    }

    __attribute__((target("avx2"))) void End(BiquadLanes& lanes) const
    {
      _mm256_storeu_ps(lanes.mX1, mX1);
      _mm256_storeu_ps(lanes.mX2, mX2);
      _mm256_storeu_ps(lanes.mY1, mY1);
      _mm256_storeu_ps(lanes.mY2, mY2);
    }

  private:
    __m256 mB0, mB1, mB2, mA1, mA2;
    __m256 mX1, mX2, mY1, mY2;
  };

private:
  // Unused lanes run on zeros.
  float mB0[8] = {}, mB1[8] = {}, mB2[8] = {}, mA1[8] = {}, mA2[8] = {};
  float mX1[8] = {}, mX2[8] = {}, mY1[8] = {}, mY2[8] = {};
};

} // namespace hushkite::dsp
