#pragma once
// Drives a Hushkite object directly, as the framework does, and reads its members through
// the inspector.

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "plugin/Hushkite.h"
#include "tests/support/HushkiteInspector.h"

// The tests below name the DSP blocks they hold results against.
using namespace hushkite::dsp;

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

// Asks for a Hushkite as its constructor leaves it: channels connected, and nothing else (no
// pass over the parameters, no sample rate, no reset, no activation).
struct JustConstructed
{
};

// A Hushkite made and prepared as a host would: the pass over the parameters, sample rate,
// reset, activation.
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
  explicit HushkiteHarness(JustConstructed, Layout layout = Layout::kStereo)
    : plug(std::make_unique<Hushkite>(iplug::InstanceInfo())), inspect(*plug)
  {
    SetLayout(layout);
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

  // Processes frames [from, from + frames) of whole signals (as Process takes them) as one
  // block; returns that block's two outputs.
  std::vector<std::vector<double>> ProcessSlice(const std::vector<std::vector<double>>& in, size_t from, size_t frames)
  {
    std::vector<std::vector<double>> slice;
    for (const std::vector<double>& channel : in)
      slice.emplace_back(channel.begin() + static_cast<std::ptrdiff_t>(from),
                         channel.begin() + static_cast<std::ptrdiff_t>(from + frames));
    return Process(slice, static_cast<int>(frames));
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
