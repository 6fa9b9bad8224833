// Programs and saved state through the VST2 interface.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include "support/VST2TestHost.h"

using namespace iplug::vst2;
using testhost::VST2Instance;

namespace {

const char* const kPresetNames[] = {"Basic DeEss", "FemaleVox", "BrightFVox", "MaleVox",   "BrightMVox", "MixDS1",
                                    "MixDS2",      "MixDSSides", "MixDSMiddle", "BrightMix", "CymbTamer",  "Sidechain"};

std::vector<float> AllParameters(VST2Instance& plug)
{
  std::vector<float> values;
  for (int i = 0; i < 14; ++i)
    values.push_back(plug.GetParameter(i));
  return values;
}

} // namespace

TEST(VST2Programs, TwelveFactoryPresetsInSlotOrder)
{
  VST2Instance plug;
  EXPECT_EQ(plug.effect()->numPrograms, 12);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(plug.ProgramName(i), kPresetNames[i]) << i;
  EXPECT_EQ(plug.Dispatch(effGetProgram), 0);
  EXPECT_EQ(plug.CurrentProgramName(), "Basic DeEss");
}

TEST(VST2Programs, RecallShowsThePresetValues)
{
  VST2Instance plug;
  plug.SetProgram(11); // "Sidechain"
  EXPECT_EQ(plug.Dispatch(effGetProgram), 11);
  EXPECT_EQ(plug.ParamDisplay(0), "3000");
  EXPECT_EQ(plug.ParamDisplay(2), "-14.0");
  EXPECT_EQ(plug.ParamDisplay(9), "EXT SC");
  EXPECT_EQ(plug.ParamDisplay(12), "Full Band");
  plug.SetProgram(7); // "MixDSSides"
  EXPECT_EQ(plug.ParamDisplay(5), "Side only");
  EXPECT_EQ(plug.ParamDisplay(9), "INT SC");
  EXPECT_EQ(plug.ParamDisplay(13), "10");
  EXPECT_EQ(plug.ParamDisplay(3), "8.0");
}

TEST(VST2Programs, RecallSwitchesMonitoringOff)
{
  VST2Instance plug;
  for (int idx : {6, 7, 8, 9})
    plug.SetParameter(idx, 1.0f);
  plug.SetProgram(3);
  for (int idx : {6, 7, 8, 9})
    EXPECT_EQ(plug.GetParameter(idx), 0.0f) << idx;
}

TEST(VST2Programs, BasicDeEssEqualsANewInstance)
{
  VST2Instance fresh;
  VST2Instance plug;
  plug.SetProgram(4);
  plug.SetProgram(0);
  EXPECT_EQ(AllParameters(plug), AllParameters(fresh));
}

TEST(VST2Programs, ChangeStoresIntoTheSlotBeingLeft)
{
  VST2Instance plug;
  plug.SetProgram(2);
  plug.SetParameter(0, 1.0f); // Freq 8000 in "BrightFVox"
  plug.SetProgram(3);
  EXPECT_EQ(plug.ParamDisplay(0), "3500");
  plug.SetProgram(2);
  EXPECT_EQ(plug.ParamDisplay(0), "8000");
}

TEST(VST2Programs, RenameAndOutOfRange)
{
  VST2Instance plug;
  char name[] = "My very own program name that is far too long";
  plug.Dispatch(effSetProgramName, 0, 0, name);
  EXPECT_EQ(plug.CurrentProgramName(), std::string(name).substr(0, 23));
  plug.SetProgram(12);
  plug.SetProgram(-1);
  EXPECT_EQ(plug.Dispatch(effGetProgram), 0);
  char buffer[64] = "untouched";
  EXPECT_EQ(plug.Dispatch(effGetProgramNameIndexed, 12, 0, buffer), 0);
  EXPECT_STREQ(buffer, "untouched");
}

TEST(VST2State, RoundTripRestoresEveryValue)
{
  VST2Instance plug;
  plug.SetParameter(0, 0.25f);
  plug.SetParameter(2, 0.9f);
  plug.SetParameter(5, 0.75f);
  plug.SetParameter(13, 0.4f);
  const std::vector<float> saved = AllParameters(plug);
  const std::vector<uint8_t> state = plug.GetState();
  ASSERT_FALSE(state.empty());

  plug.SetProgram(9);
  ASSERT_NE(AllParameters(plug), saved);
  EXPECT_TRUE(plug.SetState(state));
  EXPECT_EQ(AllParameters(plug), saved);

  VST2Instance other;
  EXPECT_TRUE(other.SetState(state));
  EXPECT_EQ(AllParameters(other), saved);
}

TEST(VST2State, BadStateIsRefusedAndChangesNothing)
{
  VST2Instance source;
  const std::vector<uint8_t> good = source.GetState();
  ASSERT_EQ(good.size(), 16u + 14u * 8u);

  auto withDouble = [&](size_t param, double value) {
    std::vector<uint8_t> bytes = good;
    std::memcpy(bytes.data() + 16 + 8 * param, &value, sizeof(value));
    return bytes;
  };
  auto withWord = [&](size_t offset, int32_t value) {
    std::vector<uint8_t> bytes = good;
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
    return bytes;
  };
  const struct
  {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
    {"empty", {}},
    {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)},
    {"too long", [&] { auto b = good; b.push_back(0); return b; }()},
    {"garbage", std::vector<uint8_t>(good.size(), 0xA5)},
    {"other kind", withWord(0, 0x12345678)},
    {"newer version", withWord(4, 2)},
    {"other plug-in", withWord(8, 0x41424344)},
    {"other parameter count", withWord(12, 13)},
    {"NaN value", withDouble(3, std::numeric_limits<double>::quiet_NaN())},
    {"infinite value", withDouble(0, std::numeric_limits<double>::infinity())},
  };

  VST2Instance plug;
  plug.SetProgram(6);
  const std::vector<float> before = AllParameters(plug);
  for (const auto& c : cases)
  {
    EXPECT_FALSE(plug.SetState(c.bytes)) << c.what;
    EXPECT_EQ(AllParameters(plug), before) << c.what;
  }
  // A null pointer with a plausible size is refused too.
  EXPECT_EQ(plug.Dispatch(effSetChunk, 0, static_cast<intptr_t>(good.size()), nullptr), 0);
  EXPECT_EQ(plug.Dispatch(effGetChunk, 0, 0, nullptr), 0);
  // Nothing changed, so the host is not asked to read the values again.
  EXPECT_EQ(plug.CountCalls(audioMasterUpdateDisplay), 1) << "once, for the program change above";
}

TEST(VST2State, OutOfRangeValuesAreClamped)
{
  VST2Instance plug;
  std::vector<uint8_t> bytes = plug.GetState();
  const double tooHigh = 1e9;
  std::memcpy(bytes.data() + 16, &tooHigh, sizeof(tooHigh));
  EXPECT_TRUE(plug.SetState(bytes));
  EXPECT_EQ(plug.ParamDisplay(0), "8000");
}

// Hosts keep controls of their own (a generic view, automation lanes). After a program change
// or a state restore they are told to read the parameters and program names again, on the
// thread of the request, once the new values are in place; a value the host set itself, and
// the processing, tell it nothing.
TEST(VST2HostDisplay, ToldAfterEachProgramChangeAndStateRestoreOnTheThreadOfTheRequest)
{
  VST2Instance plug;
  plug.Start();
  plug.SetParameter(0, 0.9f);
  const std::vector<uint8_t> state = plug.GetState();

  // What a host reads when it is told.
  std::vector<std::string> readOnUpdate;
  plug.mOnCall = [&](const testhost::HostCall& call) {
    if (call.opcode == audioMasterUpdateDisplay)
      readOnUpdate.push_back(plug.CurrentProgramName() + " " + plug.ParamDisplay(0));
  };
  auto updatesFrom = [&](std::thread::id thread) {
    int n = 0;
    for (const testhost::HostCall& call : plug.Calls())
      n += call.opcode == audioMasterUpdateDisplay && call.thread == thread ? 1 : 0;
    return n;
  };

  // The host's own changes and the processing.
  plug.ClearCalls();
  plug.SetParameter(2, 0.5f);
  EXPECT_TRUE(plug.SetParameterText(0, "5000"));
  std::vector<double> in(512, 0.1), out(512);
  double* ins[4] = {in.data(), in.data(), in.data(), in.data()};
  double* outs[2] = {out.data(), out.data()};
  plug.ProcessDouble(ins, outs, 512);
  plug.GetState();
  EXPECT_EQ(plug.CountCalls(audioMasterUpdateDisplay), 0);

  // A program change on a thread of the host's own, as a background loader makes it.
  std::thread::id worker;
  std::thread([&] {
    worker = std::this_thread::get_id();
    plug.SetProgram(11); // "Sidechain"
  }).join();
  EXPECT_EQ(updatesFrom(worker), 1);
  // A state restore on this thread.
  EXPECT_TRUE(plug.SetState(state));
  EXPECT_EQ(updatesFrom(std::this_thread::get_id()), 1);
  EXPECT_EQ(plug.CountCalls(audioMasterUpdateDisplay), 2);
  EXPECT_EQ(readOnUpdate, (std::vector<std::string>{"Sidechain 3000", "Sidechain 7400"}));

  // Program numbers outside the slots change nothing and tell nothing.
  plug.SetProgram(12);
  plug.SetProgram(-1);
  EXPECT_EQ(plug.CountCalls(audioMasterUpdateDisplay), 2);
}
