/*
 * Chooses the block-processing instruction level once at static start-up from a processor check,
 * and allows a switch only to a level the processor supports.
 */
#include "dsp/SimdLevel.h"

namespace hushkite::dsp
{

namespace
{

bool HasAVX2()
{
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

ESimdLevel gLevel = HasAVX2() ? kSimdAVX2 : kSimdSSE2;

} // namespace

bool SimdLevelAvailable(ESimdLevel level)
{
  return level == kSimdSSE2 || (level == kSimdAVX2 && HasAVX2());
}

void SetSimdLevel(ESimdLevel level)
{
  if (SimdLevelAvailable(level))
    gLevel = level;
}

ESimdLevel GetSimdLevel()
{
  return gLevel;
}

} // namespace hushkite::dsp
