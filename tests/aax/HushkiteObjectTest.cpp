// The Hushkite object behind the AAX parameter object, linked statically so that the test can
// see what a host cannot: which object it holds, the block size, the channel connections and
// the meters.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "plugin/Hushkite.h"
#include "plugin/HushkiteHarness.h"
#include "support/AAXTestHost.h"

using iplug::kInput;
using iplug::kOutput;
using testhost::AAXBuffers;
using testhost::RecordingController;

namespace {

// Holds the factory's object through its AAX_CEffectParameters base and, beside it, the same
// object cast to Hushkite. plug is null if the object is not a Hushkite. params is declared first,
// so it is initialised before plug reads it.
struct Created
{
  std::unique_ptr<AAX_CEffectParameters> params{MakeAAXEffectParameters()};
  Hushkite* plug = dynamic_cast<Hushkite*>(params.get());
};

} // namespace

// A Hushkite pointer converted to either parameter base must give the very pointer the factory
// returned. The raw addresses still differ, because that base is not at offset zero. Converting
// between the two pointers therefore needs a real cast; a reinterpret_cast would be wrong. A
// second creation must give a separate object.
TEST(HushkiteAAXObject, CreationGivesTheParameterSubObject)
{
  Created created;
  ASSERT_NE(created.params, nullptr);
  ASSERT_NE(created.plug, nullptr) << "the parameter object belongs to a Hushkite";
  EXPECT_EQ(created.params.get(), static_cast<AAX_CEffectParameters*>(created.plug));
  EXPECT_EQ(created.params.get(), static_cast<iplug::AAX_CIPlugParameters*>(created.plug));
  EXPECT_NE(static_cast<void*>(created.params.get()), static_cast<void*>(created.plug))
    << "the sub-object does not start where the plug-in object starts";

  Created other;
  EXPECT_NE(other.plug, created.plug);
}

TEST(HushkiteAAXObject, InitialisationTakesTheHostRate)
{
  Created created;
  RecordingController controller;
  // Initialize must pass the host's rate of 88200 through to the plug-in.
  AAX_InitContext context;
  context.sampleRate = 88200.0;
  context.nMainInputs = 1;
  context.nMainOutputs = 1;
  context.controller = &controller;
  ASSERT_EQ(created.params->Initialize(&context), kAAXSuccess);
  EXPECT_EQ(created.plug->GetSampleRate(), 88200.0);
}

// Runs the same block sequence in mono and in stereo.
TEST(HushkiteAAXObject, BlockSizeGrowsAndSidechainFollowsTheRecord)
{
  for (int channels : {1, 2})
  {
    Created created;
    RecordingController controller;
    AAX_InitContext context;
    context.sampleRate = 48000.0;
    context.nMainInputs = channels;
    context.nMainOutputs = channels;
    context.controller = &controller;
    ASSERT_EQ(created.params->Initialize(&context), kAAXSuccess);
    // The block size that Initialize chose, before any render.
    const int initial = created.plug->GetBlockSize();

    struct Block
    {
      int frames;
      bool sidechain;
      int blockSizeAfter;
    };
    // The first render assumes 64 is no longer than the initial size, so the size stays put.
    // initial+100 grows the size, and the later 32 leaves it at that larger value, so it never
    // shrinks.
    const Block blocks[] = {{64, true, initial}, {initial + 100, false, initial + 100}, {32, true, initial + 100}};
    for (const Block& block : blocks)
    {
      AAXBuffers buffers(channels, channels, block.frames, block.sidechain);
      const AAX_RenderInfo info = buffers.Info();
      ASSERT_EQ(created.params->RenderAudio(&info), kAAXSuccess);
      EXPECT_EQ(created.plug->GetBlockSize(), block.blockSizeAfter) << channels << " " << block.frames;
      // Input channel 2 is connected exactly when the render carries a sidechain, and channel 3
      // never is. The second main input and output channels are connected only in stereo.
      EXPECT_EQ(created.plug->IsChannelConnected(kInput, 2), block.sidechain) << channels << " " << block.frames;
      EXPECT_FALSE(created.plug->IsChannelConnected(kInput, 3));
      EXPECT_EQ(created.plug->IsChannelConnected(kInput, 1), channels == 2);
      EXPECT_EQ(created.plug->IsChannelConnected(kOutput, 1), channels == 2);
    }
  }
}

// A render longer than the block size so far is one block of the processing, like any other:
// the same samples and meters as the same block through the double-precision ProcessBlock in
// one call (after the same reset), with the FIR redesigned for a new frequency only after it.
TEST(HushkiteAAXObject, ARenderLongerThanTheBlockSizeIsOneBlock)
{
  constexpr double kRate = 48000.0;
  // Render lengths both shorter and longer than the block size reached so far, including a repeat
  // of 4096 and a drop back to 1000 or 64.
  const int renders[] = {512, 4096, 4096, 1000, 9000, 64, 20000};
  for (int channels : {1, 2})
  {
    SCOPED_TRACE(testing::Message() << channels << " channels");
    // Both objects get the same initialisation and the same X-over value, so they differ only in
    // how their blocks arrive.
    Created aax, reference;
    RecordingController controller;
    AAX_InitContext context;
    context.sampleRate = kRate;
    context.nMainInputs = channels;
    context.nMainOutputs = channels;
    context.controller = &controller;
    ASSERT_EQ(aax.params->Initialize(&context), kAAXSuccess);
    ASSERT_EQ(reference.params->Initialize(&context), kAAXSuccess);
    for (Created* c : {&aax, &reference})
      ASSERT_EQ(c->params->UpdateParameterNormalizedValue(kParamXover, 1.0), kAAXSuccess);

    HushkiteInspector aaxMeters(*aax.plug), referenceMeters(*reference.plug);
    int position = 0, reducing = 0, index = 0;
    for (int frames : renders)
    {
      SCOPED_TRACE(testing::Message() << "render of " << frames);
      // Freq changes before every render, running 0.1, 0.23, … up to 0.88 on the seventh render,
      // which stays inside 0..1. The FIR coefficients compared below therefore show where each
      // redesign happened.
      const double freq = 0.1 + 0.13 * index++;
      for (Created* c : {&aax, &reference})
        ASSERT_EQ(c->params->UpdateParameterNormalizedValue(kParamFreq, freq), kAAXSuccess);

      // A low tone under 7 kHz bursts that reach the floor, in single precision.
      AAXBuffers buffers(channels, channels, frames, false);
      // The reference takes four double input channels. Those beyond the main channels stay zero,
      // just as the AAX render has no sidechain.
      std::vector<std::vector<double>> in(4, std::vector<double>(static_cast<size_t>(frames), 0.0));
      for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
        {
          // The time index continues across renders, so the signal has no jumps between them.
          // Bursts fill the first 1500 of every 6000 samples, which at 48 kHz is 31.25 ms of every
          // 125 ms. Each channel's burst is shifted in phase by c radians.
          const int t = position + i;
          const double burst = t % 6000 < 1500 ? 0.9 * std::sin(2.0 * M_PI * 7000.0 * t / kRate + c) : 0.0;
          // Each sample is rounded to float once, and that same value goes to both paths, so the
          // reference sees exactly the AAX input.
          const float v = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 200.0 * t / kRate) + burst);
          buffers.inputs[static_cast<size_t>(c)][static_cast<size_t>(i)] = v;
          in[static_cast<size_t>(c)][static_cast<size_t>(i)] = v;
        }
      position += frames;
      const AAX_RenderInfo info = buffers.Info();
      ASSERT_EQ(aax.params->RenderAudio(&info), kAAXSuccess);

      // The reference: the wrapper's reset before a longer block, then the block in one call.
      if (frames > reference.plug->GetBlockSize())
      {
        reference.plug->SetBlockSize(frames);
        reference.plug->OnReset();
      }
      std::vector<std::vector<double>> out(2, std::vector<double>(static_cast<size_t>(frames), 0.0));
      double* ins[4] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
      double* outs[2] = {out[0].data(), out[1].data()};
      // The whole render passes through in one call, however long it is.
      reference.plug->ProcessBlock(ins, outs, frames);

      for (size_t c = 0; c < static_cast<size_t>(channels); ++c)
        for (size_t i = 0; i < static_cast<size_t>(frames); ++i)
          ASSERT_EQ(buffers.outputs[c][i], static_cast<float>(out[c][i])) << "channel " << c << ", frame " << i;
      EXPECT_EQ(aaxMeters.GainReduction(), referenceMeters.GainReduction());
      EXPECT_EQ(aaxMeters.GainReductionPeak(), referenceMeters.GainReductionPeak());
      EXPECT_EQ(aaxMeters.PeakHoldCount(), referenceMeters.PeakHoldCount());
      EXPECT_EQ(aaxMeters.ReductionActive(), referenceMeters.ReductionActive());
      EXPECT_EQ(aaxMeters.FloorReached(), referenceMeters.FloorReached());
      EXPECT_EQ(aaxMeters.FIRCoefficients(), referenceMeters.FIRCoefficients());
      // Counts the renders whose reduction reached the floor; at least 5 of the 7 must.
      reducing += referenceMeters.FloorReached();
    }
    EXPECT_GE(reducing, 5) << "the bursts reached the floor in most renders";
  }
}
