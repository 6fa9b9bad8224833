// Single precision against double precision, called as hosts call the plug-in: a float block
// gives the double-precision samples rounded to float, and the same meters, whatever its
// length (announced, or longer), the parameter changes between blocks, the channels the host
// leaves out and whether the host accumulates. The double-precision reference gets every
// buffer, so each of its blocks is one call; the float blocks that leave channels out or
// accumulate go through the framework's scratch, in passes when they are longer than it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "ReliabilityHelpers.h"
#include "plugin/HushkiteMeterRequest.h"

using namespace iplug::vst2;
using namespace reliability;
using testhost::DirectInstance;

namespace {

constexpr float kRate = 48000.0f;

uint32_t Bits(float v)
{
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

HushkiteMeterReport RequestMeters(DirectInstance& plug)
{
  HushkiteMeterReport report;
  EXPECT_EQ(plug.Dispatch(effVendorSpecific, kHushkiteMeterRequest, sizeof(report), &report),
            kHushkiteMeterRequestAnswered);
  return report;
}

// The single-precision calls of a VST2 host.
enum class FloatCall
{
  kReplacing,   // processReplacing
  kAccumulating // process: the result is added to the output buffers
};

// The programme in single precision, and the same samples widened to double.
struct Programme
{
  explicit Programme(int frames, uint32_t seed) : doubles(frames), floats(4, std::vector<float>(static_cast<size_t>(frames)))
  {
    SibilantProgramme(kRate, seed).Fill(doubles, 0, frames);
    for (size_t c = 0; c < 4; ++c)
      for (size_t i = 0; i < doubles.in[c].size(); ++i)
      {
        floats[c][i] = static_cast<float>(doubles.in[c][i]);
        doubles.in[c][i] = static_cast<double>(floats[c][i]);
      }
  }
  Buffers doubles;
  std::vector<std::vector<float>> floats;
};

// Two instances driven alike, one in double precision with every buffer given, the other in
// single precision as the case says.
class PrecisionPair
{
public:
  PrecisionPair(int announced, int nIn, int nOut)
  {
    for (DirectInstance* plug : {&reference, &subject})
    {
      plug->Start(kRate, announced);
      EXPECT_TRUE(plug->SetSpeakerArrangement(nIn, nOut));
    }
  }

  void SetParameter(int idx, float value)
  {
    reference.SetParameter(idx, value);
    subject.SetParameter(idx, value);
  }

  // Frames [begin, begin + frames) of the programme as one block in each instance. Channels
  // in the masks (bit c for channel c) are passed as null to the single-precision instance,
  // and as silence or a buffer nobody reads to the reference. Compares what the block wrote
  // and the meters after it.
  ::testing::AssertionResult Block(Programme& programme, int begin, int frames, unsigned missingIn, unsigned missingOut,
                                   FloatCall call)
  {
    const size_t n = static_cast<size_t>(frames);
    std::vector<std::vector<double>> referenceOut(2, std::vector<double>(n, 0.0));
    std::vector<double> silence(n, 0.0);
    double* refIn[4];
    float* subjectIn[4];
    for (int c = 0; c < 4; ++c)
    {
      const bool missing = (missingIn >> c) & 1;
      refIn[c] = missing ? silence.data() : programme.doubles.inPtrs[c] + begin;
      subjectIn[c] = missing ? nullptr : programme.floats[static_cast<size_t>(c)].data() + begin;
    }
    // What an accumulating host's buffers held before the call: some other signal.
    std::vector<std::vector<float>> before(2, std::vector<float>(n, 0.0f));
    if (call == FloatCall::kAccumulating)
      for (size_t i = 0; i < n; ++i)
      {
        before[0][i] = 0.5f * programme.floats[1][static_cast<size_t>(begin) + i];
        before[1][i] = -0.25f * programme.floats[0][static_cast<size_t>(begin) + i];
      }
    std::vector<std::vector<float>> subjectOut = before;
    double* refOut[2];
    float* subjectOutPtrs[2];
    for (int c = 0; c < 2; ++c)
    {
      refOut[c] = referenceOut[static_cast<size_t>(c)].data();
      subjectOutPtrs[c] = (missingOut >> c) & 1 ? nullptr : subjectOut[static_cast<size_t>(c)].data();
    }

    reference.ProcessDouble(refIn, refOut, frames);
    if (call == FloatCall::kAccumulating)
      subject.ProcessAccumulating(subjectIn, subjectOutPtrs, frames);
    else
      subject.ProcessFloat(subjectIn, subjectOutPtrs, frames);

    for (size_t c = 0; c < 2; ++c)
    {
      if (!subjectOutPtrs[c])
        continue;
      for (size_t i = 0; i < n; ++i)
      {
        const float rounded = static_cast<float>(referenceOut[c][i]);
        const float expected = call == FloatCall::kAccumulating ? before[c][i] + rounded : rounded;
        if (Bits(subjectOut[c][i]) != Bits(expected))
          return ::testing::AssertionFailure() << "output " << c << ", frame " << i << " of the block: "
                                               << subjectOut[c][i] << " instead of " << expected;
      }
    }

    const HushkiteMeterReport r = RequestMeters(reference);
    const HushkiteMeterReport s = RequestMeters(subject);
    HushkiteInspector ri(reference.plug()), si(subject.plug());
    if (Bits(r.gainReduction) != Bits(s.gainReduction) || r.reductionActive != s.reductionActive ||
        r.floorReached != s.floorReached)
      return ::testing::AssertionFailure() << "meter request: " << s.gainReduction << " " << s.reductionActive << " "
                                           << s.floorReached << " instead of " << r.gainReduction << " "
                                           << r.reductionActive << " " << r.floorReached;
    if (Bits(ri.GainReductionPeak()) != Bits(si.GainReductionPeak()) || Bits(ri.PeakHoldCount()) != Bits(si.PeakHoldCount()))
      return ::testing::AssertionFailure() << "peak hold: " << si.GainReductionPeak() << " for " << si.PeakHoldCount()
                                           << " instead of " << ri.GainReductionPeak() << " for " << ri.PeakHoldCount();
    if (Bits(ri.MeanSquare()) != Bits(si.MeanSquare()) || Bits(ri.Envelope()) != Bits(si.Envelope()))
      return ::testing::AssertionFailure() << "detector state differs";
    reducingBlocks += r.reductionActive;
    return ::testing::AssertionSuccess();
  }

  DirectInstance reference;
  DirectInstance subject;
  int reducingBlocks = 0;
};

} // namespace

TEST(Precision, SinglePrecisionIsTheDoublePrecisionResultRoundedToFloat)
{
  constexpr unsigned kNone = 0;
  constexpr unsigned kSidechain = 0b1100; // inputs 2 and 3
  constexpr unsigned kRight = 0b0010;     // channel 1
  constexpr unsigned kMonoInputs = 0b1110;
  const struct
  {
    const char* name;
    int announced;           // the block size the host announces
    std::vector<int> blocks; // block lengths, repeated to the end of the programme
    int nIn, nOut;           // the speaker arrangement
    unsigned missingIn;      // channels passed as null to the single-precision instance
    unsigned missingOut;
    FloatCall call;
    bool linearPhase;
    int changeEvery;         // a new Freq before every n-th block (0: none)
    bool switchCrossover;    // and the crossover kind switched with every other change
  } cases[] = {
    {"blocks of the announced size", 512, {512}, 4, 2, kNone, kNone, FloatCall::kReplacing, false, 3, false},
    {"single frames and short blocks", 64, {1, 7, 64, 2}, 2, 2, kNone, kNone, FloatCall::kReplacing, true, 5, true},
    {"longer than announced", 512, {8192, 1, 4096, 700}, 4, 2, kNone, kNone, FloatCall::kReplacing, true, 1, false},
    {"announced 1, longer", 1, {64, 1, 2000}, 2, 2, kSidechain, kNone, FloatCall::kReplacing, false, 2, true},
    {"sidechain left out, longer than announced", 512, {3000, 8192, 1025}, 4, 2, kSidechain, kNone,
     FloatCall::kReplacing, true, 1, false},
    {"connected sidechain channel left out", 8192, {8192, 5000}, 4, 2, 0b1000, kNone, FloatCall::kReplacing, true, 1,
     true},
    {"mono, right channels left out", 1024, {1024, 4096, 8192}, 1, 1, kMonoInputs, kRight, FloatCall::kReplacing,
     false, 2, false},
    {"accumulating", 512, {512, 2048, 8192, 100}, 2, 2, kNone, kNone, FloatCall::kAccumulating, true, 1, false},
    {"accumulating, mono, left out", 8192, {8192, 3, 5000}, 1, 1, kMonoInputs, kRight, FloatCall::kAccumulating,
     false, 0, false},
    {"accumulating, the right output left out", 2048, {4096, 333}, 4, 2, kNone, kRight, FloatCall::kAccumulating, true,
     1, true},
  };
  constexpr int kFrames = 60000;
  Programme programme(kFrames, 21);

  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    PrecisionPair pair(c.announced, c.nIn, c.nOut);
    pair.SetParameter(kParamXover, c.linearPhase ? 1.0f : 0.0f);
    pair.SetParameter(kParamXRelease, 0.3f);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int block = 0, changes = 0;
    for (int done = 0; done < kFrames; ++block)
    {
      if (c.changeEvery > 0 && block % c.changeEvery == 0)
      {
        pair.SetParameter(kParamFreq, unit(rng));
        if (c.switchCrossover && ++changes % 2 == 0)
          pair.SetParameter(kParamXover, (changes / 2) % 2 == 0 ? 1.0f : 0.0f);
      }
      const int frames = std::min(c.blocks[static_cast<size_t>(block) % c.blocks.size()], kFrames - done);
      ASSERT_TRUE(pair.Block(programme, done, frames, c.missingIn, c.missingOut, c.call)) << "block " << block;
      done += frames;
    }
    EXPECT_GT(pair.reducingBlocks, 0) << "the programme made the detector reduce";
  }
}

// A long block whose sibilance lies in its first part: its meters show the reduction of that
// part, in single precision as in double, however the block reaches the plug-in.
TEST(Precision, MetersOfALongBlockCoverTheWholeBlock)
{
  constexpr int kBlock = 4096;
  constexpr int kLoud = 1024;
  Programme programme(kBlock, 3);
  // A loud 7 kHz tone over the first 1024 frames, silence after it.
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i < kBlock; ++i)
    {
      const float v = i < kLoud ? static_cast<float>(0.9 * std::sin(2.0 * M_PI * 7000.0 * i / kRate)) : 0.0f;
      programme.floats[static_cast<size_t>(c)][static_cast<size_t>(i)] = v;
      programme.doubles.in[static_cast<size_t>(c)][static_cast<size_t>(i)] = v;
    }
  const struct
  {
    const char* name;
    int nIn, nOut;
    unsigned missingIn, missingOut;
    FloatCall call;
  } cases[] = {
    {"every buffer given", 2, 2, 0, 0, FloatCall::kReplacing},
    {"sidechain left out", 4, 2, 0b1100, 0, FloatCall::kReplacing},
    {"mono, right channels left out", 1, 1, 0b1110, 0b10, FloatCall::kReplacing},
    {"accumulating", 2, 2, 0, 0, FloatCall::kAccumulating},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    PrecisionPair pair(512, c.nIn, c.nOut);
    ASSERT_TRUE(pair.Block(programme, 0, kBlock, c.missingIn, c.missingOut, c.call));
    const HushkiteMeterReport report = RequestMeters(pair.subject);
    EXPECT_EQ(report.reductionActive, 1);
    EXPECT_EQ(report.floorReached, 1);
    EXPECT_NEAR(report.gainReduction, 2.0f, 1e-4f) << "the 20 dB of the loud part";
  }
}
