#pragma once
// The outputs: by split mode, channel mode and Delta, replaced by the detector band under Cue
// and by the delayed dry signal under Bypass. The formulas of one frame are here, once;
// ComputeOutputs applies them to a run of frames, one loop per formula, and the reference loop
// frame by frame. Nothing here allocates or locks.

#include "plugin/HushkiteBlock.h"
#include "plugin/HushkiteChannelMode.h"
#include "plugin/HushkiteConstants.h"

namespace hushkite
{

// What one frame's outputs are formed from.
struct OutputFrame
{
  float g;                // the gain
  float laDryL, laDryR;   // the input, delayed by M + L
  float laLowL, laLowR;   // the bands, delayed by L
  float laHighL, laHighR;
  float detL, detR;       // the detector band, not delayed by L
};

// The formula of the split mode, the channel mode and Delta: the gain (and the HF lift) on the
// high band or the whole signal, on one channel or on the mid or side component; with Delta,
// what that takes away. Each formula takes the block's HF lift gain beside the frame.
template <int kMode, bool kSplitBand, bool kDelta>
struct PlainOutput
{
  static void Apply(const OutputFrame& f, float hfLiftGain, float& outL, float& outR);
};

// Cue: the detector band, heard L samples ahead, with no gain and no lift.
template <int kMode>
struct CueOutput
{
  static void Apply(const OutputFrame& f, float /*hfLiftGain*/, float& outL, float& outR)
  {
    switch (kMode)
    {
      case kModeMid: outL = outR = (f.detL + f.detR) * 0.5f; break;
      case kModeSide: outL = outR = f.detL - f.detR; break;
      case kModeLeft:
        outL = f.detL;
        outR = 0.0f;
        break;
      case kModeRight:
        outL = 0.0f;
        outR = f.detR;
        break;
      default:
        outL = f.detL;
        outR = f.detR;
        break;
    }
  }
};

// Bypass: the input delayed by the reported latency.
struct BypassOutput
{
  static void Apply(const OutputFrame& f, float /*hfLiftGain*/, float& outL, float& outR)
  {
    outL = f.laDryL;
    outR = f.laDryR;
  }
};

// Calls f with the formula that is heard under the block's settings (one of the three kinds
// above, as a value whose type names it): Bypass over Cue over the plain formula.
template <typename F>
inline void WithHeardOutput(const BlockSettings& s, F&& f)
{
  if (s.bypass)
    return f(BypassOutput());
  WithChannelMode(s.mode, [&](auto mode) {
    constexpr int kMode = decltype(mode)::value;
    if (s.cue)
      f(CueOutput<kMode>());
    else if (!s.splitBand && !s.delta)
      f(PlainOutput<kMode, false, false>());
    else if (!s.splitBand)
      f(PlainOutput<kMode, false, true>());
    else if (!s.delta)
      f(PlainOutput<kMode, true, false>());
    else
      f(PlainOutput<kMode, true, true>());
  });
}

template <int kMode, bool kSplitBand, bool kDelta>
inline void PlainOutput<kMode, kSplitBand, kDelta>::Apply(const OutputFrame& f, float hfLiftGain, float& outL,
                                                           float& outR)
{
  const float g = f.g;
  const float removed = 1.0f - g;
  const float hfGain = hfLiftGain * g;
  const float midHigh = (f.laHighL + f.laHighR) * 0.5f;
  const float sideHigh = (f.laHighL - f.laHighR) * 0.5f;
  const float midLow = (f.laLowL + f.laLowR) * 0.5f;
  const float sideLow = (f.laLowL - f.laLowR) * 0.5f;
  if constexpr (!kSplitBand && !kDelta)
  {
    switch (kMode)
    {
      case kModeMid:
        outL = (sideHigh + sideLow) + (g * midLow + hfGain * midHigh);
        outR = (g * midLow + hfGain * midHigh) - (sideHigh + sideLow);
        break;
      case kModeSide:
        outL = (midHigh + midLow) + (g * sideLow + hfGain * sideHigh);
        outR = (midHigh + midLow) - (g * sideLow + hfGain * sideHigh);
        break;
      case kModeLeft:
        outL = g * f.laLowL + hfGain * f.laHighL;
        outR = f.laHighR + f.laLowR;
        break;
      case kModeRight:
        outL = f.laHighL + f.laLowL;
        outR = g * f.laLowR + hfGain * f.laHighR;
        break;
      default:
        outL = g * f.laLowL + hfGain * f.laHighL;
        outR = g * f.laLowR + hfGain * f.laHighR;
        break;
    }
  }
  else if constexpr (!kSplitBand && kDelta)
  {
    switch (kMode)
    {
      case kModeMid: outL = outR = removed * midLow + removed * midHigh; break;
      case kModeSide: outL = outR = removed * sideLow + removed * sideHigh; break;
      case kModeLeft:
        outL = removed * (f.laHighL + f.laLowL);
        outR = 0.0f;
        break;
      case kModeRight:
        outL = 0.0f;
        outR = removed * (f.laHighR + f.laLowR);
        break;
      default:
        outL = removed * (f.laHighL + f.laLowL);
        outR = removed * (f.laHighR + f.laLowR);
        break;
    }
  }
  else if constexpr (kSplitBand && !kDelta)
  {
    switch (kMode)
    {
      case kModeMid:
        outL = (sideHigh + hfGain * midHigh) + f.laLowL;
        outR = (hfGain * midHigh - sideHigh) + f.laLowR;
        break;
      case kModeSide:
        outL = (midHigh + hfGain * sideHigh) + f.laLowL;
        outR = (midHigh - hfGain * sideHigh) + f.laLowR;
        break;
      case kModeLeft:
        outL = hfGain * f.laHighL + f.laLowL;
        outR = f.laHighR + f.laLowR;
        break;
      case kModeRight:
        outL = f.laHighL + f.laLowL;
        outR = hfGain * f.laHighR + f.laLowR;
        break;
      default:
        outL = hfGain * f.laHighL + f.laLowL;
        outR = hfGain * f.laHighR + f.laLowR;
        break;
    }
  }
  else
  {
    switch (kMode)
    {
      case kModeMid: outL = outR = removed * midHigh; break;
      case kModeSide: outL = outR = removed * sideHigh; break;
      case kModeLeft:
        outL = removed * f.laHighL;
        outR = 0.0f;
        break;
      case kModeRight:
        outL = 0.0f;
        outR = removed * f.laHighR;
        break;
      default:
        outL = removed * f.laHighL;
        outR = removed * f.laHighR;
        break;
    }
  }
}

// The per-sample signals that a run's outputs are formed from, one array each.
struct OutputSources
{
  const float* laDryL;
  const float* laDryR;
  const float* laLowL;
  const float* laLowR;
  const float* laHighL;
  const float* laHighR;
  const float* detL;
  const float* detR;
  const float* gain;
};

// Writes outL[k] and outR[k] for k < n, each the result of the heard formula for frame k.
void ComputeOutputs(const BlockSettings& s, const OutputSources& src, int n, float* outL, float* outR);

} // namespace hushkite
