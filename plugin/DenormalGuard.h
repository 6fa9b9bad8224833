#pragma once
// Switches the processor's denormal handling on for the life of the guard.
//
// Denormal samples (decaying filter tails, silence after a burst) slow float arithmetic down
// by orders of magnitude. On entry the guard sets flush-to-zero (MXCSR bit 15) and then
// denormals-are-zero (bit 6); on every exit, an exception included, it clears both bits
// again, whatever they were before: the plug-in leaves the host's thread with both off.

#include <xmmintrin.h>

namespace hushkite
{

class DenormalGuard
{
public:
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kDenormalsAreZero = 0x0040;

  DenormalGuard()
  {
    _mm_setcsr(_mm_getcsr() | kFlushToZero);
    _mm_setcsr(_mm_getcsr() | kDenormalsAreZero);
  }

  ~DenormalGuard()
  {
    _mm_setcsr(_mm_getcsr() & ~kFlushToZero);
    _mm_setcsr(_mm_getcsr() & ~kDenormalsAreZero);
  }

  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;
};

} // namespace hushkite
