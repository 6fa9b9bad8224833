#pragma once
// The band split: low and high band of the main channels and the high band of the sidechain,
// aligned with the inputs delayed by M, through the biquad crossover ("LWR") or the
// linear-phase FIR; and the recovery of the biquads after a non-finite value. The rules of
// one frame are here, once; SplitBands applies them to a run of frames, and the reference loop
// frame by frame. Nothing here allocates or locks.

#include "dsp/FIRFilter4.h"
#include "dsp/HighpassFilter2.h"
#include "dsp/LowpassFilter2.h"
#include "dsp/NonFinite.h"
#include "plugin/CrossoverLanes.h"
#include "plugin/HushkiteBlock.h"
#include "plugin/HushkiteRunBuffers.h"

namespace hushkite
{

// One frame's six band values; in mono the right-channel values are the left ones again.
struct FrameBands
{
  float lowL, lowR, highL, highR, scHighL, scHighR;
};

// The sum of a frame's band values, in this order: finite exactly when no band value is NaN
// or infinite (or so large that the sum overflows, which counts as non-finite too).
inline float BandSum(const FrameBands& b)
{
  return b.lowL + b.lowR + b.highL + b.highR + b.scHighL + b.scHighR;
}

// The plug-in's band-split filters and whether a non-finite value has reached them since
// their histories were last cleared: owned by the plug-in, used by the audio thread (and by
// reset, ResetBiquads, while no block runs).
struct BandSplitFilters
{
  dsp::LowpassFilter2& lowpass1;
  dsp::LowpassFilter2& lowpass2;
  dsp::HighpassFilter2& highpass1;
  dsp::HighpassFilter2& highpass2;
  dsp::HighpassFilter2& sidechainHighpass1;
  dsp::HighpassFilter2& sidechainHighpass2;
  dsp::FIRFilter4& fir;
  bool& poisoned;

  // One frame of M-delayed inputs through the biquads: stage 1, and stage 2 at 24 dB/oct; the
  // high-pass is fed the negated samples, the sidechain's the samples as they are. Both
  // channels in stereo; in mono channel 1 alone, its bands standing for both channels.
  FrameBands StepIIR(bool stereo, bool slope24, float dryL, float dryR, float dryScL, float dryScR);
  // One frame through the linear-phase FIR, which high-passes the inputs as they arrive (the
  // main pair, with the sidechain under EXT SC; without it the sidechain band is 0); the low
  // band is the complement of the input delayed by M. In mono channel 1 alone.
  FrameBands StepFIR(bool stereo, bool extSidechain, float inL, float inR, float scL, float scR, float dryL,
                     float dryR);

  // The recovery after a non-finite value, around each frame's split. A non-finite sample
  // that reached the biquads would stay in their feedback for ever: a frame whose band values
  // do not add up to a finite sum marks the split as poisoned (CheckAfterFrame), and before
  // the next frame whose four inputs are all finite the biquads' histories start afresh
  // (RecoverBeforeFrame). The FIR has no feedback but marks and clears the same way.
  void RecoverBeforeFrame(float inL, float inR, float scL, float scR);
  void CheckAfterFrame(const FrameBands& bands);

  // Designs the six biquads for a new frequency or Q, keeping their histories.
  void DesignBiquads(float sampleRate, float Q, float freq);
  // Designs the six biquads with cleared histories; nothing non-finite is left in them.
  void ResetBiquads(float sampleRate, float Q, float freq);
  void ClearBiquadHistories();
};

// The rules of one frame, inline: the block-wise code calls them where a run is done frame by
// frame, and the reference loop for every frame.

inline FrameBands BandSplitFilters::StepIIR(bool stereo, bool slope24, float dryL, float dryR, float dryScL,
                                           float dryScR)
{
  FrameBands b;
  if (stereo)
  {
    lowpass1.Process2(dryL, dryR, b.lowL, b.lowR);
    highpass1.Process2(-dryL, -dryR, b.highL, b.highR);
    sidechainHighpass1.Process2(dryScL, dryScR, b.scHighL, b.scHighR);
    if (slope24)
    {
      lowpass2.Process2(b.lowL, b.lowR, b.lowL, b.lowR);
      highpass2.Process2(-b.highL, -b.highR, b.highL, b.highR);
      sidechainHighpass2.Process2(b.scHighL, b.scHighR, b.scHighL, b.scHighR);
    }
  }
  else
  {
    lowpass1.Process(dryL, b.lowL);
    highpass1.Process(-dryL, b.highL);
    sidechainHighpass1.Process(dryScL, b.scHighL);
    if (slope24)
    {
      lowpass2.Process(b.lowL, b.lowL);
      highpass2.Process(-b.highL, b.highL);
      sidechainHighpass2.Process(b.scHighL, b.scHighL);
    }
    b.lowR = b.lowL;
    b.highR = b.highL;
    b.scHighR = b.scHighL;
  }
  return b;
}

inline FrameBands BandSplitFilters::StepFIR(bool stereo, bool extSidechain, float inL, float inR, float scL,
                                           float scR, float dryL, float dryR)
{
  FrameBands b;
  if (stereo)
  {
    if (extSidechain)
      fir.Process4(inL, inR, scL, scR, b.highL, b.highR, b.scHighL, b.scHighR);
    else
    {
      fir.Process2(inL, inR, b.highL, b.highR);
      b.scHighL = 0.0f;
      b.scHighR = 0.0f;
    }
    b.lowL = dryL - b.highL;
    b.lowR = dryR - b.highR;
  }
  else
  {
    if (extSidechain)
      fir.Process2(inL, scL, b.highL, b.scHighL);
    else
    {
      fir.Process1(inL, b.highL);
      b.scHighL = 0.0f;
    }
    b.lowL = dryL - b.highL;
    b.lowR = b.lowL;
    b.highR = b.highL;
    b.scHighR = b.scHighL;
  }
  return b;
}

inline void BandSplitFilters::RecoverBeforeFrame(float inL, float inR, float scL, float scR)
{
  if (poisoned && dsp::IsFinite(inL) && dsp::IsFinite(inR) && dsp::IsFinite(scL) && dsp::IsFinite(scR))
  {
    ClearBiquadHistories();
    poisoned = false;
  }
}

inline void BandSplitFilters::CheckAfterFrame(const FrameBands& bands)
{
  if (!dsp::IsFinite(BandSum(bands)))
    poisoned = true;
}

// Where a run's band split reads and writes; each array holds n floats. The biquads read the
// inputs delayed by M and write the bands through their lanes (CrossoverSignals); the FIR
// high-passes the inputs as they arrive, and its low band complements the delayed ones.
struct BandSplitIO : CrossoverSignals
{
  // The inputs as they arrive: the FIR's inputs, and what the recovery checks.
  RunInputs in;
  // n zeros: the sidechain band of the FIR split without EXT SC.
  const float* zeros;
};

// The band split of frames 0 .. n - 1 by the block's crossover kind, with the same results and
// the same filter state afterwards, bit for bit, as the frame rules above frame by frame.
// Returns where the bands are (in mono the left arrays stand for both channels).
RunBands SplitBands(const BlockSettings& s, const BandSplitIO& io, int n, BandSplitFilters& filters);

} // namespace hushkite
