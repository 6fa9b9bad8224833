#include "plugin/HushkiteOutputs.h"

#include "plugin/HushkiteConstants.h"

// Every formula is the per-sample one, with its operations in the same order. The mode and
// the switches are fixed for the block, so each combination gets a loop of its own that the
// compiler turns into SIMD code over consecutive frames; lanes do not interact, so each
// output is the per-sample result to the bit.

namespace {

// The output formula of one frame by split mode, channel mode and Delta.
template <int kMode, bool kSplitBand, bool kDelta>
inline void Formula(float g, float laLowL, float laLowR, float laHighL, float laHighR, float hfLiftGain,
                    float& outL, float& outR)
{
  const float removed = 1.0f - g;
  const float hfGain = hfLiftGain * g;
  const float midHigh = (laHighL + laHighR) * 0.5f;
  const float sideHigh = (laHighL - laHighR) * 0.5f;
  const float midLow = (laLowL + laLowR) * 0.5f;
  const float sideLow = (laLowL - laLowR) * 0.5f;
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
        outL = g * laLowL + hfGain * laHighL;
        outR = laHighR + laLowR;
        break;
      case kModeRight:
        outL = laHighL + laLowL;
        outR = g * laLowR + hfGain * laHighR;
        break;
      default:
        outL = g * laLowL + hfGain * laHighL;
        outR = g * laLowR + hfGain * laHighR;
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
        outL = removed * (laHighL + laLowL);
        outR = 0.0f;
        break;
      case kModeRight:
        outL = 0.0f;
        outR = removed * (laHighR + laLowR);
        break;
      default:
        outL = removed * (laHighL + laLowL);
        outR = removed * (laHighR + laLowR);
        break;
    }
  }
  else if constexpr (kSplitBand && !kDelta)
  {
    switch (kMode)
    {
      case kModeMid:
        outL = (sideHigh + hfGain * midHigh) + laLowL;
        outR = (hfGain * midHigh - sideHigh) + laLowR;
        break;
      case kModeSide:
        outL = (midHigh + hfGain * sideHigh) + laLowL;
        outR = (midHigh - hfGain * sideHigh) + laLowR;
        break;
      case kModeLeft:
        outL = hfGain * laHighL + laLowL;
        outR = laHighR + laLowR;
        break;
      case kModeRight:
        outL = laHighL + laLowL;
        outR = hfGain * laHighR + laLowR;
        break;
      default:
        outL = hfGain * laHighL + laLowL;
        outR = hfGain * laHighR + laLowR;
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
        outL = removed * laHighL;
        outR = 0.0f;
        break;
      case kModeRight:
        outL = 0.0f;
        outR = removed * laHighR;
        break;
      default:
        outL = removed * laHighL;
        outR = removed * laHighR;
        break;
    }
  }
}

template <int kMode, bool kSplitBand, bool kDelta>
void FormulaOutputs(const OutputSources& src, float hfLiftGain, int n, float* outL, float* outR)
{
  for (int k = 0; k < n; ++k)
    Formula<kMode, kSplitBand, kDelta>(src.gain[k], src.laLowL[k], src.laLowR[k], src.laHighL[k], src.laHighR[k],
                                       hfLiftGain, outL[k], outR[k]);
}

template <bool kSplitBand, bool kDelta>
void FormulaOutputsByMode(int32_t mode, const OutputSources& src, float hfLiftGain, int n, float* outL, float* outR)
{
  switch (mode)
  {
    case kModeMid: FormulaOutputs<kModeMid, kSplitBand, kDelta>(src, hfLiftGain, n, outL, outR); break;
    case kModeSide: FormulaOutputs<kModeSide, kSplitBand, kDelta>(src, hfLiftGain, n, outL, outR); break;
    case kModeLeft: FormulaOutputs<kModeLeft, kSplitBand, kDelta>(src, hfLiftGain, n, outL, outR); break;
    case kModeRight: FormulaOutputs<kModeRight, kSplitBand, kDelta>(src, hfLiftGain, n, outL, outR); break;
    default: FormulaOutputs<kModeNormal, kSplitBand, kDelta>(src, hfLiftGain, n, outL, outR); break;
  }
}

// Cue: the detector band before the look-ahead, without gain or lift.
void CueOutputs(int32_t mode, const float* detL, const float* detR, int n, float* outL, float* outR)
{
  switch (mode)
  {
    case kModeMid:
      for (int k = 0; k < n; ++k)
        outL[k] = outR[k] = (detL[k] + detR[k]) * 0.5f;
      break;
    case kModeSide:
      for (int k = 0; k < n; ++k)
        outL[k] = outR[k] = detL[k] - detR[k];
      break;
    case kModeLeft:
      for (int k = 0; k < n; ++k)
      {
        outL[k] = detL[k];
        outR[k] = 0.0f;
      }
      break;
    case kModeRight:
      for (int k = 0; k < n; ++k)
      {
        outL[k] = 0.0f;
        outR[k] = detR[k];
      }
      break;
    default:
      for (int k = 0; k < n; ++k)
      {
        outL[k] = detL[k];
        outR[k] = detR[k];
      }
      break;
  }
}

} // namespace

void ComputeOutputs(const BlockSettings& s, const OutputSources& src, int n, float* outL, float* outR)
{
  // Bypass over Cue over the formulas: only the one that is heard is computed.
  if (s.bypass)
  {
    for (int k = 0; k < n; ++k)
    {
      outL[k] = src.laDryL[k];
      outR[k] = src.laDryR[k];
    }
  }
  else if (s.cue)
    CueOutputs(s.mode, src.detL, src.detR, n, outL, outR);
  else if (!s.splitBand && !s.delta)
    FormulaOutputsByMode<false, false>(s.mode, src, s.hfLiftGain, n, outL, outR);
  else if (!s.splitBand)
    FormulaOutputsByMode<false, true>(s.mode, src, s.hfLiftGain, n, outL, outR);
  else if (!s.delta)
    FormulaOutputsByMode<true, false>(s.mode, src, s.hfLiftGain, n, outL, outR);
  else
    FormulaOutputsByMode<true, true>(s.mode, src, s.hfLiftGain, n, outL, outR);
}
