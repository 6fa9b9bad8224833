#include "plugin/HushkiteDetector.h"

#include <math.h>
#include <xmmintrin.h>

#include <algorithm>

#include "plugin/HushkiteChannelMode.h"

// The steps without feedback (detector sample, scaling, square, window, the difference that
// updates the mean) run over the whole run of frames, in loops the compiler turns into SIMD
// code; the steps with feedback (the running mean, the envelope, the gain with its meter
// results) follow frame by frame. Each value is computed by the per-frame rules in their
// order, so nothing changes by a bit.

namespace hushkite
{

void RunDetector(const BlockSettings& s, const float* detL, const float* detR, int n, dsp::FIRDelayComp1& window,
                 float windowFactor, const DetectorScratch& scratch, DetectorCarry& carry, float* gain)
{
  float* square = scratch.square;
  float* leaving = scratch.leaving;
  float* meanSquare = scratch.running;
  WithChannelMode(s.mode, [&](auto mode) {
    for (int k = 0; k < n; ++k)
      square[k] = DetectorSquare<decltype(mode)::value>(detL[k], detR[k], s);
  });

  // The window is run up to each wrap of its index, where the mean is summed afresh.
  float ms = carry.meanSquare;
  for (int done = 0; done < n;)
  {
    const int count = std::min(n - done, window.GetDelaySamples() - window.GetPos());
    window.ProcessRun1(square + done, leaving + done, count);
    for (int k = done; k < done + count; ++k)
      meanSquare[k] = MeanSquareChange(square[k], leaving[k], windowFactor);
    for (int k = done; k < done + count; ++k)
    {
      ms = meanSquare[k] + ms;
      meanSquare[k] = ms;
    }
    done += count;
    if (window.GetPos() == 0)
    {
      ms = ResummedMeanSquare(window, windowFactor);
      meanSquare[done - 1] = ms;
    }
  }
  carry.meanSquare = ms;

  // The root of every mean, four at a time: the SIMD square root is as exactly rounded as
  // the scalar one.
  float* rms = meanSquare;
  int k = 0;
  for (; k + 4 <= n; k += 4)
    _mm_storeu_ps(rms + k, _mm_sqrt_ps(_mm_loadu_ps(meanSquare + k)));
  for (; k < n; ++k)
    rms[k] = sqrtf(meanSquare[k]);

  DetectorCarry c = carry;
  for (k = 0; k < n; ++k)
    gain[k] = EnvelopeAndGain(rms[k], s, c);
  carry = c;
}

} // namespace hushkite
