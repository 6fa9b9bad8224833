// Whatever a host passes, the plug-in answers in a defined way and writes only where it may.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "support/VST2TestHost.h"

using namespace iplug::vst2;
using testhost::VST2Instance;

TEST(VST2HostInput, OutOfRangeParameterIndices)
{
  VST2Instance plug;
  // 14 is the first index past the last parameter, 13; the others are negative or far out of
  // range.
  for (int idx : {-1, 14, 1000, std::numeric_limits<int32_t>::min()})
  {
    plug.SetParameter(idx, 0.5f);
    EXPECT_EQ(plug.GetParameter(idx), 0.0f);
    for (int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay})
    {
      // Starts as "x", so an empty result proves the plug-in cleared the buffer rather than
      // leaving it alone.
      char buffer[64] = "x";
      EXPECT_EQ(plug.Dispatch(opcode, idx, 0, buffer), 0);
      EXPECT_STREQ(buffer, "");
    }
    EXPECT_EQ(plug.Dispatch(effCanBeAutomated, idx), 0);
  }
}

TEST(VST2HostInput, NonFiniteAndOutOfRangeValues)
{
  VST2Instance plug;
  const float before = plug.GetParameter(2);
  // NaN is ignored and the old value stays. The infinities are clamped to the ends of the 0 to 1
  // scale.
  plug.SetParameter(2, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(plug.GetParameter(2), before);
  plug.SetParameter(2, std::numeric_limits<float>::infinity());
  EXPECT_EQ(plug.GetParameter(2), 1.0f);
  plug.SetParameter(2, -std::numeric_limits<float>::infinity());
  EXPECT_EQ(plug.GetParameter(2), 0.0f);
  // 7.0 clamps to 1, the top of Freq's range, 8000; -3.0 clamps to 0, its bottom, 2000.
  plug.SetParameter(0, 7.0f);
  EXPECT_EQ(plug.ParamDisplay(0), "8000");
  plug.SetParameter(0, -3.0f);
  EXPECT_EQ(plug.ParamDisplay(0), "2000");
}

TEST(VST2HostInput, StringsStayWithinTheirBounds)
{
  VST2Instance plug;
  // Longer than the 24-character program-name field, so the get requests below must cut it.
  char name[] = "A program name of much more than twenty-four characters";
  plug.Dispatch(effSetProgramName, 0, 0, name);

  struct Case
  {
    int32_t opcode;
    int32_t index;
    size_t bound;
  };
  const Case cases[] = {
    {effGetParamName, 12, kVstMaxParamStrLen},       {effGetParamDisplay, 11, kVstMaxParamStrLen},
    {effGetParamLabel, 3, kVstMaxParamStrLen},       {effGetProgramName, 0, kVstMaxProgNameLen},
    {effGetProgramNameIndexed, 8, kVstMaxProgNameLen}, {effGetEffectName, 0, kVstMaxEffectNameLen},
    {effGetVendorString, 0, kVstMaxVendorStrLen},    {effGetProductString, 0, kVstMaxProductStrLen},
  };
  for (const Case& c : cases)
  {
    char buffer[512];
    // Every byte starts as 0x7F. A terminator before the bound, and 0x7F from the bound onward,
    // show that nothing was written past the field.
    std::memset(buffer, 0x7F, sizeof(buffer));
    plug.Dispatch(c.opcode, c.index, 0, buffer);
    const size_t length = strnlen(buffer, sizeof(buffer));
    EXPECT_LT(length, c.bound) << "opcode " << c.opcode;
    for (size_t i = c.bound; i < sizeof(buffer); ++i)
      ASSERT_EQ(buffer[i], 0x7F) << "opcode " << c.opcode << " wrote byte " << i;
  }
}

TEST(VST2HostInput, NullPointersAndUnknownRequests)
{
  VST2Instance plug;
  // Each request gets a null pointer. Only survival is checked here, and the last line checks that
  // the instance still answers.
  for (int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay, effGetProgramName, effSetProgramName,
                         effGetProgramNameIndexed, effGetEffectName, effGetVendorString, effGetProductString, effCanDo,
                         effGetChunk, effSetChunk, effString2Parameter, effSetSpeakerArrangement,
                         effGetInputProperties, effGetOutputProperties, effEditGetRect, effEditOpen})
  {
    plug.Dispatch(opcode, 0, 0, nullptr);
  }
  // Unknown opcodes, including negative and very large ones, must answer 0.
  for (int32_t opcode : {-1, 9, 30, 41, 80, 1000, std::numeric_limits<int32_t>::max()})
    EXPECT_EQ(plug.Dispatch(opcode, 3, 7, nullptr, 1.0f), 0) << opcode;
  EXPECT_EQ(plug.ParamName(0), "Freq");
}

TEST(VST2HostInput, CanDoAnswers)
{
  VST2Instance plug;
  char midi[] = "receiveVstMidiEvent";
  char insert[] = "plugAsChannelInsert";
  char unknown[] = "somethingNew";
  // -1 means a definite no, 1 yes, and 0 that the plug-in does not know.
  EXPECT_EQ(plug.Dispatch(effCanDo, 0, 0, midi), -1);
  EXPECT_EQ(plug.Dispatch(effCanDo, 0, 0, insert), 1);
  EXPECT_EQ(plug.Dispatch(effCanDo, 0, 0, unknown), 0);
}

TEST(VST2HostInput, PinPropertiesNameMainAndSidechain)
{
  VST2Instance plug;
  VstPinProperties pin;
  ASSERT_EQ(plug.Dispatch(effGetInputProperties, 2, 0, &pin), 1);
  EXPECT_STREQ(pin.label, "Sidechain L");
  ASSERT_EQ(plug.Dispatch(effGetOutputProperties, 1, 0, &pin), 1);
  EXPECT_STREQ(pin.label, "Out R");
  // Index 4 is past the four inputs (main pair plus sidechain pair); -1 is negative.
  EXPECT_EQ(plug.Dispatch(effGetInputProperties, 4, 0, &pin), 0);
  EXPECT_EQ(plug.Dispatch(effGetOutputProperties, -1, 0, &pin), 0);
}

TEST(VST2HostInput, SpeakerArrangementsOfTheChannelConfigurations)
{
  VST2Instance plug;
  const struct
  {
    int in, out;
    bool accepted;
  } cases[] = {{1, 1, true}, {2, 1, true}, {2, 2, true}, {3, 2, true}, {4, 2, true},
               {1, 2, false}, {4, 1, false}, {0, 0, false}, {8, 8, false}, {-1, 2, false}};
  for (const auto& c : cases)
  {
    VstSpeakerArrangement in{0, c.in};
    VstSpeakerArrangement out{0, c.out};
    EXPECT_EQ(plug.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out), c.accepted ? 1 : 0)
      << c.in << "-" << c.out;
  }
}
