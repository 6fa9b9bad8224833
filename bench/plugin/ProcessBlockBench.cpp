// The cost of Hushkite::ProcessBlock in 512-frame blocks, beside the reference loop that takes
// one frame at a time through every step (hushkite::ProcessBlockPerSample) measured in the
// same run; and the cost of a block as a host sees it, in double and in single precision side
// by side, through the processor's entry points for the host's buffers
// (iplug::IPlugProcessor::ProcessBuffers, which the VST2 process callbacks call).
//
// Counters: "ns_per_frame" is the time per frame (shown in seconds with an SI prefix: 12.3n
// is 12.3 ns per frame, of two channels in stereo), "x_realtime" how many times faster than
// real time at the case's sample rate, "reducing" the share of the signal during which the
// detector reduces (measured once, in 32-frame blocks, before timing).

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "plugin/reference/HushkitePerSample.h"
#include "tests/plugin/HushkiteHarness.h"

namespace
{

constexpr int kBlock = 512;

struct BenchCase
{
  const char* name;
  Layout layout;
  bool linearPhase;
  double sampleRate;
};

// Speech-like programme: a low voiced tone under bursts of sibilance (band noise above the
// split) that the detector turns down; the bursts fill about half of every 100 ms, and the
// release lets the reduction run on a little past each burst. Two seconds, looped.
std::vector<std::vector<double>> MakeSignal(double rate, bool sidechain)
{
  const size_t n = static_cast<size_t>(2.0 * rate) / kBlock * kBlock;
  const auto voicedL = Sine(n, 180.0, rate, 0.3);
  const auto voicedR = Sine(n, 220.0, rate, 0.25, 1.0);
  const auto hissL = BandNoise(n, 5500.0, 11000.0, rate, 0.12, 1);
  const auto hissR = BandNoise(n, 5500.0, 11000.0, rate, 0.10, 2);
  const size_t period = static_cast<size_t>(0.1 * rate);
  const size_t burst = static_cast<size_t>(0.043 * rate);
  std::vector<std::vector<double>> in(4, std::vector<double>(n));
  for (size_t i = 0; i < n; ++i)
  {
    const double gate = (i % period) < burst ? 1.0 : 0.0;
    in[0][i] = voicedL[i] + gate * hissL[i];
    in[1][i] = voicedR[i] + gate * hissR[i];
    // The sidechain carries the same sibilance, a little louder and without the voice.
    in[2][i] = sidechain ? 1.2 * gate * hissL[i] : 0.0;
    in[3][i] = sidechain ? 1.2 * gate * hissR[i] : 0.0;
  }
  return in;
}

HushkiteHarness MakePlugin(const BenchCase& c)
{
  HushkiteHarness h(c.sampleRate, c.layout);
  h.Set(kParamXover, c.linearPhase ? 1 : 0);
  h.Set(kParamSlope, 1);     // 24 dB/oct
  h.Set(kParamSplitMode, 1); // Split Band
  h.Set(kParamXRelease, 10.0);
  if (c.layout == Layout::kStereoStereoSC || c.layout == Layout::kMonoSidechain)
    h.Set(kParamExtSC, 1);
  h.Prepare(c.sampleRate);
  return h;
}

// Share of the signal (in 32-frame blocks) during which the detector reduces.
double ReducingShare(const BenchCase& c, const std::vector<std::vector<double>>& in)
{
  HushkiteHarness h = MakePlugin(c);
  constexpr int kSmall = 32;
  const size_t n = in[0].size();
  std::vector<double> outL(kSmall), outR(kSmall);
  int reducing = 0, blocks = 0;
  for (size_t done = 0; done + kSmall <= n; done += kSmall)
  {
    double* ins[4];
    for (int ch = 0; ch < 4; ++ch)
      ins[ch] = const_cast<double*>(in[ch].data()) + done;
    double* outs[2] = {outL.data(), outR.data()};
    h.plug->ProcessBlock(ins, outs, kSmall);
    reducing += h.inspect.ReductionActive();
    ++blocks;
  }
  return static_cast<double>(reducing) / blocks;
}

// Times 512-frame blocks of the signal, in the precision of Sample (float: the signal rounded
// to float), each processed by process(plug-in, inputs, outputs).
template <typename Sample, typename Process>
void TimeBlocks(benchmark::State& state, const BenchCase& c, Process process)
{
  const std::vector<std::vector<double>> signal = MakeSignal(c.sampleRate, true);
  const double reducing = ReducingShare(c, signal);
  std::vector<std::vector<Sample>> in(4);
  for (size_t ch = 0; ch < 4; ++ch)
    in[ch].assign(signal[ch].begin(), signal[ch].end());
  HushkiteHarness h = MakePlugin(c);
  std::vector<Sample> outL(kBlock), outR(kBlock);
  const size_t n = in[0].size();
  size_t done = 0;
  for (auto _ : state)
  {
    Sample* ins[4];
    for (size_t ch = 0; ch < 4; ++ch)
      ins[ch] = in[ch].data() + done;
    Sample* outs[2] = {outL.data(), outR.data()};
    process(*h.plug, ins, outs);
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    benchmark::ClobberMemory();
    done = done + kBlock < n ? done + kBlock : 0;
  }
  using benchmark::Counter;
  state.counters["ns_per_frame"] = Counter(kBlock, Counter::kIsIterationInvariantRate | Counter::kInvert);
  state.counters["x_realtime"] = Counter(kBlock / c.sampleRate, Counter::kIsIterationInvariantRate);
  state.counters["reducing"] = reducing;
  state.SetItemsProcessed(state.iterations() * kBlock);
}

void RunProcessBlock(benchmark::State& state, BenchCase c, bool perSample)
{
  TimeBlocks<double>(state, c, [perSample](Hushkite& plug, double** ins, double** outs) {
    if (perSample)
      hushkite::ProcessBlockPerSample(plug, ins, outs, kBlock);
    else
      plug.ProcessBlock(ins, outs, kBlock);
  });
}

// A block through the host-buffer path, in the host's precision: the inputs are the signal
// in that precision, the outputs go to buffers of the same precision.
template <typename Sample>
void RunHostBuffers(benchmark::State& state, BenchCase c)
{
  TimeBlocks<Sample>(state, c, [](Hushkite& plug, Sample** ins, Sample** outs) {
    plug.ProcessBuffers(ins, 4, outs, 2, kBlock);
  });
}

const BenchCase kCases[] = {
  {"LWR24_SplitBand_Stereo_48k", Layout::kStereo, false, 48000.0},
  {"LinearPhase_SplitBand_Stereo_48k", Layout::kStereo, true, 48000.0},
  {"LinearPhase_SplitBand_Stereo_96k", Layout::kStereo, true, 96000.0},
  {"LinearPhase_SplitBand_Stereo_192k", Layout::kStereo, true, 192000.0},
  {"LWR24_SplitBand_Mono_48k", Layout::kMono, false, 48000.0},
  {"LinearPhase_SplitBand_Mono_48k", Layout::kMono, true, 48000.0},
  {"LWR24_SplitBand_StereoSC_48k", Layout::kStereoStereoSC, false, 48000.0},
  {"LinearPhase_SplitBand_StereoSC_48k", Layout::kStereoStereoSC, true, 48000.0},
};

// The cases that compare the host's two precisions.
const BenchCase kPrecisionCases[] = {
  {"LWR24_SplitBand_Stereo_48k", Layout::kStereo, false, 48000.0},
  {"LinearPhase_SplitBand_Stereo_48k", Layout::kStereo, true, 48000.0},
  {"LinearPhase_SplitBand_Stereo_96k", Layout::kStereo, true, 96000.0},
};

// Each case twice, one after the other: the block-wise ProcessBlock, then the per-sample loop.
// Then the host's path in double and in single precision, one after the other.
const bool kRegistered = [] {
  for (const BenchCase& c : kCases)
  {
    benchmark::RegisterBenchmark((std::string(c.name) + "/ProcessBlock").c_str(),
                                 [c](benchmark::State& s) { RunProcessBlock(s, c, false); });
    benchmark::RegisterBenchmark((std::string(c.name) + "/PerSample").c_str(),
                                 [c](benchmark::State& s) { RunProcessBlock(s, c, true); });
  }
  for (const BenchCase& c : kPrecisionCases)
  {
    benchmark::RegisterBenchmark((std::string("Host_") + c.name + "/double").c_str(),
                                 [c](benchmark::State& s) { RunHostBuffers<double>(s, c); });
    benchmark::RegisterBenchmark((std::string("Host_") + c.name + "/float").c_str(),
                                 [c](benchmark::State& s) { RunHostBuffers<float>(s, c); });
  }
  return true;
}();

} // namespace
