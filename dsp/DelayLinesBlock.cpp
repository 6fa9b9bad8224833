#include "dsp/DelayLinesBlock.h"

#include <algorithm>
#include <cstring>

namespace
{

// Runs n samples through `numLines` lines that share one index: each run between two wraps
// first reads the delayed samples at the index, then writes the new ones in their place,
// as each per-sample call does.
void RunLines(float* const lines[], int numLines, int delaySamples, int& pos,
              const float* const in[], float* const out[], int n)
{
  for (int done = 0; done < n;)
  {
    const int run = std::min(n - done, delaySamples - pos);
    const size_t bytes = static_cast<size_t>(run) * sizeof(float);
    for (int line = 0; line < numLines; ++line)
    {
      std::memcpy(out[line] + done, lines[line] + pos, bytes);
      std::memcpy(lines[line] + pos, in[line] + done, bytes);
    }
    pos += run;
    if (pos >= delaySamples)
      pos = 0;
    done += run;
  }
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
