// effGetParameterProperties as a host sees it: which parameters are switches and choices, the
// record's bytes in the host's memory, and the requests that are refused.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/VST2TestHost.h"

using namespace iplug::vst2;
using testhost::VST2Instance;

namespace {

constexpr uint8_t kUntouched = 0xAB;

// The record's documented offsets, written out here apart from our declaration of it.
constexpr size_t kRecordSize = 152;
constexpr size_t kOffStepFloat = 0;
constexpr size_t kOffSmallStepFloat = 4;
constexpr size_t kOffLargeStepFloat = 8;
constexpr size_t kOffLabel = 12;
constexpr size_t kOffFlags = 76;
constexpr size_t kOffMinInteger = 80;
constexpr size_t kOffShortLabel = 96;
constexpr size_t kOffDisplayIndex = 104;

// A host buffer larger than the record, filled with a pattern, so that every byte the plug-in
// writes (or writes past the record) shows.
struct HostBuffer
{
  std::vector<uint8_t> bytes = std::vector<uint8_t>(256, kUntouched);

  intptr_t Ask(VST2Instance& plug, int32_t index) { return plug.Dispatch(effGetParameterProperties, index, 0, bytes.data()); }
  bool Untouched(size_t from = 0) const
  {
    for (size_t i = from; i < bytes.size(); ++i)
    {
      if (bytes[i] != kUntouched)
        return false;
    }
    return true;
  }
  int32_t Int(size_t offset) const
  {
    int32_t v;
    std::memcpy(&v, &bytes[offset], sizeof(v));
    return v;
  }
  float Float(size_t offset) const
  {
    float v;
    std::memcpy(&v, &bytes[offset], sizeof(v));
    return v;
  }
  std::string Text(size_t offset, size_t size) const
  {
    const char* text = reinterpret_cast<const char*>(&bytes[offset]);
    return std::string(text, strnlen(text, size));
  }
};

struct PropertiesRow
{
  int index;
  intptr_t answer;
  int32_t flags;
  float step;
  const char* label;
  const char* shortLabel;
};

// Every parameter. Continuous ones are not answered; two-state ones are switches; Mode steps
// through its five choices on the host's 0 to 1 scale. Labels are the names, the short ones cut
// to the 7 characters and terminator of their field.
const PropertiesRow kRows[] = {
  {0, 0, 0, 0.0f, nullptr, nullptr},                            // Freq
  {1, 0, 0, 0.0f, nullptr, nullptr},                            // HF Lift
  {2, 0, 0, 0.0f, nullptr, nullptr},                            // Thresh
  {3, 0, 0, 0.0f, nullptr, nullptr},                            // Ratio
  {4, 0, 0, 0.0f, nullptr, nullptr},                            // Max Attn
  {5, 1, kVstParameterUsesFloatStep, 0.25f, "Mode", "Mode"},
  {6, 1, kVstParameterIsSwitch, 0.0f, "Cue", "Cue"},
  {7, 1, kVstParameterIsSwitch, 0.0f, "Delta", "Delta"},
  {8, 1, kVstParameterIsSwitch, 0.0f, "Bypass", "Bypass"},
  {9, 1, kVstParameterIsSwitch, 0.0f, "EXT SC", "EXT SC"},
  {10, 1, kVstParameterIsSwitch, 0.0f, "Slope", "Slope"},
  {11, 1, kVstParameterIsSwitch, 0.0f, "X-over", "X-over"},
  {12, 1, kVstParameterIsSwitch, 0.0f, "Split Mode", "Split M"},
  {13, 0, 0, 0.0f, nullptr, nullptr},                           // xRelease
};

} // namespace

TEST(VST2ParameterProperties, AnswerForEveryParameter)
{
  VST2Instance plug;
  ASSERT_EQ(plug.effect()->numParams, static_cast<int32_t>(std::size(kRows)));
  for (const PropertiesRow& row : kRows)
  {
    SCOPED_TRACE("parameter " + std::to_string(row.index));
    HostBuffer buffer;
    ASSERT_EQ(buffer.Ask(plug, row.index), row.answer);
    if (row.answer == 0)
    {
      EXPECT_TRUE(buffer.Untouched());
      continue;
    }
    EXPECT_EQ(buffer.Int(kOffFlags), row.flags);
    EXPECT_EQ(buffer.Float(kOffStepFloat), row.step);
    EXPECT_EQ(buffer.Float(kOffSmallStepFloat), row.step);
    EXPECT_EQ(buffer.Float(kOffLargeStepFloat), row.step);
    EXPECT_EQ(buffer.Text(kOffLabel, 64), row.label);
    EXPECT_EQ(buffer.Text(kOffShortLabel, 8), row.shortLabel);
    EXPECT_EQ(buffer.bytes[kOffShortLabel + std::strlen(row.shortLabel)], 0) << "short label terminated";
    // No integer range or steps, no display order, no category: all of it zero.
    for (size_t offset = kOffMinInteger; offset < kOffShortLabel; ++offset)
      EXPECT_EQ(buffer.bytes[offset], 0) << "byte " << offset;
    for (size_t offset = kOffDisplayIndex; offset < kRecordSize; ++offset)
      EXPECT_EQ(buffer.bytes[offset], 0) << "byte " << offset;
    // Nothing past the record.
    EXPECT_TRUE(buffer.Untouched(kRecordSize));
  }
}

// A host that moves a parameter by the answered step (a switch: off and on) lands on each of
// its texts in turn, and its last position is the top of the 0 to 1 scale.
TEST(VST2ParameterProperties, HostSteppingByTheAnswerVisitsEveryChoice)
{
  struct ChoicesRow
  {
    int index;
    std::vector<std::string> texts;
  };
  const ChoicesRow choices[] = {
    {5, {"Normal", "Mid Only", "Side only", "Left Only", "Right Only"}},
    {6, {"Normal", "Listen"}},
    {7, {"Normal", "Delta"}},
    {8, {"Process", "Bypassed"}},
    {9, {"INT SC", "EXT SC"}},
    {10, {"12dB/oct", "24dB/oct"}},
    {11, {"LWR", "LinearPhase"}},
    {12, {"Full Band", "Split Band"}},
  };
  VST2Instance plug;
  for (const ChoicesRow& row : choices)
  {
    SCOPED_TRACE(plug.ParamName(row.index));
    VstParameterProperties properties{};
    ASSERT_EQ(plug.Dispatch(effGetParameterProperties, row.index, 0, &properties), 1);
    const bool isSwitch = (properties.flags & kVstParameterIsSwitch) != 0;
    ASSERT_TRUE(isSwitch || (properties.flags & kVstParameterUsesFloatStep));
    const float step = isSwitch ? 1.0f : properties.stepFloat;
    float position = 0.0f;
    for (size_t choice = 0; choice < row.texts.size(); ++choice, position += step)
    {
      plug.SetParameter(row.index, position);
      EXPECT_EQ(plug.ParamDisplay(row.index), row.texts[choice]) << "at " << position;
    }
    EXPECT_FLOAT_EQ(position - step, 1.0f);
  }
}

TEST(VST2ParameterProperties, RefusesIndicesOutOfRangeAndLeavesTheRecordAlone)
{
  VST2Instance plug;
  for (int32_t index : {-1, 14, 15, INT32_MAX, INT32_MIN})
  {
    SCOPED_TRACE(index);
    HostBuffer buffer;
    EXPECT_EQ(buffer.Ask(plug, index), 0);
    EXPECT_TRUE(buffer.Untouched());
  }
}

TEST(VST2ParameterProperties, RefusesANullRecord)
{
  VST2Instance plug;
  for (int32_t index : {0, 5, 8, 13, -1})
    EXPECT_EQ(plug.Dispatch(effGetParameterProperties, index, 0, nullptr), 0) << index;
  // The instance is unharmed: it still answers.
  VstParameterProperties properties{};
  EXPECT_EQ(plug.Dispatch(effGetParameterProperties, 8, 0, &properties), 1);
  EXPECT_EQ(properties.flags, kVstParameterIsSwitch);
}
