#pragma once
// What every fuzz target treats as a failure besides crashes, sanitizer reports and hangs: a
// defined answer that did not come. The failure aborts, so that libFuzzer keeps the input.

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "reliability/ReliabilityHelpers.h"

namespace fuzz {

[[noreturn]] inline void Fail(const char* what)
{
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// Processes one block of quiet finite noise and requires finite output: whatever came before,
// the instance must still work.
inline void RequireFiniteBlock(testhost::DirectInstance& plug, int frames)
{
  reliability::Buffers buffers(frames);
  uint32_t state = 12345;
  for (auto& channel : buffers.in)
  {
    for (double& sample : channel)
    {
      state = state * 1664525u + 1013904223u;
      sample = (static_cast<double>(state >> 8) / 8388608.0 - 1.0) * 0.5;
    }
  }
  plug.ProcessDouble(buffers.inPtrs, buffers.outPtrs, frames);
  for (const auto& channel : buffers.out)
  {
    for (double sample : channel)
    {
      if (!std::isfinite(sample))
        Fail("finite input gave non-finite output");
    }
  }
}

} // namespace fuzz
