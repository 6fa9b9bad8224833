#pragma once
// Drives a Hushkite object directly, as the framework does, and reads its members.

#include <cmath>
#include <memory>
#include <vector>

#include "plugin/Hushkite.h"

using namespace hushkite::dsp;

// Reads the plug-in's private members for tests.
struct HushkiteInspector
{
  explicit HushkiteInspector(Hushkite& plug) : p(plug) {}
  Hushkite& p;

  int32_t FIRHalfLength() const { return p.mFIRHalfLength; }
  int32_t LookAhead() const { return p.mLookAhead; }
  float RMSWindowFactor() const { return p.mRMSWindowFactor; }
  float PeakHoldSamples() const { return p.mPeakHoldSamples; }
  float PeakHoldCount() const { return p.mPeakHoldCount; }
  float CurrentSampleRate() const { return p.mCurrentSampleRate.Load(); }
  float Freq() const { return p.mFreq.Load(); }
  float FilterQ() const { return p.mFilterQ.Load(); }
  float HFLiftGain() const { return p.mHFLiftGain.Load(); }
  float HFLiftDB() const { return p.mHFLiftDB.Load(); }
  float ThreshFactor() const { return p.mThreshFactor.Load(); }
  float ThreshDB() const { return p.mThreshDB.Load(); }
  float RatioExponent() const { return p.mRatioExponent.Load(); }
  float Ratio() const { return p.mRatio.Load(); }
  float FloorGain() const { return p.mFloorGain.Load(); }
  float MaxAttnDB() const { return p.mMaxAttnDB.Load(); }
  float Cue() const { return p.mCue.Load(); }
  float XReleaseMs() const { return p.mXReleaseMs.Load(); }
  float ReleaseCoeff() const { return p.mReleaseCoeff.Load(); }
  float MeanSquare() const { return p.mMeanSquare; }
  float Envelope() const { return p.mEnvelope; }
  float MinGain() const { return p.mMinGain; }
  float GainReduction() const { return p.mGainReduction.Load(); }
  float GainReductionPeak() const { return p.mGainReductionPeak.Load(); }
  bool Stereo() const { return p.mStereo.Load(); }
  bool LinearPhase() const { return p.mLinearPhase.Load(); }
  bool FIRNeedsRedesign() const { return p.mFIRNeedsRedesign.Load(); }
  bool Bypass() const { return p.mBypass.Load(); }
  bool Slope24() const { return p.mSlope24.Load(); }
  bool Delta() const { return p.mDelta.Load(); }
  bool ExtSidechain() const { return p.mExtSidechain.Load(); }
  bool SplitBand() const { return p.mSplitBand.Load(); }
  bool SidechainLConnected() const { return p.mSidechainLConnected; }
  bool SidechainRConnected() const { return p.mSidechainRConnected; }
  int32_t Mode() const { return p.mMode.Load(); }
  int32_t FloorReached() const { return p.mFloorReached.Load(); }
  int32_t ReductionActive() const { return p.mReductionActive.Load(); }
  bool MetersFresh() const { return p.mMetersFresh.Load(); }
  bool BandSplitPoisoned() const { return p.mBandSplitPoisoned; }
  bool SendParamsOnIdle() const { return p.mSendParamsOnIdle; }
  bool EditorLaidOut() const { return p.mEditorLaidOut; }
  LowpassFilter2& Lowpass1() { return *p.mLowpass1; }
  LowpassFilter2& Lowpass2() { return *p.mLowpass2; }
  HighpassFilter2& Highpass1() { return *p.mHighpass1; }
  HighpassFilter2& Highpass2() { return *p.mHighpass2; }
  HighpassFilter2& SidechainHighpass1() { return *p.mSidechainHighpass1; }
  HighpassFilter2& SidechainHighpass2() { return *p.mSidechainHighpass2; }
  FIRFilter4& FIR() { return *p.mFIRFilter; }
  FIRDelayComp1& RMSWindow() { return *p.mRMSWindow; }
  FIRDelayComp4& InputDelay() { return *p.mInputDelay; }
  FIRDelayComp6& LookAheadDelay() { return *p.mLookAheadDelay; }
};

// Channel layouts of the five channel configurations.
enum class Layout
{
  kMono,            // 1-1
  kMonoSidechain,   // 1.1-1
  kStereo,          // 2-2
  kStereoMonoSC,    // 2.1-2
  kStereoStereoSC   // 2.2-2
};

inline int InputCount(Layout layout)
{
  switch (layout)
  {
    case Layout::kMono: return 1;
    case Layout::kMonoSidechain: return 2;
    case Layout::kStereo: return 2;
    case Layout::kStereoMonoSC: return 3;
    default: return 4;
  }
}

inline bool IsStereo(Layout layout)
{
  return layout != Layout::kMono && layout != Layout::kMonoSidechain;
}

// A Hushkite made and prepared as a host would: sample rate, reset, activation.
class HushkiteHarness
{
public:
  explicit HushkiteHarness(double sampleRate = 48000.0, Layout layout = Layout::kStereo)
    : plug(std::make_unique<Hushkite>(iplug::InstanceInfo())), inspect(*plug)
  {
    plug->OnParamReset(iplug::kReset);
    SetLayout(layout);
    Prepare(sampleRate);
  }

  void Prepare(double sampleRate)
  {
    plug->SetSampleRate(sampleRate);
    plug->OnReset();
    plug->OnActivate(true);
  }

  // Channels as the host connects them: main pair, sidechain pair (inputs 2 and 3), outputs.
  void SetLayout(Layout layout)
  {
    const bool stereo = IsStereo(layout);
    const bool sidechainL = layout == Layout::kMonoSidechain || layout == Layout::kStereoMonoSC ||
                            layout == Layout::kStereoStereoSC;
    const bool sidechainR = layout == Layout::kStereoStereoSC;
    plug->SetChannelConnections(iplug::kInput, 0, 1, true);
    plug->SetChannelConnections(iplug::kInput, 1, 1, stereo);
    plug->SetChannelConnections(iplug::kInput, 2, 1, sidechainL);
    plug->SetChannelConnections(iplug::kInput, 3, 1, sidechainR);
    plug->SetChannelConnections(iplug::kOutput, 0, 1, true);
    plug->SetChannelConnections(iplug::kOutput, 1, 1, stereo);
  }

  // Sets a parameter in plain units, as a host change would reach the plug-in.
  void Set(int paramIdx, double value)
  {
    plug->GetParam(paramIdx)->Set(value);
    plug->OnParamChange(paramIdx, iplug::kHost, -1);
  }

  // Processes whole signals (one vector per input channel 0..3; missing channels are silent)
  // in blocks of blockSize; returns the two outputs.
  std::vector<std::vector<double>> Process(const std::vector<std::vector<double>>& in, int blockSize = 512,
                                           double outputFill = 0.0)
  {
    const size_t n = in.empty() ? 0 : in[0].size();
    std::vector<std::vector<double>> inputs(4, std::vector<double>(n, 0.0));
    for (size_t c = 0; c < in.size() && c < 4; ++c)
      inputs[c] = in[c];
    std::vector<std::vector<double>> outputs(2, std::vector<double>(n, outputFill));
    for (size_t done = 0; done < n; done += static_cast<size_t>(blockSize))
    {
      const int frames = static_cast<int>(std::min(n - done, static_cast<size_t>(blockSize)));
      double* ins[4];
      double* outs[2];
      for (int c = 0; c < 4; ++c)
        ins[c] = inputs[c].data() + done;
      for (int c = 0; c < 2; ++c)
        outs[c] = outputs[c].data() + done;
      plug->ProcessBlock(ins, outs, frames);
    }
    return outputs;
  }

  // A block of no frames, as some hosts send: no buffer may be touched.
  void ProcessEmpty()
  {
    double* ins[4] = {nullptr, nullptr, nullptr, nullptr};
    double* outs[2] = {nullptr, nullptr};
    plug->ProcessBlock(ins, outs, 0);
  }

  std::unique_ptr<Hushkite> plug;
  HushkiteInspector inspect;
};

// Test signals.
constexpr double kTwoPi = 6.283185307179586;

inline std::vector<double> Sine(size_t n, double freq, double sampleRate, double amplitude, double phase = 0.0)
{
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i)
    x[i] = amplitude * std::sin(kTwoPi * freq * static_cast<double>(i) / sampleRate + phase);
  return x;
}

// Deterministic band-limited noise: many sines of pseudo-random phase between lo and hi,
// scaled to the given RMS.
inline std::vector<double> BandNoise(size_t n, double lo, double hi, double sampleRate, double rms, unsigned seed = 1)
{
  std::vector<double> x(n, 0.0);
  const int components = 64;
  unsigned state = seed * 2654435761u + 12345u;
  for (int k = 0; k < components; ++k)
  {
    state = state * 1664525u + 1013904223u;
    const double phase = kTwoPi * (state >> 8) / 16777216.0;
    const double freq = lo + (hi - lo) * (k + 0.5) / components;
    for (size_t i = 0; i < n; ++i)
      x[i] += std::sin(kTwoPi * freq * static_cast<double>(i) / sampleRate + phase);
  }
  const double scale = rms / std::sqrt(components / 2.0);
  for (double& v : x)
    v *= scale;
  return x;
}

// Amplitude of the component at `freq` over [begin, end), by correlation with a sine and a cosine.
inline double ToneAmplitude(const std::vector<double>& x, double freq, double sampleRate, size_t begin, size_t end)
{
  double s = 0.0, c = 0.0;
  for (size_t i = begin; i < end; ++i)
  {
    const double w = kTwoPi * freq * static_cast<double>(i) / sampleRate;
    s += x[i] * std::sin(w);
    c += x[i] * std::cos(w);
  }
  const double n = static_cast<double>(end - begin);
  return 2.0 * std::sqrt(s * s + c * c) / n;
}

inline double Rms(const std::vector<double>& x, size_t begin, size_t end)
{
  double sum = 0.0;
  for (size_t i = begin; i < end; ++i)
    sum += x[i] * x[i];
  return std::sqrt(sum / static_cast<double>(end - begin));
}
