// Per-sample cost of the DSP building blocks on the audio thread, and of the FIR redesign
// that runs at the end of a block. "time/sample" is the time per processed sample frame
// (one call), whatever the number of channels in it.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/FIRDelayComp1.h"
#include "dsp/FIRDelayComp4.h"
#include "dsp/FIRDelayComp6.h"
#include "dsp/FIRFilter4.h"
#include "dsp/HighpassFilter2.h"
#include "dsp/LowpassFilter2.h"

using namespace hushkite::dsp;

namespace
{

// This is the frames per timed iteration and the length of the Noise block, so the per-sample
// counters divide by it.
constexpr int kBlock = 512;

std::vector<float> Noise()
{
  // The fixed seed gives every benchmark and every run the same block of samples, uniform in [-1,
  // 1).
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> block(kBlock);
  for (float& s : block)
    s = dist(rng);
  return block;
}

void ReportPerSample(benchmark::State& state, int samplesPerIteration)
{
  // For example, 1000 iterations of 512 frames count 512000 samples. kIsRate divides them by the
  // elapsed time, and kInvert turns that rate into seconds per sample.
  const int64_t samples = state.iterations() * samplesPerIteration;
  state.SetItemsProcessed(samples);
  state.counters["time/sample"] = benchmark::Counter(
      static_cast<double>(samples), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class Filter>
void BiquadProcess2(benchmark::State& state)
{
  // ResetFilter both designs the filter and clears its history. These arguments lie inside
  // GuardBiquadDesign's bounds (44.1 to 21609 Hz at this rate), so they pass through unchanged.
  Filter f{};
  f.ResetFilter(44100.0f, 0.7071f, 4500.0f);
  const std::vector<float> in = Noise();
  for (auto _ : state)
  {
    for (int n = 0; n < kBlock; ++n)
    {
      float l, r;
      // The right channel gets the negated input, so the two channels carry different signals.
      f.Process2(in[n], -in[n], l, r);
      // Passing each output to DoNotOptimize keeps the compiler from dropping the filtering as
      // unused.
      benchmark::DoNotOptimize(l);
      benchmark::DoNotOptimize(r);
    }
  }
  ReportPerSample(state, kBlock);
}
BENCHMARK_TEMPLATE(BiquadProcess2, LowpassFilter2);
BENCHMARK_TEMPLATE(BiquadProcess2, HighpassFilter2);

void FIRProcess2(benchmark::State& state)
{
  FIRFilter4 f;
  // state.range(0) is the value registered as M below (30, 60 or 120).
  f.SetUpFilter(static_cast<int>(state.range(0)), 4500.0f, 44100.0f);
  const std::vector<float> in = Noise();
  for (auto _ : state)
  {
    for (int n = 0; n < kBlock; ++n)
    {
      float o1, o2;
      f.Process2(in[n], -in[n], o1, o2);
      benchmark::DoNotOptimize(o1);
      benchmark::DoNotOptimize(o2);
    }
  }
  ReportPerSample(state, kBlock);
}
BENCHMARK(FIRProcess2)->ArgName("M")->Arg(30)->Arg(60)->Arg(120);

void FIRProcess4(benchmark::State& state)
{
  FIRFilter4 f;
  f.SetUpFilter(static_cast<int>(state.range(0)), 4500.0f, 44100.0f);
  const std::vector<float> in = Noise();
  for (auto _ : state)
  {
    for (int n = 0; n < kBlock; ++n)
    {
      float o1, o2, o3, o4;
      f.Process4(in[n], -in[n], 0.5f * in[n], in[n], o1, o2, o3, o4);
      benchmark::DoNotOptimize(o1);
      benchmark::DoNotOptimize(o2);
      benchmark::DoNotOptimize(o3);
      benchmark::DoNotOptimize(o4);
    }
  }
  ReportPerSample(state, kBlock);
}
BENCHMARK(FIRProcess4)->ArgName("M")->Arg(30)->Arg(60)->Arg(120);

// The redesign at the end of a block: one per iteration, reported per design.
void FIRSetFilterFreq(benchmark::State& state)
{
  FIRFilter4 f;
  // This design runs at 176400 Hz, unlike the processing benchmarks, which use 44100 Hz.
  f.SetUpFilter(static_cast<int>(state.range(0)), 4500.0f, 176400.0f);
  float fc = 2000.0f;
  for (auto _ : state)
  {
    f.SetFilterFreq(fc);
    // The coefficient pointer plus ClobberMemory make the design's writes count as observed, so
    // the compiler cannot remove them.
    benchmark::DoNotOptimize(f.GetCoefficients().data());
    benchmark::ClobberMemory();
    // This sweeps 2000, 2001, … 8000 and then wraps back to 2000, so consecutive designs never
    // repeat a frequency. At 8000 the test fails and the value resets.
    fc = fc < 8000.0f ? fc + 1.0f : 2000.0f;
  }
  // Each iteration is one design, so items per second reads as designs per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FIRSetFilterFreq)->ArgName("M")->Arg(120)->Unit(benchmark::kMicrosecond);

void DelayProcess1(benchmark::State& state)
{
  FIRDelayComp1 d;
  // state.range(0) is the delay D registered below: 30, 220 or 441.
  d.SetUpDelay(static_cast<int>(state.range(0)));
  const std::vector<float> in = Noise();
  for (auto _ : state)
  {
    for (int n = 0; n < kBlock; ++n)
    {
      float o;
      d.Process1(in[n], o);
      benchmark::DoNotOptimize(o);
    }
  }
  ReportPerSample(state, kBlock);
}
BENCHMARK(DelayProcess1)->ArgName("D")->Arg(30)->Arg(220)->Arg(441);

void DelayProcess4(benchmark::State& state)
{
  FIRDelayComp4 d;
  d.SetUpDelay(static_cast<int>(state.range(0)));
  const std::vector<float> in = Noise();
  for (auto _ : state)
  {
    for (int n = 0; n < kBlock; ++n)
    {
      float o1, o2, o3, o4;
      // The lines get alternating signs, so neighbouring outputs differ.
      d.Process4(in[n], -in[n], in[n], -in[n], o1, o2, o3, o4);
      benchmark::DoNotOptimize(o1);
      benchmark::DoNotOptimize(o2);
      benchmark::DoNotOptimize(o3);
      benchmark::DoNotOptimize(o4);
    }
  }
  ReportPerSample(state, kBlock);
}
BENCHMARK(DelayProcess4)->ArgName("D")->Arg(30)->Arg(220)->Arg(441);

void DelayProcess6(benchmark::State& state)
{
  FIRDelayComp6 d;
  d.SetUpDelay(static_cast<int>(state.range(0)));
  const std::vector<float> in = Noise();
  for (auto _ : state)
  {
    for (int n = 0; n < kBlock; ++n)
    {
      float o1, o2, o3, o4, o5, o6;
      // Six lines are stepped in one call with alternating signs. Time per sample covers all six
      // channels together.
      d.Process6(in[n], -in[n], in[n], -in[n], in[n], -in[n], o1, o2, o3, o4, o5, o6);
      benchmark::DoNotOptimize(o1);
      benchmark::DoNotOptimize(o2);
      benchmark::DoNotOptimize(o3);
      benchmark::DoNotOptimize(o4);
      benchmark::DoNotOptimize(o5);
      benchmark::DoNotOptimize(o6);
    }
  }
  ReportPerSample(state, kBlock);
}
BENCHMARK(DelayProcess6)->ArgName("D")->Arg(30)->Arg(220)->Arg(441);

} // namespace
