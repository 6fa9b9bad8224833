#pragma once
// The biquad crossover ("LWR") of a run of frames with its channels side by side in SIMD
// lanes. With SSE2, per stage, the low and high bands of both main channels share one
// register; the sidechain band of both channels at both stages shares another, its second
// stage one frame behind the first, which feeds it. With AVX2, one register per stage holds
// the main bands and the sidechain band of both channels. Each lane runs its filter's
// per-sample step, so the bands come out as the per-sample calls give them, bit for bit.
//
// The lanes start from the state the filters hold and run without touching them; Save gives
// the state after the run back, so a run can also be thrown away. Nothing here allocates or
// locks.

#include "dsp/BiquadLanes.h"
#include "dsp/HighpassFilter2.h"
#include "dsp/LowpassFilter2.h"

namespace hushkite
{

// Where a run reads the M-delayed inputs and writes the bands; each array holds n floats.
struct CrossoverSignals
{
  const float* dryL;
  const float* dryR;
  const float* dryScL;
  const float* dryScR;
  float* lowL;
  float* lowR;
  float* highL;
  float* highR;
  float* scHighL;
  float* scHighR;
  // Four floats per frame each, for the lanes' results before they are sorted into bands.
  float* mainLanes;
  float* sidechainLanes;
};

class CrossoverLanes
{
public:
  // Takes both stages' coefficients and histories from the six filters.
  CrossoverLanes(dsp::LowpassFilter2& lowpass1, dsp::LowpassFilter2& lowpass2, dsp::HighpassFilter2& highpass1,
                 dsp::HighpassFilter2& highpass2, dsp::HighpassFilter2& sidechainHighpass1,
                 dsp::HighpassFilter2& sidechainHighpass2);

  // Runs n (at least 1) frames through the first stage, and through the second one too at
  // 24 dB/oct. The high-pass lanes are fed the negated samples, the sidechain lanes the
  // samples as they are.
  void Process(bool slope24, const CrossoverSignals& io, int n);

  // Gives the state after the run back to the filters that ran: the first stage, the second
  // at 24 dB/oct; both channels in stereo, only channel 1 in mono, where the per-sample
  // order runs channel 1 alone.
  void Save(bool stereo, bool slope24) const;

private:
  enum EMainLane
  {
    kLaneLowL = 0,
    kLaneLowR,
    kLaneHighL,
    kLaneHighR,
    kLaneSidechainL,
    kLaneSidechainR
  };
  enum ESidechainLane
  {
    kLaneStage1L = 0,
    kLaneStage1R,
    kLaneStage2L,
    kLaneStage2R
  };

  template <bool kSlope24>
  void Run(const CrossoverSignals& io, int n);
  template <bool kSlope24>
  __attribute__((target("avx2"))) void RunAVX2(const CrossoverSignals& io, int n);
  // Sorts the lanes' results into the band arrays; the sidechain's results are in lanes
  // sidechainLane and sidechainLane + 1.
  static void SortLanes(const CrossoverSignals& io, int n, int sidechainLane);

  dsp::LowpassFilter2* mLowpass[2];
  dsp::HighpassFilter2* mHighpass[2];
  dsp::HighpassFilter2* mSidechainHighpass[2];
  // Per stage: lanes low L, low R, high L, high R, then (for AVX2) sidechain L, sidechain R.
  dsp::BiquadLanes mMain[2];
  // For SSE2: stage 1 L, stage 1 R, stage 2 L, stage 2 R.
  dsp::BiquadLanes mSidechain;
  // Where the sidechain's state after the run is: lanes 4 and 5 of mMain after AVX2.
  bool mSidechainInMain = false;
};

} // namespace hushkite
