// The block kernel of FIRFilter4: n calls of Process1, Process2 or Process4 at once.
//
// The sum has no feedback, so the outputs of consecutive samples are computed side by side,
// one sample per SIMD lane: eight lanes with AVX2 where the processor has it, else four with
// SSE2, the x86-64 baseline. Each lane keeps its own accumulator and adds the folded tap
// products in the order of the per-sample sum, so every output is the per-sample result to
// the bit at either SIMD level (dsp/SimdLevel.h). Nothing here allocates or locks.

#include <immintrin.h>

#include <algorithm>

#include "dsp/FIRFilter4.h"
#include "dsp/SimdLevel.h"

namespace hushkite::dsp
{

// How the per-sample calls use a delay line: call k writes its input at position p_k and at
// p_k + N, then sums the window p_k .. p_k + 2M. The positions run down by one per call and
// wrap from 0 to 2M. Between two wraps (a "stretch") the windows of consecutive calls
// overlap and the calls can be done together, in three steps:
// 1. Write every input of the stretch at its low position p_k. Call k's window holds the low
//    positions of the calls up to k, as in the per-sample order; the low positions of later
//    calls lie below p_k, outside it.
// 2. Sum the windows. The high positions p_k + N still hold what they held before the
//    stretch:
//    a later call's high position can fall inside an earlier call's window, and the
//    per-sample order has not written it yet when that window is summed.
// 3. Write every input of the stretch at its high position p_k + N, where the windows after
//    the next wrap find it.

namespace
{

// Sums the taps for 4 * V windows that start at consecutive positions x, x + 1, ...: lane l
// of sums[v] is the output of the window at x + 4v + l. Each lane adds in the per-sample
// order: acc = 0, then acc += h[i] * (w[i] + w[2M - i]) for i = 0 .. M - 1, then
// acc + h[M] * w[M].
template <size_t V>
inline void SumWindows(const float* x, const float* h, int M, __m128 sums[V])
{
  __m128 acc[V];
  for (size_t v = 0; v < V; ++v)
    acc[v] = _mm_setzero_ps();
  for (int i = 0; i < M; ++i)
  {
    const __m128 hi = _mm_set1_ps(h[i]);
    for (size_t v = 0; v < V; ++v)
    {
      const float* w = x + 4 * v;
      const __m128 pair = _mm_add_ps(_mm_loadu_ps(w + i), _mm_loadu_ps(w + 2 * M - i));
      acc[v] = _mm_add_ps(acc[v], _mm_mul_ps(hi, pair));
    }
  }
  const __m128 hm = _mm_set1_ps(h[M]);
  for (size_t v = 0; v < V; ++v)
    sums[v] = _mm_add_ps(acc[v], _mm_mul_ps(hm, _mm_loadu_ps(x + 4 * v + M)));
}

// Stores the four lanes in reverse order: windows at rising positions belong to calls in
// falling order.
inline void StoreReversed(float* out, __m128 v)
{
  _mm_storeu_ps(out, _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)));
}

// Outputs of the `count` calls of a stretch whose first call's window starts at `top`: call k
// sums the window at top - k. SSE2 version.
void SumStretchSSE2(const float* line, const float* h, int M, int top, int count, float* out)
{
  int k = 0;
  // Sixteen calls at a time keep four independent accumulators in flight.
  for (; k + 16 <= count; k += 16)
  {
    __m128 sums[4];
    SumWindows<4>(line + (top - k - 15), h, M, sums);
    StoreReversed(out + k + 12, sums[0]);
    StoreReversed(out + k + 8, sums[1]);
    StoreReversed(out + k + 4, sums[2]);
    StoreReversed(out + k, sums[3]);
  }
  for (; k + 4 <= count; k += 4)
  {
    __m128 sums[1];
    SumWindows<1>(line + (top - k - 3), h, M, sums);
    StoreReversed(out + k, sums[0]);
  }
  for (; k < count; ++k)
    out[k] = FIRFilter4::SumWindow(line + (top - k), h, M);
}

// SumWindows with eight windows per AVX2 register: lane l of sums[v] is the output of the
// window at x + 8v + l, added in the same per-lane order.
template <size_t V>
__attribute__((target("avx2"))) inline void SumWindows8(const float* x, const float* h, int M, __m256 sums[V])
{
  __m256 acc[V];
  for (size_t v = 0; v < V; ++v)
    acc[v] = _mm256_setzero_ps();
  for (int i = 0; i < M; ++i)
  {
    const __m256 hi = _mm256_set1_ps(h[i]);
    for (size_t v = 0; v < V; ++v)
    {
      const float* w = x + 8 * v;
      const __m256 pair = _mm256_add_ps(_mm256_loadu_ps(w + i), _mm256_loadu_ps(w + 2 * M - i));
      acc[v] = _mm256_add_ps(acc[v], _mm256_mul_ps(hi, pair));
    }
  }
  const __m256 hm = _mm256_set1_ps(h[M]);
  for (size_t v = 0; v < V; ++v)
    sums[v] = _mm256_add_ps(acc[v], _mm256_mul_ps(hm, _mm256_loadu_ps(x + 8 * v + M)));
}

template <size_t V>
__attribute__((target("avx2"))) inline void SumCalls8(const float* line, const float* h, int M, int top, int k,
                                                      float* out)
{
  const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  constexpr int kCalls = 8 * static_cast<int>(V);
  __m256 sums[V];
  SumWindows8<V>(line + (top - k - (kCalls - 1)), h, M, sums);
  for (size_t v = 0; v < V; ++v)
    _mm256_storeu_ps(out + k + 8 * (V - 1 - v), _mm256_permutevar8x32_ps(sums[v], reverse));
}

// SumStretchSSE2 with AVX2: 32, 16 and 8 calls at a time, the rest as there.
__attribute__((target("avx2"))) void SumStretchAVX2(const float* line, const float* h, int M, int top, int count,
                                                float* out)
{
  int k = 0;
  for (; k + 32 <= count; k += 32)
    SumCalls8<4>(line, h, M, top, k, out);
  if (k + 16 <= count)
  {
    SumCalls8<2>(line, h, M, top, k, out);
    k += 16;
  }
  if (k + 8 <= count)
  {
    SumCalls8<1>(line, h, M, top, k, out);
    k += 8;
  }
  // The SSE2 code that finishes the stretch does not expect the upper halves in use.
  _mm256_zeroupper();
  SumStretchSSE2(line, h, M, top - k, count - k, out + k);
}

} // namespace

void FIRFilter4::RunChannels(int numLines, const float* const in[], float* const out[], int n)
{
  const std::array<std::vector<float>*, 4> lineVectors = Lines();
  float* const lines[4] = {lineVectors[0]->data(), lineVectors[1]->data(), lineVectors[2]->data(),
                           lineVectors[3]->data()};
  const float* h = mCoefficients.data();
  const int N = mNumTaps;
  const int M = mLatency;

  const auto sumStretch = GetSimdLevel() == kSimdAVX2 ? SumStretchAVX2 : SumStretchSSE2;
  int writePos = mWritePos;
  for (int done = 0; done < n;)
  {
    // The first call of the stretch steps down from writePos, or wraps from 0 to 2M.
    const int top = (writePos > 0 ? writePos : mOrder + 1) - 1;
    const int count = std::min(n - done, top + 1);
    for (int c = 0; c < numLines; ++c)
      for (int k = 0; k < count; ++k)
        lines[c][top - k] = in[c][done + k];
    for (int c = 0; c < numLines; ++c)
      sumStretch(lines[c], h, M, top, count, out[c] + done);
    for (int c = 0; c < numLines; ++c)
      for (int k = 0; k < count; ++k)
        lines[c][top - k + N] = in[c][done + k];
    writePos = top - count + 1;
    done += count;
  }
  mWritePos = writePos;
}

void FIRFilter4::ProcessRun1(const float* in1, float* out1, int n)
{
  const float* const in[1] = {in1};
  float* const out[1] = {out1};
  RunChannels(1, in, out, n);
}

void FIRFilter4::ProcessRun2(const float* in1, const float* in2, float* out1, float* out2, int n)
{
  const float* const in[2] = {in1, in2};
  float* const out[2] = {out1, out2};
  RunChannels(2, in, out, n);
}

void FIRFilter4::ProcessRun4(const float* const in[4], float* const out[4], int n)
{
  RunChannels(4, in, out, n);
}

} // namespace hushkite::dsp
