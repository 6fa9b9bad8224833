// Hushkite instances driven as an AAX host drives them, through the loaded module: creation,
// initialisation, parameters, state and rendering.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "plugin/HushkiteConfig.h"
#include "support/AAXTestHost.h"

using testhost::AAXBuffers;
using testhost::AAXInstance;

namespace {

// NaN and infinity, used for rates, parameter values and state bytes.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Fills every output with NaN, renders, and tells whether every output sample was written
// with a finite value.
bool RenderWritesAllOutputs(AAX_CEffectParameters* params, AAXBuffers& buffers, AAX_Result* result)
{
  // A quiet sine input gives the processing something nonzero to work on.
  for (auto& channel : buffers.inputs)
    for (size_t i = 0; i < channel.size(); ++i)
      channel[i] = 0.25f * std::sin(0.01f * static_cast<float>(i));
  // Any output sample the render leaves untouched stays NaN and fails the check below.
  for (auto& channel : buffers.outputs)
    std::fill(channel.begin(), channel.end(), std::numeric_limits<float>::quiet_NaN());
  // The result code is stored before the check, so the caller can test the code separately from
  // the samples.
  const AAX_RenderInfo info = buffers.Info();
  *result = params->RenderAudio(&info);
  // Returns false at the first sample that is not finite.
  for (const auto& channel : buffers.outputs)
    for (float v : channel)
      if (!std::isfinite(v))
        return false;
  return true;
}

} // namespace

// dynamic_cast to void* yields the start of the most derived object, which is not where the
// parameter object starts.
TEST(AAXInstance, ParameterObjectIsNotTheStartOfThePlugIn)
{
  AAXInstance instance;
  // The most derived object starts elsewhere: the host holds a sub-object.
  EXPECT_NE(dynamic_cast<void*>(instance.get()), static_cast<void*>(instance.get()));
}

// Every refused Initialize must leave the instance uninitialised, so that rendering still returns
// NotInitialized. The cases expect equal main input and output counts of 1 or 2. A sidechain
// counted as a third main input is refused.
TEST(AAXInstance, InitialisationRefusesWhatNoHostMayPass)
{
  AAXInstance instance;
  struct Case
  {
    const char* what;
    double rate;
    int32_t nIn, nOut;
    bool controller;
    AAX_Result expected;
  };
  const Case cases[] = {
    {"no controller", 48000.0, 2, 2, false, kAAXErrorNullArgument},
    {"zero rate", 0.0, 2, 2, true, kAAXErrorInvalidArgument},
    {"negative rate", -48000.0, 2, 2, true, kAAXErrorInvalidArgument},
    {"NaN rate", kNaN, 2, 2, true, kAAXErrorInvalidArgument},
    {"infinite rate", kInf, 2, 2, true, kAAXErrorInvalidArgument},
    {"mono in, stereo out", 48000.0, 1, 2, true, kAAXErrorInvalidArgument},
    {"stereo in, mono out", 48000.0, 2, 1, true, kAAXErrorInvalidArgument},
    {"sidechain counted as main input", 48000.0, 3, 2, true, kAAXErrorInvalidArgument},
    {"no channels", 48000.0, 0, 0, true, kAAXErrorInvalidArgument},
    {"negative channels", 48000.0, -1, -1, true, kAAXErrorInvalidArgument},
  };
  // Built once and reused for every case, and for the valid render afterwards.
  AAXBuffers buffers(2, 2, 16, false);
  const AAX_RenderInfo info = buffers.Info();
  for (const Case& c : cases)
  {
    AAX_InitContext context;
    context.sampleRate = c.rate;
    context.nMainInputs = c.nIn;
    context.nMainOutputs = c.nOut;
    context.controller = c.controller ? &instance.controller() : nullptr;
    EXPECT_EQ(instance->Initialize(&context), c.expected) << c.what;
    EXPECT_EQ(instance->RenderAudio(&info), kAAXErrorNotInitialized) << c.what;
  }
  // The refused initialisations, including this null one, must not have reported any latency to
  // the controller.
  EXPECT_EQ(instance->Initialize(nullptr), kAAXErrorNullArgument);
  EXPECT_TRUE(instance.controller().latencies.empty()) << "a refused initialisation resets nothing";

  ASSERT_EQ(instance.Initialize(48000.0, 2, 2), kAAXSuccess);
  EXPECT_EQ(instance->RenderAudio(&info), kAAXSuccess);
  // Uninitialize returns the instance to the state in which rendering is refused.
  EXPECT_EQ(instance->Uninitialize(), kAAXSuccess);
  EXPECT_EQ(instance->RenderAudio(&info), kAAXErrorNotInitialized);
}

// The latency is reported once to the controller during Initialize, and the same value comes back
// from GetSignalLatency. 44.1 kHz shares the 48 kHz value of 250, and the value doubles from 48 to
// 96 and from 96 to 192 kHz.
TEST(AAXInstance, InitialisationReportsTheLatencyOfTheRateBand)
{
  const struct
  {
    double rate;
    int32_t latency;
  } cases[] = {{44100.0, 250}, {48000.0, 250}, {96000.0, 500}, {192000.0, 1000}};
  for (const auto& c : cases)
  {
    AAXInstance instance;
    ASSERT_EQ(instance.Initialize(c.rate, 2, 2), kAAXSuccess);
    EXPECT_EQ(instance.controller().latencies, std::vector<int32_t>({c.latency})) << c.rate;
    int32_t latency = -1;
    ASSERT_EQ(instance->GetSignalLatency(&latency), kAAXSuccess);
    EXPECT_EQ(latency, c.latency) << c.rate;
    EXPECT_EQ(instance->GetSignalLatency(nullptr), kAAXErrorNullArgument);
  }
}

// Fourteen parameters, in this order.
TEST(AAXInstance, ParameterCountAndNames)
{
  AAXInstance instance;
  const char* const kNames[] = {"Freq", "HF Lift",  "Thresh", "Ratio",  "Max Attn",  "Mode",      "Cue",
                                "Delta", "Bypass", "EXT SC", "Slope", "X-over", "Split Mode", "xRelease"};
  int32_t count = 0;
  ASSERT_EQ(instance->GetNumberOfParameters(&count), kAAXSuccess);
  ASSERT_EQ(count, static_cast<int32_t>(std::size(kNames)));
  for (int32_t i = 0; i < count; ++i)
  {
    char name[32] = "";
    ASSERT_EQ(instance->GetParameterName(i, name, sizeof(name)), kAAXSuccess);
    EXPECT_STREQ(name, kNames[i]) << i;
  }

  // The buffer is prefilled with 'x'. With capacity 3, index 12 ("Split Mode") gives "Sp" and a
  // terminator, and cut[3] must stay untouched.
  char cut[4];
  std::memset(cut, 'x', sizeof(cut));
  ASSERT_EQ(instance->GetParameterName(12, cut, 3), kAAXSuccess);
  EXPECT_STREQ(cut, "Sp") << "cut to the buffer and terminated";
  EXPECT_EQ(cut[3], 'x') << "nothing written past the capacity";

  char name[32];
  EXPECT_EQ(instance->GetNumberOfParameters(nullptr), kAAXErrorNullArgument);
  // Both name and value-string lookups refuse an index below 0 or at 14 and above, including the
  // int32 extremes.
  for (int32_t idx : {-1, 14, INT32_MIN, INT32_MAX})
  {
    EXPECT_EQ(instance->GetParameterName(idx, name, sizeof(name)), kAAXErrorInvalidParameterID) << idx;
    EXPECT_EQ(instance->GetParameterValueString(idx, name, sizeof(name)), kAAXErrorInvalidParameterID) << idx;
  }
  EXPECT_EQ(instance->GetParameterName(0, nullptr, 32), kAAXErrorNullArgument);
  // A null buffer is a null argument, while a capacity of zero or below is an invalid argument.
  EXPECT_EQ(instance->GetParameterName(0, name, 0), kAAXErrorInvalidArgument);
  EXPECT_EQ(instance->GetParameterValueString(0, nullptr, 32), kAAXErrorNullArgument);
  EXPECT_EQ(instance->GetParameterValueString(0, name, -5), kAAXErrorInvalidArgument);
}

// Each update is checked both as the normalised value after snapping and as the displayed text.
// The controller must record no change, because the host already knows about changes it made
// itself.
TEST(AAXInstance, HostUpdatesSetNormalisedValues)
{
  AAXInstance instance;
  struct Case
  {
    int32_t idx;
    double set;
    double expected; // normalised value after the framework snapped it to the parameter's steps
    const char* text;
  };
  const Case cases[] = {
    {0, 0.5, 0.5, "5000"},         // Freq 2000..8000 Hz, linear
    {5, 0.5, 0.5, "Side only"},    // Mode: five values, 0.5 is the third
    {5, 0.3, 0.25, "Mid Only"},    // 0.3 is 1.2 on the scale of 0..4, which snaps to 1
    {13, 0.0, 0.0, "Out"},         // xRelease 0 shows its text
    {10, 0.0, 0.0, "12dB/oct"},    // Slope
    {8, 1.0, 1.0, "Bypassed"},     // Bypass
  };
  for (const Case& c : cases)
  {
    ASSERT_EQ(instance->UpdateParameterNormalizedValue(c.idx, c.set), kAAXSuccess) << c.idx << " " << c.set;
    EXPECT_DOUBLE_EQ(instance.Normalized(c.idx), c.expected) << c.idx << " " << c.set;
    EXPECT_EQ(instance.ValueString(c.idx), c.text) << c.idx << " " << c.set;
  }
  EXPECT_TRUE(instance.controller().parameterChanges.empty()) << "the host is not told of its own changes";
}

// Index 2 is moved off its default first, so the snapshot is not just the defaults.
TEST(AAXInstance, HostUpdatesRefuseBadIndicesAndValues)
{
  AAXInstance instance;
  ASSERT_EQ(instance->UpdateParameterNormalizedValue(2, 0.25), kAAXSuccess);
  const std::vector<double> before = instance.AllNormalized();
  struct Case
  {
    int32_t idx;
    double value;
    AAX_Result expected;
  };
  // Values must be finite and within 0..1. 1.0000001 is refused, not clamped. With both faults
  // present (14 and NaN), the index error is the one reported.
  const Case cases[] = {
    {-1, 0.5, kAAXErrorInvalidParameterID},     {14, 0.5, kAAXErrorInvalidParameterID},
    {INT32_MIN, 0.5, kAAXErrorInvalidParameterID}, {2, kNaN, kAAXErrorInvalidArgument},
    {2, -kNaN, kAAXErrorInvalidArgument},       {2, kInf, kAAXErrorInvalidArgument},
    {2, -kInf, kAAXErrorInvalidArgument},       {2, 1.0000001, kAAXErrorInvalidArgument},
    {2, -0.0001, kAAXErrorInvalidArgument},     {14, kNaN, kAAXErrorInvalidParameterID},
  };
  for (const Case& c : cases)
    EXPECT_EQ(instance->UpdateParameterNormalizedValue(c.idx, c.value), c.expected) << c.idx << " " << c.value;
  // No refused update changed any parameter.
  EXPECT_EQ(instance.AllNormalized(), before);

  double value = 0.0;
  EXPECT_EQ(instance->GetParameterNormalizedValue(0, nullptr), kAAXErrorNullArgument);
  EXPECT_EQ(instance->GetParameterNormalizedValue(14, &value), kAAXErrorInvalidParameterID);
  EXPECT_EQ(instance->GetParameterNormalizedValue(-1, &value), kAAXErrorInvalidParameterID);
}

TEST(AAXInstance, StateRoundTrip)
{
  // Sets five parameters away from their defaults, so the target's values differ before loading.
  AAXInstance source;
  for (auto [idx, value] : {std::pair<int32_t, double>{0, 0.3}, {2, 0.8}, {5, 0.75}, {9, 1.0}, {13, 0.5}})
    ASSERT_EQ(source->UpdateParameterNormalizedValue(idx, value), kAAXSuccess);
  const std::vector<uint8_t> state = source.GetState();

  AAXInstance target;
  ASSERT_NE(target.AllNormalized(), source.AllNormalized());
  ASSERT_EQ(target->SetChunk(state.data(), static_cast<int32_t>(state.size())), kAAXSuccess);
  EXPECT_EQ(target.AllNormalized(), source.AllNormalized());
  // Saving the loaded target again must give the very same bytes.
  EXPECT_EQ(target.GetState(), state);

  // One byte less than the state needs is refused, not filled in part.
  std::vector<uint8_t> small(state.size() - 1);
  EXPECT_EQ(source->GetChunk(small.data(), static_cast<int32_t>(small.size())), kAAXErrorIncorrectChunkSize);
  EXPECT_EQ(source->GetChunk(nullptr, 4096), kAAXErrorNullArgument);
  EXPECT_EQ(source->GetChunkSize(nullptr), kAAXErrorNullArgument);
}

// Each case is one fault in an otherwise valid state, and the target must keep its values after
// every refusal. The total size must match exactly: 16 header bytes plus 14 doubles make 128
// bytes.
TEST(AAXInstance, RefusesStateThatIsNotItsOwn)
{
  AAXInstance source;
  ASSERT_EQ(source->UpdateParameterNormalizedValue(0, 1.0), kAAXSuccess);
  const std::vector<uint8_t> good = source.GetState();
  // The framework's state: kind, version, plug-in code, parameter count (int32 each), then one
  // double per parameter.
  const size_t kHeader = 4 * sizeof(int32_t);

  struct Case
  {
    const char* what;
    std::vector<uint8_t> bytes;
    AAX_Result expected;
  };
  std::vector<Case> cases;
  // Size faults report IncorrectChunkSize; a state of the right size with a wrong field or value
  // reports InvalidChunk.
  cases.push_back({"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), kAAXErrorIncorrectChunkSize});
  cases.push_back({"one value too many", good, kAAXErrorIncorrectChunkSize});
  cases.back().bytes.resize(good.size() + sizeof(double));
  cases.push_back({"empty", {}, kAAXErrorIncorrectChunkSize});
  cases.push_back({"another kind", good, kAAXErrorInvalidChunk});
  // Bytes 0, 4, 8 and 12 are the first byte of each of the four int32 header fields in turn.
  cases.back().bytes[0] ^= 0xFF;
  cases.push_back({"another version", good, kAAXErrorInvalidChunk});
  cases.back().bytes[4] ^= 0x01;
  cases.push_back({"another plug-in", good, kAAXErrorInvalidChunk});
  cases.back().bytes[8] ^= 0x01;
  cases.push_back({"another parameter count", good, kAAXErrorInvalidChunk});
  cases.back().bytes[12] ^= 0x01;
  cases.push_back({"a NaN value", good, kAAXErrorInvalidChunk});
  const double nan = kNaN;
  // Offset 16 + 3·8 = 40 is parameter 3, Ratio; below, 16 + 13·8 = 120 is the last parameter,
  // xRelease.
  std::memcpy(cases.back().bytes.data() + kHeader + 3 * sizeof(double), &nan, sizeof(nan));
  cases.push_back({"an infinite value", good, kAAXErrorInvalidChunk});
  const double inf = kInf;
  std::memcpy(cases.back().bytes.data() + kHeader + 13 * sizeof(double), &inf, sizeof(inf));

  AAXInstance target;
  const std::vector<double> before = target.AllNormalized();
  for (Case& c : cases)
  {
    // The empty case passes a non-null pointer, so its refusal comes from the size check and not
    // from the null check.
    const uint8_t* data = c.bytes.empty() ? reinterpret_cast<const uint8_t*>("") : c.bytes.data();
    EXPECT_EQ(target->SetChunk(data, static_cast<int32_t>(c.bytes.size())), c.expected) << c.what;
    EXPECT_EQ(target.AllNormalized(), before) << c.what;
  }
  EXPECT_EQ(target->SetChunk(nullptr, static_cast<int32_t>(good.size())), kAAXErrorNullArgument);
  // A negative size is refused as a size fault.
  EXPECT_EQ(target->SetChunk(good.data(), -1), kAAXErrorIncorrectChunkSize);
  EXPECT_EQ(target.AllNormalized(), before);
}

// Lengths from 1 to 4097 frames in mono and stereo, with and without a sidechain. Every output
// sample must be written, and written finite.
TEST(AAXInstance, RendersBlocksOfEveryLengthInBothVariants)
{
  for (int32_t channels : {1, 2})
  {
    AAXInstance instance;
    ASSERT_EQ(instance.Initialize(48000.0, channels, channels), kAAXSuccess);
    // Shorter, longer than the first block size (the block size grows), then shorter again,
    // with and without a sidechain.
    const struct
    {
      int frames;
      bool sidechain;
    } blocks[] = {{64, false}, {4096, true}, {4097, false}, {1, true}, {512, false}};
    for (const auto& block : blocks)
    {
      AAXBuffers buffers(channels, channels, block.frames, block.sidechain);
      AAX_Result result = kAAXErrorNotInitialized;
      EXPECT_TRUE(RenderWritesAllOutputs(instance.get(), buffers, &result)) << channels << " " << block.frames;
      EXPECT_EQ(result, kAAXSuccess) << channels << " " << block.frames;
    }
  }
}

TEST(AAXInstance, RenderRefusesMalformedRecords)
{
  AAXInstance instance;
  ASSERT_EQ(instance.Initialize(44100.0, 2, 2), kAAXSuccess);
  AAXBuffers buffers(2, 2, 32, false);
  // A marker value that a refused render must not overwrite.
  std::fill(buffers.outputs[0].begin(), buffers.outputs[0].end(), 7.0f);

  AAX_RenderInfo info = buffers.Info();
  info.nFrames = -1;
  EXPECT_EQ(instance->RenderAudio(&info), kAAXErrorInvalidArgument);
  info = buffers.Info();
  info.inputs = nullptr;
  EXPECT_EQ(instance->RenderAudio(&info), kAAXErrorNullArgument);
  info = buffers.Info();
  info.outputs = nullptr;
  EXPECT_EQ(instance->RenderAudio(&info), kAAXErrorNullArgument);
  // Each pointer is restored before the next one is nulled, so every render carries exactly one
  // fault.
  buffers.inputPtrs[1] = nullptr;
  info = buffers.Info();
  EXPECT_EQ(instance->RenderAudio(&info), kAAXErrorNullArgument);
  buffers.inputPtrs[1] = buffers.inputs[1].data();
  buffers.outputPtrs[1] = nullptr;
  info = buffers.Info();
  EXPECT_EQ(instance->RenderAudio(&info), kAAXErrorNullArgument);
  EXPECT_EQ(instance->RenderAudio(nullptr), kAAXErrorNullArgument);
  for (float v : buffers.outputs[0])
    ASSERT_EQ(v, 7.0f) << "a refused block writes nothing";

  // A block of no frames needs no buffers.
  AAX_RenderInfo empty;
  EXPECT_EQ(instance->RenderAudio(&empty), kAAXSuccess);
}

// first lives on the heap so that it can be destroyed partway through the test.
TEST(AAXInstance, TwoInstancesAreIndependent)
{
  auto first = std::make_unique<AAXInstance>();
  AAXInstance second;
  ASSERT_EQ(first->Initialize(44100.0, 1, 1), kAAXSuccess);
  ASSERT_EQ(second.Initialize(192000.0, 2, 2), kAAXSuccess);
  const std::vector<double> secondBefore = second.AllNormalized();
  const std::vector<uint8_t> secondState = second.GetState();

  // Changing first's parameters must alter neither second's values nor its saved state.
  ASSERT_EQ((*first)->UpdateParameterNormalizedValue(0, 1.0), kAAXSuccess);
  ASSERT_EQ((*first)->UpdateParameterNormalizedValue(6, 1.0), kAAXSuccess);
  EXPECT_EQ(second.AllNormalized(), secondBefore);
  EXPECT_EQ(second.GetState(), secondState);
  EXPECT_NE(first->GetState(), secondState);

  AAXBuffers mono(1, 1, 256, true);
  AAXBuffers stereo(2, 2, 2048, false);
  AAX_Result result = kAAXErrorNotInitialized;
  EXPECT_TRUE(RenderWritesAllOutputs(first->get(), mono, &result));
  EXPECT_EQ(result, kAAXSuccess);
  first.reset();
  // second still renders correctly after first has been destroyed.
  EXPECT_TRUE(RenderWritesAllOutputs(second.get(), stereo, &result)) << "the other instance's end changes nothing";
  EXPECT_EQ(result, kAAXSuccess);
  EXPECT_EQ(second.AllNormalized(), secondBefore);
}
