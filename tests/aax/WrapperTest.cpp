// The AAX wrapper's calls into a plug-in, seen from a probe plug-in built on it: when it resets,
// what the block size and channel connections are, where the sidechain goes, how parameter
// changes travel between host, plug-in and editor.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "iplug/aax/IPlugAAX.h"
#include "support/AAXTestHost.h"

using namespace iplug;
using testhost::AAXBuffers;
using testhost::RecordingController;

namespace {

Config ProbeConfig()
{
  // Two parameters, no presets and a configured latency of 3, which GetSignalLatency reports until
  // OnReset sets another; the I/O string gives the layouts the tests initialise with 1 and 2 main
  // channels.
  Config config{};
  config.nParams = 2;
  config.nPresets = 0;
  config.channelIOStr = "1-1 1.1-1 2-2 2.1-2 2.2-2";
  config.pluginName = "Probe";
  config.uniqueID = FourCC("Prob");
  config.latency = 3;
  return config;
}

// Records every call the wrapper makes. OnReset reports a latency that depends on the rate, so
// that reports are visible; ProcessBlock writes input c plus input c + 2 to output c, so that
// the sidechain channel's content shows in the output.
class Probe : public IPlugAAX
{
public:
  // Gain spans -10 to 10 and Mix 0 to 100, so a normalised 0.75 on Gain is -10 + 0.75 x 20 = 5.0
  // and 0.25 on Mix is 25.0, the values the change events are expected to show.
  Probe() : IPlugAAX(InstanceInfo(), ProbeConfig())
  {
    GetParam(0)->InitDouble("Gain", 0.0, -10.0, 10.0, 0.5);
    GetParam(1)->InitDouble("Mix", 50.0, 0.0, 100.0, 1.0);
  }

  // Truncates rate / 1000, so 96000 Hz gives 96 and 44100 Hz gives 44; a different value per rate
  // keeps the reports apart.
  static int LatencyFor(double rate) { return static_cast<int>(rate / 1000.0); }

  // Logs the rate as a whole number and the block size, then sets the latency only when it differs
  // from the one for this rate, so each change reaches the controller once.
  void OnReset() override
  {
    events.push_back("reset " + std::to_string(static_cast<int>(GetSampleRate())) + " " +
                     std::to_string(GetBlockSize()));
    if (GetLatency() != LatencyFor(GetSampleRate()))
      SetLatency(LatencyFor(GetSampleRate()));
  }
  void OnActivate(bool active) override { events.push_back(active ? "activate" : "deactivate"); }
  // Logs the value the wrapper has already stored, then calls the base so the wrapper's own
  // handling of the change still runs.
  void OnParamChange(int paramIdx, EParamSource source, int sampleOffset) override
  {
    events.push_back("change " + std::to_string(paramIdx) + " source " + std::to_string(source) + " value " +
                     std::to_string(GetParam(paramIdx)->Value()));
    IPlugAAX::OnParamChange(paramIdx, source, sampleOffset);
  }
  void OnParamChangeUI(int paramIdx, EParamSource source) override
  {
    events.push_back("ui " + std::to_string(paramIdx) + " source " + std::to_string(source));
  }
  void OnIdle() override { ++idleTicks; }
  // Builds a connection string of four inputs, a dash and two outputs, such as "1110-11" for
  // stereo with a sidechain. It reads inputs 2 and 3 in every case, so each block needs four input
  // pointers, and an unconnected one must be silent for the expected sums to hold.
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    std::string connected;
    for (int c = 0; c < 4; ++c)
      connected += IsChannelConnected(kInput, c) ? '1' : '0';
    connected += '-';
    for (int c = 0; c < 2; ++c)
      connected += IsChannelConnected(kOutput, c) ? '1' : '0';
    events.push_back("block " + std::to_string(nFrames) + " " + connected);
    for (int i = 0; i < nFrames; ++i)
    {
      outputs[0][i] = inputs[0][i] + inputs[2][i];
      outputs[1][i] = inputs[1][i] + inputs[3][i];
    }
  }

  // Initialises through the wrapper's host entry point and wires in this probe's
  // RecordingController, so latency reports and parameter changes land in controller.
  AAX_Result Init(double rate, int nIn, int nOut)
  {
    AAX_InitContext context;
    context.sampleRate = rate;
    context.nMainInputs = nIn;
    context.nMainOutputs = nOut;
    context.controller = &controller;
    return Initialize(&context);
  }
  AAX_Result Render(AAXBuffers& buffers)
  {
    // The render record is copied out of buffers and passed by address; it only has to live for
    // the call.
    const AAX_RenderInfo info = buffers.Info();
    return RenderAudio(&info);
  }
  // Returns the log and leaves it empty, so each check sees only the events since the previous
  // take.
  std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

  RecordingController controller;
  std::vector<std::string> events;
  int idleTicks = 0;
};

} // namespace

TEST(AAXWrapper, InitialisationStoresTheRateThenResets)
{
  Probe probe;
  // Read before Init, to show that initialisation leaves the block size as it was.
  const int blockSize = probe.GetBlockSize();
  ASSERT_EQ(probe.Init(96000.0, 2, 2), kAAXSuccess);
  // Exactly one event: Init resets once and neither activates nor processes.
  EXPECT_EQ(probe.TakeEvents(), std::vector<std::string>({"reset 96000 " + std::to_string(blockSize)}));
  // The reset's latency change reaches the controller once: 96 at 96000 Hz.
  EXPECT_EQ(probe.controller.latencies, std::vector<int32_t>({Probe::LatencyFor(96000.0)}));
  int32_t latency = 0;
  ASSERT_EQ(probe.GetSignalLatency(&latency), kAAXSuccess);
  EXPECT_EQ(latency, Probe::LatencyFor(96000.0));

  // The host initialises again at another rate: one more reset, one more report, no activation.
  ASSERT_EQ(probe.Uninitialize(), kAAXSuccess);
  ASSERT_EQ(probe.Init(44100.0, 1, 1), kAAXSuccess);
  EXPECT_EQ(probe.TakeEvents(), std::vector<std::string>({"reset 44100 " + std::to_string(blockSize)}));
  // The controller keeps both reports in order, 96 then 44.
  EXPECT_EQ(probe.controller.latencies, std::vector<int32_t>({Probe::LatencyFor(96000.0), Probe::LatencyFor(44100.0)}));
}

TEST(AAXWrapper, LatencyBeforeInitialisationIsTheConfiguredOne)
{
  Probe probe;
  int32_t latency = -1;
  ASSERT_EQ(probe.GetSignalLatency(&latency), kAAXSuccess);
  EXPECT_EQ(latency, ProbeConfig().latency);
  probe.SetLatency(77); // no controller yet: stored, told to nobody
  ASSERT_EQ(probe.GetSignalLatency(&latency), kAAXSuccess);
  EXPECT_EQ(latency, 77);
  EXPECT_TRUE(probe.controller.latencies.empty());
}

TEST(AAXWrapper, OnlyALongerBlockGrowsTheBlockSizeAndResetsFirst)
{
  Probe probe;
  ASSERT_EQ(probe.Init(48000.0, 2, 2), kAAXSuccess);
  probe.TakeEvents();
  const int initial = probe.GetBlockSize();

  AAXBuffers equal(2, 2, initial, false);
  ASSERT_EQ(probe.Render(equal), kAAXSuccess);
  for (const std::string& event : probe.TakeEvents())
    EXPECT_EQ(event.rfind("block", 0), 0u) << "a block of the block size brings no reset: " << event;

  // A block one frame longer than any seen so far must grow the size.
  AAXBuffers longer(2, 2, initial + 1, false);
  ASSERT_EQ(probe.Render(longer), kAAXSuccess);
  std::vector<std::string> events = probe.TakeEvents();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], "reset 48000 " + std::to_string(initial + 1)) << "the reset sees the new size, before the block";
  for (size_t i = 1; i < events.size(); ++i)
    EXPECT_EQ(events[i].rfind("block", 0), 0u) << events[i];
  EXPECT_EQ(probe.GetBlockSize(), initial + 1);

  // The grown size, a small block and the old size are all at most initial + 1, so none of them
  // brings a reset.
  for (int frames : {initial + 1, 16, initial})
  {
    AAXBuffers again(2, 2, frames, false);
    ASSERT_EQ(probe.Render(again), kAAXSuccess);
    for (const std::string& event : probe.TakeEvents())
      EXPECT_EQ(event.rfind("block", 0), 0u) << frames << ": " << event;
  }
  EXPECT_EQ(probe.GetBlockSize(), initial + 1) << "the block size never shrinks";
}

TEST(AAXWrapper, ChannelsFollowTheLayoutAndTheRenderRecord)
{
  // One render: the channel count, whether the record carries a sidechain, the expected connection
  // string and the last output samples.
  struct Case
  {
    int channels;
    bool sidechain;
    const char* connected; // inputs 0..3, outputs 0..1
    float out0;            // main 0.25 (+ sidechain 1.0)
    float out1;            // main 0.5, input 3 silent
  };
  // Mono with a sidechain puts the sidechain on input 2, so connected is "1010-10" and out0 = 0.25
  // + 1.0 = 1.25; without it input 2 is silent and out0 stays 0.25.
  const Case cases[] = {
    {1, false, "1000-10", 0.25f, 0.0f},
    {1, true, "1010-10", 1.25f, 0.0f},
    {2, false, "1100-11", 0.25f, 0.5f},
    {2, true, "1110-11", 1.25f, 0.5f},
    {2, false, "1100-11", 0.25f, 0.5f}, // the sidechain goes away again
  };
  Probe probe;
  int initialised = 0;
  for (const Case& c : cases)
  {
    // Re-initialises only when the channel count changes, so the sidechain comes and goes within
    // one initialisation, between renders.
    if (initialised != c.channels)
    {
      ASSERT_EQ(probe.Init(48000.0, c.channels, c.channels), kAAXSuccess);
      initialised = c.channels;
    }
    probe.TakeEvents();
    AAXBuffers buffers(c.channels, c.channels, 8, c.sidechain);
    std::fill(buffers.inputs[0].begin(), buffers.inputs[0].end(), 0.25f);
    if (c.channels == 2)
      std::fill(buffers.inputs[1].begin(), buffers.inputs[1].end(), 0.5f);
    // The sidechain buffer is filled in every case; the expected outputs show it is heard only
    // when the record says a sidechain is present.
    std::fill(buffers.sidechain.begin(), buffers.sidechain.end(), 1.0f);
    ASSERT_EQ(probe.Render(buffers), kAAXSuccess);
    EXPECT_EQ(probe.TakeEvents(), std::vector<std::string>({std::string("block 8 ") + c.connected}))
      << c.channels << (c.sidechain ? " with" : " without") << " sidechain";
    // Index 7 is the last of the 8 frames.
    EXPECT_EQ(buffers.outputs[0][7], c.out0);
    if (c.channels == 2)
    {
      EXPECT_EQ(buffers.outputs[1][7], c.out1);
    }
  }
}

TEST(AAXWrapper, HostUpdateStoresThenChangesAndReachesTheEditorOnTheNextTick)
{
  Probe probe;
  ASSERT_EQ(probe.Init(48000.0, 2, 2), kAAXSuccess);
  probe.TakeEvents();

  ASSERT_EQ(probe.UpdateParameterNormalizedValue(0, 0.75), kAAXSuccess);
  EXPECT_EQ(probe.TakeEvents(), std::vector<std::string>({"change 0 source 1 value " + std::to_string(5.0)}))
    << "the value is stored before OnParamChange runs, with the host as source";
  // The host is not told back about its own change: the controller stays empty.
  EXPECT_TRUE(probe.controller.parameterChanges.empty());

  // The wrapper runs an idle timer at kIdleTimerIntervalMs; firing it by hand makes the delivery
  // deterministic.
  ASSERT_NE(probe.GetTimer(), nullptr);
  EXPECT_TRUE(probe.GetTimer()->IsRunning());
  EXPECT_EQ(probe.GetTimer()->GetIntervalMs(), IPlugAPIBase::kIdleTimerIntervalMs);
  probe.GetTimer()->Fire();
  // The tick passes the pending change to the editor with kDelegate as source and runs OnIdle
  // once.
  EXPECT_EQ(probe.TakeEvents(), std::vector<std::string>({"ui 0 source " + std::to_string(kDelegate)}));
  EXPECT_EQ(probe.idleTicks, 1);
  probe.GetTimer()->Fire();
  EXPECT_TRUE(probe.TakeEvents().empty()) << "each host change reaches the editor once";
}

TEST(AAXWrapper, TimerWakeupRunsTheIdleWork)
{
  Probe probe;
  // The wake-up polls the 20 ms idle timer; keep waking it until it has fired once.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Ends on the first idle tick or after ten seconds, sleeping 1 ms between wake-ups so that real
  // time passes for the timer.
  while (probe.idleTicks == 0 && std::chrono::steady_clock::now() < giveUp)
  {
    ASSERT_EQ(probe.TimerWakeup(), kAAXSuccess);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GE(probe.idleTicks, 1);
}

TEST(AAXWrapper, PlugInChangesReachTheControllerOfTheCurrentInitialisation)
{
  Probe probe;
  probe.SendParameterValueFromUI(1, 0.5); // not initialised: no controller to tell
  EXPECT_TRUE(probe.controller.parameterChanges.empty());

  ASSERT_EQ(probe.Init(48000.0, 2, 2), kAAXSuccess);
  probe.TakeEvents();
  // Once initialised, a change from the editor goes to the controller as an index and a normalised
  // value, then to OnParamChange with kUI as source (0.25 on Mix is 25.0), then to
  // OnParamChangeUI.
  probe.SendParameterValueFromUI(1, 0.25);
  ASSERT_EQ(probe.controller.parameterChanges.size(), 1u);
  EXPECT_EQ(probe.controller.parameterChanges[0].first, 1);
  EXPECT_DOUBLE_EQ(probe.controller.parameterChanges[0].second, 0.25);
  EXPECT_EQ(probe.TakeEvents(), std::vector<std::string>({"change 1 source " + std::to_string(kUI) + " value " +
                                                           std::to_string(25.0),
                                                         "ui 1 source " + std::to_string(kUI)}));

  ASSERT_EQ(probe.Uninitialize(), kAAXSuccess);
  probe.SendParameterValueFromUI(1, 1.0);
  // After Uninitialize the controller given to Init hears neither changes nor latency; latencies
  // still holds only the 48 from Init.
  probe.SetLatency(5);
  EXPECT_EQ(probe.controller.parameterChanges.size(), 1u) << "an uninitialised instance tells nobody";
  EXPECT_EQ(probe.controller.latencies, std::vector<int32_t>({Probe::LatencyFor(48000.0)}));
}

TEST(AAXWrapper, NeverActivatesAndCountsInstances)
{
  // The count covers all wrapper instances, so the test compares with the value on entry rather
  // than with zero.
  const int before = IPlugAAX::NInstances();
  {
    Probe probe;
    Probe other;
    EXPECT_EQ(IPlugAAX::NInstances(), before + 2);
    ASSERT_EQ(probe.Init(48000.0, 2, 2), kAAXSuccess);
    // The events are not taken until after the second Init, so the check covers the render of 3000
    // frames with sidechain, the uninitialisation and both initialisations.
    AAXBuffers buffers(2, 2, 3000, true);
    ASSERT_EQ(probe.Render(buffers), kAAXSuccess);
    ASSERT_EQ(probe.Uninitialize(), kAAXSuccess);
    ASSERT_EQ(probe.Init(44100.0, 1, 1), kAAXSuccess);
    for (const std::string& event : probe.TakeEvents())
      EXPECT_EQ(event.find("activate"), std::string::npos) << event;
  }
  EXPECT_EQ(IPlugAAX::NInstances(), before);
}
