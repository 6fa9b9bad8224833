// Parameter values and program and parameter indices that no control produces: each has a
// defined answer, and the plug-in then processes exactly as with the value it settled on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "ReliabilityHelpers.h"

using namespace iplug::vst2;
using namespace reliability;
using testhost::DirectInstance;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kFrames = 6000;

// Runs the programme through an instance and returns its outputs; the derived state is read
// after the blocks, when every deferred design has been carried out.
struct Observation
{
  std::vector<float> normalized;
  std::vector<float> derived;
  std::vector<std::vector<double>> outputs;
  int program;
};

Observation Observe(DirectInstance& plug)
{
  Buffers buffers(kFrames);
  SibilantProgramme(48000.0, 5).Fill(buffers, 0, kFrames);
  ProcessInBlocks(plug, buffers, 256);
  Observation o;
  for (int i = 0; i < kParamCount; ++i)
    o.normalized.push_back(plug.GetParameter(i));
  o.derived = HushkiteInspector(plug.plug()).DerivedState();
  o.outputs = buffers.out;
  o.program = static_cast<int>(plug.Dispatch(effGetProgram));
  return o;
}

void ExpectSameObservation(const Observation& actual, const Observation& expected)
{
  EXPECT_EQ(actual.normalized, expected.normalized);
  EXPECT_EQ(actual.derived, expected.derived);
  EXPECT_EQ(actual.program, expected.program);
  ASSERT_TRUE(AllFinite(actual.outputs[0]) && AllFinite(actual.outputs[1]));
  EXPECT_EQ(actual.outputs, expected.outputs);
}

// A started instance with a few values away from their defaults, so that a change or the lack
// of one shows.
void Prepare(DirectInstance& plug)
{
  plug.Start(48000.0f, 256);
  plug.SetProgram(5); // "MixDS1": LWR 12 dB, split band
  plug.SetParameter(kParamThresh, 0.6f);
  plug.SetParameter(kParamXRelease, 0.3f);
}

} // namespace

// Through setParameter: NaN changes nothing; anything below 0 or above 1 (infinities
// included) is the end of the range.
TEST(ParameterValues, OutOfRangeHostValuesActAsTheRangeEnds)
{
  const struct
  {
    float value;
    float expected; // NaN: no change
  } cases[] = {{kNaN, kNaN}, {kInf, 1.0f}, {-kInf, 0.0f}, {-1.0f, 0.0f}, {-1e-30f, 0.0f},
               {1.5f, 1.0f}, {1e30f, 1.0f}};
  for (int idx = 0; idx < kParamCount; ++idx)
  {
    for (const auto& c : cases)
    {
      SCOPED_TRACE(testing::Message() << "parameter " << idx << ", value " << c.value);
      DirectInstance plug, expected;
      Prepare(plug);
      Prepare(expected);
      plug.SetParameter(idx, c.value);
      if (!std::isnan(c.expected))
        expected.SetParameter(idx, c.expected);
      ExpectSameObservation(Observe(plug), Observe(expected));
    }
  }
}

// Through the text a user types: texts that are no finite number are refused and change
// nothing; finite numbers outside the range are clamped to it.
TEST(ParameterValues, TextEntryOutsideTheRange)
{
  const struct
  {
    const char* text;
    bool accepted;
    float expected; // normalised value after an accepted entry
  } cases[] = {{"nan", false, 0.0f},  {"inf", false, 0.0f},  {"-inf", false, 0.0f}, {"1e400", false, 0.0f},
               {"-1e400", false, 0.0f}, {"1e30", true, 1.0f}, {"-1e30", true, 0.0f}};
  for (int idx : {kParamFreq, kParamThresh, kParamRatio, kParamXRelease})
  {
    for (const auto& c : cases)
    {
      SCOPED_TRACE(testing::Message() << "parameter " << idx << ", text " << c.text);
      DirectInstance plug, expected;
      Prepare(plug);
      Prepare(expected);
      std::string text = c.text;
      EXPECT_EQ(plug.Dispatch(effString2Parameter, idx, 0, text.data()), c.accepted ? 1 : 0);
      if (c.accepted)
        expected.SetParameter(idx, c.expected);
      ExpectSameObservation(Observe(plug), Observe(expected));
    }
  }
}

// Through a saved state: a state holding a non-finite value is refused whole; finite values
// outside the range are clamped.
TEST(ParameterValues, StateValuesOutsideTheRange)
{
  const struct
  {
    double value;
    bool accepted;
    float expected;
  } cases[] = {{std::numeric_limits<double>::quiet_NaN(), false, 0.0f},
               {std::numeric_limits<double>::infinity(), false, 0.0f},
               {-std::numeric_limits<double>::infinity(), false, 0.0f},
               {-1e300, true, 0.0f},
               {1e300, true, 1.0f}};
  constexpr int kValuesOffset = 16; // kind, version, plug-in and count come first, 4 bytes each
  for (int idx = 0; idx < kParamCount; ++idx)
  {
    for (const auto& c : cases)
    {
      SCOPED_TRACE(testing::Message() << "parameter " << idx << ", value " << c.value);
      DirectInstance plug, expected;
      Prepare(plug);
      Prepare(expected);
      void* data = nullptr;
      const intptr_t size = plug.Dispatch(effGetChunk, 0, 0, &data);
      ASSERT_EQ(size, kValuesOffset + kParamCount * 8);
      std::vector<uint8_t> chunk(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
      std::memcpy(chunk.data() + kValuesOffset + idx * 8, &c.value, sizeof(double));
      EXPECT_EQ(plug.Dispatch(effSetChunk, 0, size, chunk.data()), c.accepted ? 1 : 0);
      if (c.accepted)
        expected.SetParameter(idx, c.expected);
      ExpectSameObservation(Observe(plug), Observe(expected));
    }
  }
}

// Program indices outside the twelve slots, and parameter indices outside the fourteen, in
// every call that takes one: refused, nothing changes, processing goes on as before.
TEST(Indices, OutOfRangeIndicesChangeNothing)
{
  const intptr_t programs[] = {-1, 12, 13, 1000, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                               std::numeric_limits<intptr_t>::max(), std::numeric_limits<intptr_t>::min()};
  const int32_t params[] = {-1, kParamCount, kParamCount + 1, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()};

  DirectInstance expected;
  Prepare(expected);
  const Observation unchanged = Observe(expected);

  for (intptr_t program : programs)
  {
    SCOPED_TRACE(testing::Message() << "program " << program);
    DirectInstance plug;
    Prepare(plug);
    plug.Dispatch(effSetProgram, 0, program);
    if (program >= std::numeric_limits<int32_t>::min() && program <= std::numeric_limits<int32_t>::max())
    {
      // The name request takes its index as a 32-bit number.
      char name[64];
      std::memset(name, 0x55, sizeof(name));
      EXPECT_EQ(plug.Dispatch(effGetProgramNameIndexed, static_cast<int32_t>(program), 0, name), 0);
      EXPECT_EQ(static_cast<unsigned char>(name[0]), 0x55u); // nothing written
    }
    ExpectSameObservation(Observe(plug), unchanged);
  }
  for (int32_t param : params)
  {
    SCOPED_TRACE(testing::Message() << "parameter " << param);
    DirectInstance plug;
    Prepare(plug);
    plug.SetParameter(param, 0.25f);
    EXPECT_EQ(plug.GetParameter(param), 0.0f);
    std::string text = "3000";
    EXPECT_EQ(plug.Dispatch(effString2Parameter, param, 0, text.data()), 0);
    EXPECT_EQ(plug.Dispatch(effCanBeAutomated, param), 0);
    // Channel indices outside the layout are not connections the plug-in has.
    plug.Dispatch(effConnectInput, param, 0);
    plug.Dispatch(effConnectOutput, param, 0);
    ExpectSameObservation(Observe(plug), unchanged);
  }
}
