// Nothing on the audio thread allocates, releases memory or takes a lock: the process calls are
// counted in every channel layout, precision and mode, across parameter changes between blocks
// and from another thread, program recalls, the deferred FIR redesign and odd block lengths.
// Sizing happens only in the reset and set-up requests.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "reliability/ReliabilityHelpers.h"
#include "reliability/allocation/CountingHooks.h"

using namespace iplug::vst2;
using namespace reliability;
using testhost::DirectInstance;

namespace {

constexpr float kRate = 48000.0f;
// Blocks are announced at 512 frames; up to this many come, beyond the framework's scratch,
// which a block that leaves channels out or accumulates then passes through several times.
constexpr int kMaxFrames = 3000;

// Layouts of the channel configurations: main and sidechain inputs, outputs.
const int kLayouts[][2] = {{1, 1}, {2, 1}, {2, 2}, {3, 2}, {4, 2}};

// Host-side buffers for both precisions, filled with the sibilant programme.
struct HostBuffers
{
  HostBuffers() : doubles(kMaxFrames), floatIn(4, std::vector<float>(kMaxFrames)), floatOut(2, std::vector<float>(kMaxFrames))
  {
    SibilantProgramme(kRate, 31).Fill(doubles, 0, kMaxFrames);
    for (int ch = 0; ch < 4; ++ch)
    {
      for (int i = 0; i < kMaxFrames; ++i)
        floatIn[static_cast<size_t>(ch)][static_cast<size_t>(i)] = static_cast<float>(doubles.in[static_cast<size_t>(ch)][static_cast<size_t>(i)]);
      floatInPtrs[ch] = floatIn[static_cast<size_t>(ch)].data();
    }
    for (int ch = 0; ch < 2; ++ch)
      floatOutPtrs[ch] = floatOut[static_cast<size_t>(ch)].data();
  }

  // One process call of the given precision. With `missingChannels` the host passes null
  // pointers for the sidechain and the right output, which the framework replaces by scratch;
  // with `accumulate` a single-precision call is the old accumulating one.
  void Process(DirectInstance& plug, int frames, bool singlePrecision, bool missingChannels = false,
               bool accumulate = false)
  {
    if (singlePrecision)
    {
      float* in[4] = {floatInPtrs[0], floatInPtrs[1], floatInPtrs[2], floatInPtrs[3]};
      float* out[2] = {floatOutPtrs[0], floatOutPtrs[1]};
      if (missingChannels)
        in[2] = in[3] = out[1] = nullptr;
      if (accumulate)
        plug.ProcessAccumulating(in, out, frames);
      else
        plug.ProcessFloat(in, out, frames);
    }
    else
    {
      double* in[4] = {doubles.inPtrs[0], doubles.inPtrs[1], doubles.inPtrs[2], doubles.inPtrs[3]};
      double* out[2] = {doubles.outPtrs[0], doubles.outPtrs[1]};
      if (missingChannels)
        in[2] = in[3] = out[1] = nullptr;
      plug.ProcessDouble(in, out, frames);
    }
  }

  Buffers doubles;
  std::vector<std::vector<float>> floatIn;
  std::vector<std::vector<float>> floatOut;
  float* floatInPtrs[4];
  float* floatOutPtrs[2];
};

// An allocation the compiler may not leave out.
void AllocateAndRelease(int value)
{
  int* volatile ptr = new int(value);
  delete ptr;
}

void ExpectNothingCounted(const counting::Counts& counts)
{
  EXPECT_EQ(counts.allocations, 0);
  EXPECT_EQ(counts.releases, 0);
  EXPECT_EQ(counts.locks, 0);
}

} // namespace

// The counters see what they should: allocations and locks made on this thread in a window,
// also inside the plug-in; nothing outside a window or on another thread.
TEST(AudioThreadAllocation, CountersSeeAllocationsAndLocks)
{
  std::mutex mutex;
  {
    counting::ScopedWindow window;
    AllocateAndRelease(1);
    std::vector<float> grown(100);
    { std::lock_guard<std::mutex> lock(mutex); }
    const counting::Counts counts = window.Counted();
    EXPECT_EQ(counts.allocations, 2);
    EXPECT_EQ(counts.releases, 1);
    EXPECT_EQ(counts.locks, 1);
  }
  // A window on one thread does not see another thread's allocations.
  std::atomic<int> step{0};
  counting::Counts whileOthersAllocated, afterOwn;
  std::thread counted([&] {
    counting::ScopedWindow window;
    step.store(1);
    while (step.load() != 2)
      std::this_thread::yield();
    whileOthersAllocated = window.Counted();
    AllocateAndRelease(3);
    afterOwn = window.Counted();
  });
  while (step.load() != 1)
    std::this_thread::yield();
  for (int i = 0; i < 5; ++i)
    AllocateAndRelease(i);
  { std::lock_guard<std::mutex> lock(mutex); }
  step.store(2);
  counted.join();
  EXPECT_EQ(whileOthersAllocated.allocations, 0);
  EXPECT_EQ(whileOthersAllocated.locks, 0);
  EXPECT_EQ(afterOwn.allocations, 1);

  // A move to a higher sample-rate band grows the plug-in's delay lines: its reset allocates.
  DirectInstance plug;
  plug.Start(kRate, 512);
  counting::ScopedWindow window;
  plug.Dispatch(effSetSampleRate, 0, 0, nullptr, 192000.0f);
  EXPECT_GT(window.Counted().allocations, 0);
}

// Every layout and precision, every combination of the switches and channel modes, new values of
// the continuous parameters and a new frequency before every pair of blocks (so each pair runs
// the biquad redesign at its start and the FIR redesign at its end), blocks of random length
// up to beyond the announced size and the scratch, blocks of no frames, channels the host
// leaves out and accumulating calls.
TEST(AudioThreadAllocation, ProcessingNeitherAllocatesNorLocksInAnyMode)
{
  HostBuffers buffers;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> length(0, kMaxFrames);
  for (const auto& layout : kLayouts)
  {
    for (bool singlePrecision : {false, true})
    {
      DirectInstance plug;
      plug.Start(kRate, 512);
      ASSERT_TRUE(plug.SetSpeakerArrangement(layout[0], layout[1]));
      counting::Counts total;
      for (int combination = 0; combination < kNumChannelModes * 128; ++combination)
      {
        plug.SetParameter(kParamMode, static_cast<float>(combination % kNumChannelModes) / (kNumChannelModes - 1));
        const int switches = combination / kNumChannelModes;
        const int switchParams[] = {kParamSplitMode, kParamDelta, kParamCue, kParamBypass,
                                    kParamXover,     kParamSlope, kParamExtSC};
        for (int s = 0; s < 7; ++s)
          plug.SetParameter(switchParams[s], (switches >> s) & 1 ? 1.0f : 0.0f);
        for (int idx : {kParamFreq, kParamHFLift, kParamThresh, kParamRatio, kParamMaxAttn, kParamXRelease})
          plug.SetParameter(idx, unit(rng));
        const int first = length(rng);
        const int second = combination % 7 == 0 ? 0 : length(rng);
        const bool missing = combination % 11 == 0;
        const bool accumulate = combination % 5 == 0;

        counting::ScopedWindow window;
        buffers.Process(plug, first, singlePrecision, missing, accumulate);
        buffers.Process(plug, second, singlePrecision, missing, accumulate);
        const counting::Counts counts = window.Counted();
        total.allocations += counts.allocations;
        total.releases += counts.releases;
        total.locks += counts.locks;
      }
      SCOPED_TRACE(testing::Message() << layout[0] << " in, " << layout[1] << " out, "
                                      << (singlePrecision ? "single" : "double") << " precision");
      ExpectNothingCounted(total);
    }
  }
}

// A frequency or crossover change makes the next block redesign the FIR at its end: the design
// really happens inside the counted block, and allocates nothing.
TEST(AudioThreadAllocation, DeferredFIRRedesignAllocatesNothing)
{
  HostBuffers buffers;
  for (float rate : {48000.0f, 96000.0f, 192000.0f})
  {
    DirectInstance plug;
    plug.Start(rate, 512);
    plug.SetParameter(kParamXover, 1.0f);
    buffers.Process(plug, 512, false);
    for (float freq : {0.0f, 0.37f, 1.0f})
    {
      plug.SetParameter(kParamFreq, freq);
      const std::vector<float> before = HushkiteInspector(plug.plug()).FIRCoefficients();
      counting::ScopedWindow window;
      buffers.Process(plug, 256, false);
      const counting::Counts counts = window.Counted();
      SCOPED_TRACE(testing::Message() << "rate " << rate << ", frequency " << freq);
      ExpectNothingCounted(counts);
      EXPECT_NE(HushkiteInspector(plug.plug()).FIRCoefficients(), before); // the taps changed in the block
    }
  }
}

// While the audio thread processes, another thread automates every parameter and recalls
// programs (which allocates there, storing the program being left): the audio thread's blocks
// still allocate nothing and take no lock.
TEST(AudioThreadAllocation, ChangesFromAnotherThreadAndProgramRecalls)
{
  HostBuffers buffers;
  DirectInstance plug;
  plug.Start(kRate, 512);
  ASSERT_TRUE(plug.SetSpeakerArrangement(4, 2));
  constexpr int kBlocks = 3000;
  std::atomic<int> blocksDone{0};

  std::thread host([&] {
    std::mt19937 rng(8);
    std::uniform_int_distribution<int> param(0, kParamCount - 1);
    std::uniform_int_distribution<int> program(0, kNumFactoryPresets - 1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int n = 0; blocksDone.load() < kBlocks; ++n)
    {
      if (n % 20 == 19)
        plug.SetProgram(program(rng));
      else
        plug.SetParameter(param(rng), unit(rng));
      std::this_thread::yield();
    }
  });

  counting::Counts counts;
  {
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> length(0, kMaxFrames);
    counting::ScopedWindow window;
    for (int b = 0; b < kBlocks; ++b)
    {
      buffers.Process(plug, length(rng), b % 2 == 0);
      blocksDone.fetch_add(1);
    }
    counts = window.Counted();
  }
  host.join();
  ExpectNothingCounted(counts);
}
