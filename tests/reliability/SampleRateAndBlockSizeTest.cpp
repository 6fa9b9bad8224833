// Sample rates and block sizes that hosts should not send, or send only rarely: each has a
// defined answer, and processing stays stable and finite.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ReliabilityHelpers.h"

using namespace iplug::vst2;
using namespace reliability;
using testhost::DirectInstance;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

} // namespace

// A rate that is no positive finite number leaves the plug-in at the rate it had; any other
// rate, however odd, is taken, and its band's delays are reported: 250 samples below 88.2 kHz,
// 1000 from 176.4 kHz up (500 in between, the earlier rate's).
TEST(SampleRates, EveryRateHasADefinedAnswerAndStaysStable)
{
  constexpr float kEarlierRate = 96000.0f;
  constexpr int kEarlierLatency = 500;
  const struct
  {
    float rate;
    float effectiveRate;
    int latency;
  } cases[] = {
    {0.0f, kEarlierRate, kEarlierLatency},  {-1.0f, kEarlierRate, kEarlierLatency},
    {-48000.0f, kEarlierRate, kEarlierLatency}, {kNaN, kEarlierRate, kEarlierLatency},
    {kInf, kEarlierRate, kEarlierLatency},  {-kInf, kEarlierRate, kEarlierLatency},
    {1.0f, 1.0f, 250},                      {8000.0f, 8000.0f, 250},
    {11025.0f, 11025.0f, 250},              {768000.0f, 768000.0f, 1000},
    {1e7f, 1e7f, 1000},
  };
  constexpr int kFrames = 12000;

  for (const auto& c : cases)
  {
    for (const Crossover& crossover : kCrossovers)
    {
      SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", " << crossover.name);
      DirectInstance plug;
      plug.Start(kEarlierRate, 512);
      // The host pauses, changes the rate and resumes.
      plug.Dispatch(effMainsChanged, 0, 0);
      plug.Dispatch(effSetSampleRate, 0, 0, nullptr, c.rate);
      plug.Dispatch(effMainsChanged, 0, 1);
      SetCrossover(plug, crossover);
      plug.SetParameter(kParamHFLift, 1.0f); // the largest gain the high band can get

      const int latency = c.latency;
      HushkiteInspector inspect(plug.plug());
      ASSERT_EQ(plug.effect()->initialDelay, latency);

      Buffers buffers(kFrames);
      SibilantProgramme(c.effectiveRate, 7).Fill(buffers, 0, kFrames);
      ProcessInBlocks(plug, buffers, 512);
      // Stable filters: the output stays finite and within the largest gain of the paths
      // (HF lift 10 dB, times the small overshoot of the band split).
      double inPeak = 0.0;
      for (int ch = 0; ch < 4; ++ch)
        inPeak = std::max(inPeak, PeakOf(buffers.in[static_cast<size_t>(ch)]));
      for (int ch = 0; ch < 2; ++ch)
      {
        ASSERT_TRUE(AllFinite(buffers.out[static_cast<size_t>(ch)]));
        EXPECT_LE(PeakOf(buffers.out[static_cast<size_t>(ch)]), 6.0 * inPeak);
      }
      EXPECT_TRUE(std::isfinite(inspect.GainReduction()));

      // Bypassed, the plug-in passes its input delayed by exactly the latency it reported.
      plug.SetParameter(kParamBypass, 1.0f);
      SibilantProgramme(c.effectiveRate, 8).Fill(buffers, 0, kFrames);
      ProcessInBlocks(plug, buffers, 512);
      for (size_t ch = 0; ch < 2; ++ch)
      {
        for (int i = latency; i < kFrames; ++i)
        {
          const float delayed = static_cast<float>(buffers.in[ch][static_cast<size_t>(i - latency)]);
          ASSERT_EQ(buffers.out[ch][static_cast<size_t>(i)], static_cast<double>(delayed)) << "channel " << ch << ", sample " << i;
        }
      }
    }
  }
}

// However the host cuts the audio into blocks (one sample, more than the plug-in's scratch
// passes, more than it announced, blocks of no frames in between, after a block size of 0 or
// 8193) the output is the same as in blocks of the announced size, in either precision:
// processing does not depend on how long the blocks are.
TEST(BlockSizes, OutputDoesNotDependOnHowTheAudioIsCut)
{
  const struct
  {
    intptr_t declared;
    std::vector<int> pattern; // block lengths, repeated to the end
  } cases[] = {
    {0, {0, 300, 0, 7}}, // a block size of 0 is ignored
    {1, {1}},
    {1, {64, 0}},        // longer than announced
    {8193, {8193}},
    {8193, {20000, 1}},  // longer than announced and than a scratch pass
    {512, {4096, 1, 0, 3000}},
  };
  constexpr int kFrames = 40000;
  Buffers programme(kFrames);
  SibilantProgramme(48000.0, 3).Fill(programme, 0, kFrames);

  // Runs the programme through a new instance in blocks of the pattern's lengths.
  auto run = [&](intptr_t declared, const std::vector<int>& pattern, bool linearPhase, bool singlePrecision) {
    DirectInstance plug;
    plug.Dispatch(effOpen);
    plug.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    plug.Dispatch(effSetBlockSize, 0, declared);
    plug.Dispatch(effMainsChanged, 0, 1);
    plug.SetParameter(kParamXover, linearPhase ? 1.0f : 0.0f);
    Buffers b = programme;
    std::vector<std::vector<float>> floatIn(4), floatOut(2, std::vector<float>(kFrames, 0.0f));
    for (int ch = 0; ch < 4; ++ch)
      floatIn[static_cast<size_t>(ch)].assign(b.in[static_cast<size_t>(ch)].begin(), b.in[static_cast<size_t>(ch)].end());
    size_t next = 0;
    for (int done = 0; done < kFrames;)
    {
      const int frames = std::min(pattern[next++ % pattern.size()], kFrames - done);
      if (singlePrecision)
      {
        float* in[4];
        float* out[2];
        for (int ch = 0; ch < 4; ++ch)
          in[ch] = floatIn[static_cast<size_t>(ch)].data() + done;
        for (int ch = 0; ch < 2; ++ch)
          out[ch] = floatOut[static_cast<size_t>(ch)].data() + done;
        plug.ProcessFloat(in, out, frames);
      }
      else
      {
        double* in[4];
        double* out[2];
        for (int ch = 0; ch < 4; ++ch)
          in[ch] = b.inPtrs[ch] + done;
        for (int ch = 0; ch < 2; ++ch)
          out[ch] = b.outPtrs[ch] + done;
        plug.ProcessDouble(in, out, frames);
      }
      done += frames;
    }
    if (singlePrecision)
    {
      for (int ch = 0; ch < 2; ++ch)
        b.out[static_cast<size_t>(ch)].assign(floatOut[static_cast<size_t>(ch)].begin(), floatOut[static_cast<size_t>(ch)].end());
    }
    return b.out;
  };

  for (bool linearPhase : {false, true})
  {
    for (bool singlePrecision : {false, true})
    {
      const auto reference = run(512, {512}, linearPhase, singlePrecision);
      ASSERT_TRUE(AllFinite(reference[0]) && AllFinite(reference[1]));
      for (const auto& c : cases)
      {
        SCOPED_TRACE(testing::Message() << "block size " << c.declared << (linearPhase ? ", linear phase" : ", LWR")
                                        << (singlePrecision ? ", single precision" : ", double precision"));
        const auto cut = run(c.declared, c.pattern, linearPhase, singlePrecision);
        ASSERT_EQ(cut[0], reference[0]);
        ASSERT_EQ(cut[1], reference[1]);
      }
    }
  }
}
