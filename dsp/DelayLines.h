#pragma once

// The one implementation of the delay classes FIRDelayComp1, FIRDelayComp4 and FIRDelayComp6:
// kLines circular buffers of D samples with one read-and-write index shared by all, so every
// line is delayed alike. Each class keeps its own named lines, delay and index and runs them
// through a DelayLines made over them for the call.
//
// Samples are moved, never computed: what comes out is bit for bit what went in, D calls
// later. Only SetUp allocates; Clear, Step and Run do not and may run on the audio thread.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

namespace hushkite::dsp
{

template <size_t kLines>
class DelayLines
{
public:
  DelayLines(const std::array<std::vector<float>*, kLines>& lines, int& delaySamples, int& pos)
    : mLines(lines), mDelaySamples(delaySamples), mPos(pos)
  {
  }

  // Makes the lines a delay of D samples holding zeros, whatever they held before.
  void SetUp(int D)
  {
    // An empty line would leave a step nothing to read; one sample is the shortest delay
    // that still works.
    if (D < 1)
      D = 1;
    mDelaySamples = D;
    mPos = 0;
    for (std::vector<float>* line : mLines)
      line->resize(static_cast<size_t>(D), 0.0f);
    Clear();
  }

  // Zeroes every line and restarts at index 0; D and the line lengths stay.
  void Clear()
  {
    if (mDelaySamples > 0)
      for (std::vector<float>* line : mLines)
        std::fill(line->begin(), line->begin() + mDelaySamples, 0.0f);
    mPos = 0;
  }

  // One call on the first kUsed lines: each reads the sample that entered D calls ago into
  // *out[k], then stores in[k] in its place. The index advances for all lines; lines past
  // kUsed are neither read nor written. All reads come before any write, and the index wraps
  // by a comparison, not a remainder.
  template <size_t kUsed = kLines>
  void Step(const float (&in)[kUsed], float* const (&out)[kUsed])
  {
    static_assert(kUsed <= kLines, "a step uses some of the lines");
    const size_t p = static_cast<size_t>(mPos);
    for (size_t k = 0; k < kUsed; ++k)
      *out[k] = (*mLines[k])[p];
    for (size_t k = 0; k < kUsed; ++k)
      (*mLines[k])[p] = in[k];
    mPos = (mPos + 1 < mDelaySamples) ? mPos + 1 : 0;
  }

  // The same as n calls of Step on all lines, in at most a few copies per line between index
  // wraps; in[k] and out[k] belong to line k + 1 and must not overlap. Call k reads the
  // sample at (pos + k) mod D and then writes in[k] there, so:
  // - out[k] for k < D is what the line held at (pos + k) mod D before the run;
  // - out[k] for k >= D is in[k - D], written by call k - D of this run;
  // - afterwards position (pos + k) mod D holds in[k] for the last min(n, D) calls, and the
  //   positions that no call reached keep their samples.
  void Run(const float* const in[kLines], float* const out[kLines], int n)
  {
    const int D = mDelaySamples;
    const int fromLine = std::min(n, D);
    const int firstKept = n - fromLine; // the first call whose input stays in the line
    const int keptAt = static_cast<int>((static_cast<long long>(mPos) + firstKept) % D);
    for (size_t k = 0; k < kLines; ++k)
    {
      float* line = mLines[k]->data();
      CopyFromRing(line, D, mPos, out[k], fromLine);
      std::memcpy(out[k] + fromLine, in[k], Bytes(n - fromLine));
      CopyToRing(in[k] + firstKept, fromLine, line, D, keptAt);
    }
    mPos = static_cast<int>((static_cast<long long>(mPos) + n) % D);
  }

private:
  static size_t Bytes(int count) { return static_cast<size_t>(count) * sizeof(float); }

  // Copies `count` samples between a line used as a ring of `length` samples, starting at
  // index `start` (below length), and a plain array: at most two copies, split at the wrap.
  static void CopyFromRing(const float* ring, int length, int start, float* to, int count)
  {
    const int first = std::min(count, length - start);
    std::memcpy(to, ring + start, Bytes(first));
    std::memcpy(to + first, ring, Bytes(count - first));
  }

  static void CopyToRing(const float* from, int count, float* ring, int length, int start)
  {
    const int first = std::min(count, length - start);
    std::memcpy(ring + start, from, Bytes(first));
    std::memcpy(ring, from + first, Bytes(count - first));
  }

  std::array<std::vector<float>*, kLines> mLines;
  int& mDelaySamples;
  int& mPos;
};

} // namespace hushkite::dsp
