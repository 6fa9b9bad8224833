// The framework's audio side: channel configurations, connections and the host buffer path.

#include <gtest/gtest.h>

#include <vector>

#include "iplug/IPlugProcessor.h"

using namespace iplug;

namespace {

Config TestConfig()
{
  Config config{};
  config.nParams = 0;
  config.channelIOStr = "1-1 1.1-1 2-2 2.1-2 2.2-2";
  return config;
}

// Records every block it is given and writes input k + 1000 * k to output k.
class RecordingProcessor : public IPlugProcessor
{
public:
  RecordingProcessor() : IPlugProcessor(TestConfig()) {}
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    blockSizes.push_back(nFrames);
    for (int i = 0; i < nFrames; ++i)
    {
      outputs[0][i] = inputs[0][i] + inputs[2][i];
      outputs[1][i] = inputs[1][i] + inputs[3][i];
    }
  }
  std::vector<int> blockSizes;
};

} // namespace

TEST(ChannelIO, ParsesTheChannelString)
{
  const std::vector<IOConfig> configs = ParseChannelIOStr("1-1 1.1-1 2-2 2.1-2 2.2-2");
  ASSERT_EQ(configs.size(), 5u);
  EXPECT_EQ(configs[1].NBuses(kInput), 2);
  EXPECT_EQ(configs[4].NChannels(kInput), 4);
  EXPECT_EQ(configs[4].NChannels(kOutput), 2);
  EXPECT_TRUE(ParseChannelIOStr("x-1 2 -3 1..1-1").empty());

  RecordingProcessor processor;
  EXPECT_EQ(processor.MaxNChannels(kInput), 4);
  EXPECT_EQ(processor.MaxNChannels(kOutput), 2);
  EXPECT_TRUE(processor.HasSidechainInput());
  EXPECT_TRUE(processor.IsLegalIO(3, 2));
  EXPECT_FALSE(processor.IsLegalIO(3, 1));
}

TEST(ChannelIO, ConnectionFlags)
{
  RecordingProcessor processor;
  for (int c = 0; c < 4; ++c)
    EXPECT_TRUE(processor.IsChannelConnected(kInput, c)) << "every channel connected until the host says otherwise";
  processor.SetChannelConnections(kInput, 2, 2, false);
  EXPECT_TRUE(processor.IsChannelConnected(kInput, 1));
  EXPECT_FALSE(processor.IsChannelConnected(kInput, 2));
  EXPECT_FALSE(processor.IsChannelConnected(kInput, 3));
  EXPECT_FALSE(processor.IsChannelConnected(kInput, 4));
  EXPECT_FALSE(processor.IsChannelConnected(kOutput, -1));
  processor.SetChannelConnections(kOutput, -3, 100, false); // clipped to the layout
  EXPECT_FALSE(processor.IsChannelConnected(kOutput, 1));
}

TEST(HostBuffers, DoubleBuffersGoStraightThrough)
{
  RecordingProcessor processor;
  const int n = 5000;
  std::vector<std::vector<double>> in(4, std::vector<double>(n)), out(2, std::vector<double>(n, -1.0));
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i < n; ++i)
      in[c][i] = c * 10000.0 + i;
  double* ins[4] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
  double* outs[2] = {out[0].data(), out[1].data()};
  processor.ProcessBuffers(ins, 4, outs, 2, n);
  EXPECT_EQ(processor.blockSizes, std::vector<int>({n}));
  EXPECT_EQ(out[0][4999], 0.0 + 4999 + 20000 + 4999);
}

TEST(HostBuffers, MissingBuffersReadSilenceInPasses)
{
  RecordingProcessor processor;
  const int n = 2500;
  std::vector<double> left(n, 1.0), right(n, 2.0), outL(n, -1.0);
  double* ins[2] = {left.data(), right.data()};
  double* outs[2] = {outL.data(), nullptr};
  processor.ProcessBuffers(ins, 2, outs, 2, n);
  EXPECT_EQ(processor.blockSizes, std::vector<int>({1024, 1024, 452}));
  for (double v : outL)
    ASSERT_EQ(v, 1.0);
}

TEST(HostBuffers, SinglePrecisionIsWidenedAndAccumulated)
{
  RecordingProcessor processor;
  const int n = 1500;
  std::vector<float> a(n, 0.25f), b(n, 0.5f), sc(n, 1.0f), outL(n, 10.0f), outR(n, 10.0f);
  float* ins[4] = {a.data(), b.data(), sc.data(), nullptr};
  float* outs[2] = {outL.data(), outR.data()};
  processor.ProcessBuffers(ins, 4, outs, 2, n, false);
  EXPECT_EQ(outL[n - 1], 1.25f);
  EXPECT_EQ(outR[n - 1], 0.5f);
  processor.ProcessBuffers(ins, 4, outs, 2, n, true);
  EXPECT_EQ(outL[0], 2.5f);
  EXPECT_EQ(outR[1499], 1.0f);
}

TEST(HostBuffers, EmptyBlockStillRunsAndTouchesNothing)
{
  RecordingProcessor processor;
  processor.ProcessBuffers(static_cast<double**>(nullptr), 0, static_cast<double**>(nullptr), 0, 0);
  processor.ProcessBuffers(static_cast<float**>(nullptr), 0, static_cast<float**>(nullptr), 0, -7);
  EXPECT_EQ(processor.blockSizes, std::vector<int>({0, 0}));
}
