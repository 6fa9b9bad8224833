// The Hushkite object behind the AAX parameter object, linked statically so that the test can
// see what a host cannot: which object it holds, the block size and the channel connections.

#include <gtest/gtest.h>

#include <memory>

#include "plugin/Hushkite.h"
#include "support/AAXTestHost.h"

using iplug::kInput;
using iplug::kOutput;
using testhost::AAXBuffers;
using testhost::RecordingController;

namespace {

struct Created
{
  std::unique_ptr<AAX_CEffectParameters> params{MakeAAXEffectParameters()};
  Hushkite* plug = dynamic_cast<Hushkite*>(params.get());
};

} // namespace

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
  AAX_InitContext context;
  context.sampleRate = 88200.0;
  context.nMainInputs = 1;
  context.nMainOutputs = 1;
  context.controller = &controller;
  ASSERT_EQ(created.params->Initialize(&context), kAAXSuccess);
  EXPECT_EQ(created.plug->GetSampleRate(), 88200.0);
}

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
    const int initial = created.plug->GetBlockSize();

    struct Block
    {
      int frames;
      bool sidechain;
      int blockSizeAfter;
    };
    const Block blocks[] = {{64, true, initial}, {initial + 100, false, initial + 100}, {32, true, initial + 100}};
    for (const Block& block : blocks)
    {
      AAXBuffers buffers(channels, channels, block.frames, block.sidechain);
      const AAX_RenderInfo info = buffers.Info();
      ASSERT_EQ(created.params->RenderAudio(&info), kAAXSuccess);
      EXPECT_EQ(created.plug->GetBlockSize(), block.blockSizeAfter) << channels << " " << block.frames;
      EXPECT_EQ(created.plug->IsChannelConnected(kInput, 2), block.sidechain) << channels << " " << block.frames;
      EXPECT_FALSE(created.plug->IsChannelConnected(kInput, 3));
      EXPECT_EQ(created.plug->IsChannelConnected(kInput, 1), channels == 2);
      EXPECT_EQ(created.plug->IsChannelConnected(kOutput, 1), channels == 2);
    }
  }
}
