// The framework's audio side: channel configurations, connections and the host buffer path.

#include <gtest/gtest.h>

#include <ostream>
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

// One call of ProcessBlock: its length, and where it lies within the host's block.
struct Call
{
  int frames;
  bool startsBlock;
  bool endsBlock;
  bool operator==(const Call& other) const
  {
    return frames == other.frames && startsBlock == other.startsBlock && endsBlock == other.endsBlock;
  }
};

std::ostream& operator<<(std::ostream& os, const Call& call)
{
  return os << "{" << call.frames << (call.startsBlock ? " starts" : "") << (call.endsBlock ? " ends" : "") << "}";
}

// Records every block it is given and writes input c + input c + 2 to output c, in double
// precision only: single-precision blocks take the framework's default path.
class RecordingProcessor : public IPlugProcessor
{
public:
  RecordingProcessor() : IPlugProcessor(TestConfig()) {}
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    calls.push_back({nFrames, GetBlockPass().startsBlock, GetBlockPass().endsBlock});
    for (int i = 0; i < nFrames; ++i)
    {
      outputs[0][i] = inputs[0][i] + inputs[2][i];
      outputs[1][i] = inputs[1][i] + inputs[3][i];
    }
  }
  using IPlugProcessor::ProcessBlock;
  std::vector<Call> calls;
};

// The same in single precision as well: records the output pointers it is given.
class SinglePrecisionProcessor : public RecordingProcessor
{
public:
  void ProcessBlock(float** inputs, float** outputs, int nFrames) override
  {
    calls.push_back({nFrames, GetBlockPass().startsBlock, GetBlockPass().endsBlock});
    outputPointers.push_back(outputs[0]);
    for (int i = 0; i < nFrames; ++i)
    {
      outputs[0][i] = inputs[0][i] + inputs[2][i];
      outputs[1][i] = inputs[1][i] + inputs[3][i];
    }
  }
  using RecordingProcessor::ProcessBlock;
  std::vector<float*> outputPointers;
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
  EXPECT_EQ(processor.calls, std::vector<Call>({{n, true, true}}));
  EXPECT_EQ(out[0][4999], 0.0 + 4999 + 20000 + 4999);
}

TEST(HostBuffers, MissingBuffersReadSilenceInPassesOfOneBlock)
{
  // Scratch for the announced block size, no less than the minimum and no more than the
  // maximum: a longer block that needs it comes in passes, the first starting the block and
  // the last ending it.
  const struct
  {
    int announced;
    int scratchFrames;
    std::vector<Call> calls;
  } cases[] = {
    {0, IPlugProcessor::kMinScratchFrames, {{1024, true, false}, {1024, false, false}, {452, false, true}}},
    {1, IPlugProcessor::kMinScratchFrames, {{1024, true, false}, {1024, false, false}, {452, false, true}}},
    {2000, 2000, {{2000, true, false}, {500, false, true}}},
    {2500, 2500, {{2500, true, true}}},
    {1 << 30, IPlugProcessor::kMaxScratchFrames, {{2500, true, true}}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "announced " << c.announced);
    RecordingProcessor processor;
    if (c.announced > 0)
      processor.SizeScratch(c.announced);
    EXPECT_EQ(processor.GetScratchFrames(), c.scratchFrames);
    const int n = 2500;
    std::vector<double> left(n, 1.0), right(n, 2.0), outL(n, -1.0);
    double* ins[2] = {left.data(), right.data()};
    double* outs[2] = {outL.data(), nullptr};
    processor.ProcessBuffers(ins, 2, outs, 2, n);
    EXPECT_EQ(processor.calls, c.calls);
    for (double v : outL)
      ASSERT_EQ(v, 1.0);
  }
}

TEST(HostBuffers, SinglePrecisionIsWidenedAndAccumulated)
{
  // A processor that computes only in double precision: the block is widened in pieces of the
  // scratch's length, all of one block.
  RecordingProcessor processor;
  const int n = 1500;
  std::vector<float> a(n, 0.25f), b(n, 0.5f), sc(n, 1.0f), sc2(n, 2.0f), outL(n, 10.0f), outR(n, 10.0f);
  float* ins[4] = {a.data(), b.data(), sc.data(), sc2.data()};
  float* outs[2] = {outL.data(), outR.data()};
  processor.ProcessBuffers(ins, 4, outs, 2, n, false);
  EXPECT_EQ(processor.calls, std::vector<Call>({{1024, true, false}, {476, false, true}}));
  EXPECT_EQ(outL[n - 1], 1.25f);
  EXPECT_EQ(outR[n - 1], 2.5f);
  ins[3] = nullptr;
  processor.calls.clear();
  processor.ProcessBuffers(ins, 4, outs, 2, n, true);
  EXPECT_EQ(processor.calls, std::vector<Call>({{1024, true, false}, {476, false, true}}));
  EXPECT_EQ(outL[0], 2.5f);
  EXPECT_EQ(outR[1499], 3.0f);
}

TEST(HostBuffers, SinglePrecisionProcessorGetsTheHostsBuffers)
{
  // With every buffer given, a block of any length is one call on the host's own buffers; only
  // an accumulating call or a missing buffer goes through the scratch, in passes.
  SinglePrecisionProcessor processor;
  processor.SizeScratch(2048);
  const int n = 5000;
  std::vector<float> a(n, 0.25f), b(n, 0.5f), sc(n, 1.0f), sc2(n, 2.0f), outL(n, 10.0f), outR(n, 10.0f);
  float* ins[4] = {a.data(), b.data(), sc.data(), sc2.data()};
  float* outs[2] = {outL.data(), outR.data()};
  processor.ProcessBuffers(ins, 4, outs, 2, n, false);
  EXPECT_EQ(processor.calls, std::vector<Call>({{n, true, true}}));
  EXPECT_EQ(processor.outputPointers, std::vector<float*>({outL.data()}));
  EXPECT_EQ(outR[n - 1], 2.5f);

  processor.calls.clear();
  processor.outputPointers.clear();
  processor.ProcessBuffers(ins, 4, outs, 2, n, true);
  EXPECT_EQ(processor.calls, std::vector<Call>({{2048, true, false}, {2048, false, false}, {904, false, true}}))
    << "passes of the scratch sized from the announced block size";
  EXPECT_NE(processor.outputPointers[0], outL.data());
  EXPECT_EQ(outL[0], 2.5f);
  EXPECT_EQ(outR[n - 1], 5.0f);
}

TEST(HostBuffers, EmptyBlockStillRunsAndTouchesNothing)
{
  RecordingProcessor processor;
  processor.ProcessBuffers(static_cast<double**>(nullptr), 0, static_cast<double**>(nullptr), 0, 0);
  processor.ProcessBuffers(static_cast<float**>(nullptr), 0, static_cast<float**>(nullptr), 0, -7);
  EXPECT_EQ(processor.calls, std::vector<Call>({{0, true, true}, {0, true, true}}));
}
