#include "dsp/DelayLinesBlock.h"

#include <algorithm>
#include <cstring>

namespace
{

// Copies `count` samples between a line used as a ring of `length` samples, starting at
// index `start` (below length), and a plain array: at most two copies, split at the wrap.
void CopyFromRing(const float* ring, int length, int start, float* to, int count)
{
  const int first = std::min(count, length - start);
  std::memcpy(to, ring + start, static_cast<size_t>(first) * sizeof(float));
  std::memcpy(to + first, ring, static_cast<size_t>(count - first) * sizeof(float));
}

void CopyToRing(const float* from, int count, float* ring, int length, int start)
{
  const int first = std::min(count, length - start);
  std::memcpy(ring + start, from, static_cast<size_t>(first) * sizeof(float));
  std::memcpy(ring, from + first, static_cast<size_t>(count - first) * sizeof(float));
}

// Runs n samples through `numLines` lines of D samples that share one index. Call k reads
// the sample at (pos + k) mod D and then writes in[k] there, so:
// - out[k] for k < D is what the line held at (pos + k) mod D before the run;
// - out[k] for k >= D is in[k - D], written by call k - D of this run;
// - afterwards position (pos + k) mod D holds in[k] for the last min(n, D) calls, and the
//   positions that no call reached keep their samples.
void RunLines(float* const lines[], int numLines, int delaySamples, int& pos,
              const float* const in[], float* const out[], int n)
{
  const int D = delaySamples;
  const int fromLine = std::min(n, D);
  const int firstKept = n - fromLine; // the first call whose input stays in the line
  const int keptAt = static_cast<int>((static_cast<long long>(pos) + firstKept) % D);
  for (int line = 0; line < numLines; ++line)
  {
    CopyFromRing(lines[line], D, pos, out[line], fromLine);
    std::memcpy(out[line] + fromLine, in[line], static_cast<size_t>(n - fromLine) * sizeof(float));
    CopyToRing(in[line] + firstKept, fromLine, lines[line], D, keptAt);
  }
  pos = static_cast<int>((static_cast<long long>(pos) + n) % D);
}

} // namespace

void ProcessBlock1(FIRDelayComp1& delay, const float* in1, float* out1, int n)
{
  float* const lines[1] = {delay.mBuffer1.data()};
  const float* const in[1] = {in1};
  float* const out[1] = {out1};
  RunLines(lines, 1, delay.mDelaySamples, delay.mPos, in, out, n);
}

void ProcessBlock4(FIRDelayComp4& delay, const float* const in[4], float* const out[4], int n)
{
  float* const lines[4] = {delay.mBuffer1.data(), delay.mBuffer2.data(), delay.mBuffer3.data(),
                           delay.mBuffer4.data()};
  RunLines(lines, 4, delay.mDelaySamples, delay.mPos, in, out, n);
}

void ProcessBlock6(FIRDelayComp6& delay, const float* const in[6], float* const out[6], int n)
{
  float* const lines[6] = {delay.mBuffer1.data(), delay.mBuffer2.data(), delay.mBuffer3.data(),
                           delay.mBuffer4.data(), delay.mBuffer5.data(), delay.mBuffer6.data()};
  RunLines(lines, 6, delay.mDelaySamples, delay.mPos, in, out, n);
}
