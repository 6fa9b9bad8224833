#pragma once

// Which SIMD instructions the block-wise processing uses: SSE2, the x86-64 baseline, or AVX2
// where the processor (and the operating system) offers it. Chosen once for the process at
// start-up; every level gives the same results bit for bit, since each lane runs the same
// single-precision operations in the same order. Tests choose each available level in turn
// to hold every one against the per-sample code. SetSimdLevel must not run while any block
// is processed, and ignores a level the processor lacks.

namespace hushkite::dsp
{

enum ESimdLevel
{
  kSimdSSE2 = 0,
  kSimdAVX2
};

bool SimdLevelAvailable(ESimdLevel level);
void SetSimdLevel(ESimdLevel level);
ESimdLevel GetSimdLevel();

} // namespace hushkite::dsp
