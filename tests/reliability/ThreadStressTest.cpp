// The three threads of a host at work on one instance at once: the audio thread processing
// blocks of varying length, the host's thread automating every parameter and recalling
// programs, the user-interface thread ticking the idle timer. Built with ThreadSanitizer this
// shows that they share the plug-in without a data race; in every build it shows that the
// output stays finite and that the last values the host set reach processing.

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <random>
#include <string>
#include <thread>

#include "ReliabilityHelpers.h"

using namespace iplug::vst2;
using namespace reliability;
using testhost::DirectInstance;

namespace {

constexpr float kRate = 48000.0f;
constexpr int kDeclaredBlockSize = 512;
constexpr int kMaxBlock = 2048;      // blocks up to four times the announced size
// The host makes this many changes, at most four per block the audio thread has finished and
// forty per idle tick, so that the three threads stay interleaved whatever the scheduler does.
constexpr int kHostChanges = 6000;
constexpr int kChangesPerBlock = 4;
constexpr int kChangesPerTick = 40;

// Values the host leaves every parameter at when it is done.
std::vector<float> FinalValues()
{
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<float> values(kParamCount);
  for (float& v : values)
    v = unit(rng);
  return values;
}

class ThreadStress : public testing::TestWithParam<ChannelLayout>
{
};

} // namespace

// Stereo with a stereo sidechain, and mono with a sidechain (where the audio thread itself
// writes the channel mode).
INSTANTIATE_TEST_SUITE_P(Layouts, ThreadStress, testing::Values(ChannelLayout{4, 2}, ChannelLayout{2, 1}),
                         [](const auto& info) { return ChannelLayoutName(info.param); });

TEST_P(ThreadStress, AudioHostAndUserInterfaceThreadsAtOnce)
{
  const ChannelLayout layout = GetParam();
  DirectInstance plug;
  plug.Start(kRate, kDeclaredBlockSize);
  ASSERT_TRUE(plug.SetSpeakerArrangement(layout.nIn, layout.nOut));

  Buffers programme(kMaxBlock * 4);
  SibilantProgramme(kRate, 21).Fill(programme, 0, programme.Frames());

  std::atomic<int> blocksDone{0};
  std::atomic<bool> hostDone{false};
  std::atomic<bool> audioDone{false};
  std::atomic<int> nonFiniteBlocks{0};
  std::atomic<int> idleTicks{0};
  const std::vector<float> finalValues = FinalValues();

  // Audio thread: blocks of random length (0 included), in both precisions, until the host has
  // finished and two more blocks have run, so that its last values reach processing.
  std::thread audio([&] {
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> length(0, kMaxBlock);
    std::uniform_int_distribution<int> offset(0, kMaxBlock * 3);
    Buffers out(kMaxBlock);
    std::vector<std::vector<float>> floatIn(4, std::vector<float>(kMaxBlock)), floatOut(2, std::vector<float>(kMaxBlock));
    int blocksAfterHost = 0;
    while (blocksAfterHost < 2)
    {
      if (hostDone.load())
        ++blocksAfterHost;
      const int frames = length(rng);
      const int start = offset(rng);
      bool finite = true;
      if (blocksDone.load() % 3 != 2)
      {
        double* in[4];
        for (int ch = 0; ch < 4; ++ch)
          in[ch] = programme.inPtrs[ch] + start;
        plug.ProcessDouble(in, out.outPtrs, frames);
        for (int ch = 0; ch < 2; ++ch)
          for (int i = 0; i < frames; ++i)
            finite = finite && std::isfinite(out.outPtrs[ch][i]);
      }
      else
      {
        float* in[4];
        float* o[2];
        for (int ch = 0; ch < 4; ++ch)
        {
          for (int i = 0; i < frames; ++i)
            floatIn[static_cast<size_t>(ch)][static_cast<size_t>(i)] = static_cast<float>(programme.inPtrs[ch][start + i]);
          in[ch] = floatIn[static_cast<size_t>(ch)].data();
        }
        for (int ch = 0; ch < 2; ++ch)
          o[ch] = floatOut[static_cast<size_t>(ch)].data();
        plug.ProcessFloat(in, o, frames);
        for (int ch = 0; ch < 2; ++ch)
          for (int i = 0; i < frames; ++i)
            finite = finite && std::isfinite(o[ch][i]);
      }
      if (!finite)
        nonFiniteBlocks.fetch_add(1);
      blocksDone.fetch_add(1);
    }
    audioDone.store(true);
  });

  // Host thread: random values for random parameters, now and then a program recall, and the
  // texts a host shows; then its final values.
  std::thread host([&] {
    std::mt19937 rng(2);
    std::uniform_int_distribution<int> param(0, kParamCount - 1);
    std::uniform_int_distribution<int> program(0, kNumFactoryPresets - 1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    char text[64];
    for (int n = 0; n < kHostChanges; ++n)
    {
      while (blocksDone.load() < n / kChangesPerBlock || idleTicks.load() < n / kChangesPerTick)
        std::this_thread::yield();
      if (n % 50 == 49)
        plug.SetProgram(program(rng));
      else
      {
        const int idx = param(rng);
        plug.SetParameter(idx, unit(rng));
        plug.Dispatch(effGetParamDisplay, idx, 0, text);
      }
    }
    for (int idx = 0; idx < kParamCount; ++idx)
      plug.SetParameter(idx, finalValues[static_cast<size_t>(idx)]);
    hostDone.store(true);
  });

  // User-interface thread: the host's idle requests, and the framework timer fired directly
  // (a request fires it only once per period).
  std::thread ui([&] {
    iplug::Timer* timer = plug.plug().GetTimer();
    while (!audioDone.load())
    {
      plug.Dispatch(effEditIdle);
      plug.Dispatch(effIdle);
      timer->Fire();
      idleTicks.fetch_add(1);
      std::this_thread::yield();
    }
  });

  audio.join();
  host.join();
  ui.join();

  EXPECT_EQ(nonFiniteBlocks.load(), 0);

  // The host's final values reached processing: the plug-in's derived values and designs are
  // those of an instance that was given the same values before its sample rate was set, so
  // that its designs come from the reset and not from the hand-over under test.
  DirectInstance atRest;
  atRest.Dispatch(effOpen);
  for (int idx = 0; idx < kParamCount; ++idx)
    atRest.SetParameter(idx, finalValues[static_cast<size_t>(idx)]);
  atRest.Dispatch(effSetSampleRate, 0, 0, nullptr, kRate);
  atRest.Dispatch(effSetBlockSize, 0, kDeclaredBlockSize);
  atRest.Dispatch(effMainsChanged, 0, 1);
  ASSERT_TRUE(atRest.SetSpeakerArrangement(layout.nIn, layout.nOut));
  Buffers block(kDeclaredBlockSize);
  ProcessInBlocks(atRest, block, kDeclaredBlockSize);
  for (int idx = 0; idx < kParamCount; ++idx)
    EXPECT_EQ(plug.GetParameter(idx), atRest.GetParameter(idx)) << "parameter " << idx;
  EXPECT_EQ(HushkiteInspector(plug.plug()).DerivedState(), HushkiteInspector(atRest.plug()).DerivedState());
}
