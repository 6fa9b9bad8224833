// What a parameter change does to processing: every parameter reaches it, indices outside the
// parameters reach nothing, and a new frequency or slope reaches the band split when it should,
// the filters keeping their history. What each value means for the detector, the gain and the
// outputs is checked in DetectorTest.cpp and OutputTest.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "dsp/FIRFilter4.h"
#include "dsp/HighpassFilter2.h"
#include "plugin/HushkiteHarness.h"

namespace {

constexpr double kRate = 48000.0;
constexpr size_t kM = 30; // the FIR half length and input delay at 48 kHz

// A programme that every parameter has something to do with: a low tone under sibilance that
// swells past the threshold and falls back, different in the two channels and, on the
// sidechain pair, different again.
std::vector<std::vector<double>> Programme(size_t n)
{
  std::vector<std::vector<double>> in(4);
  for (size_t c = 0; c < 4; ++c)
  {
    in[c] = BandNoise(n, 4000, 12000, kRate, c < 2 ? 0.6 : 0.3, 20 + static_cast<unsigned>(c));
    const std::vector<double> tone = Sine(n, 150.0 * static_cast<double>(c + 1), kRate, 0.3);
    for (size_t i = 0; i < n; ++i)
    {
      const double swell = std::fabs(std::sin(kTwoPi * 2.5 * static_cast<double>(i) / kRate));
      in[c][i] = tone[i] + swell * in[c][i];
    }
  }
  return in;
}

// Runs the programme in blocks of 256 frames; counts the blocks whose gain reached the floor.
std::vector<std::vector<double>> RunProgramme(HushkiteHarness& harness, const std::vector<std::vector<double>>& in,
                                              int* blocksAtTheFloor = nullptr)
{
  const size_t block = 256;
  std::vector<std::vector<double>> out(2);
  for (size_t done = 0; done < in[0].size(); done += block)
  {
    const auto partOut = harness.ProcessSlice(in, done, std::min(block, in[0].size() - done));
    for (size_t c = 0; c < 2; ++c)
      out[c].insert(out[c].end(), partOut[c].begin(), partOut[c].end());
    if (blocksAtTheFloor)
      *blocksAtTheFloor += harness.inspect.FloorReached();
  }
  return out;
}

// The first sample at which two runs differ, or -1.
long FirstDifference(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b)
{
  for (size_t i = 0; i < a[0].size(); ++i)
    for (size_t c = 0; c < 2; ++c)
      if (a[c][i] != b[c][i])
        return static_cast<long>(i);
  return -1;
}

std::string NameOf(Hushkite& plug, int paramIdx)
{
  return plug.GetParam(paramIdx)->GetName();
}

} // namespace

// Each parameter, moved to the far end of its range from its default, changes what comes out;
// moved there and back before processing, it leaves the output exactly as the default gives it.
TEST(HushkiteParamChange, EveryParameterChangesProcessingAndMovingItBackUndoesThat)
{
  const auto in = Programme(12000);
  HushkiteHarness reference(kRate, Layout::kStereoStereoSC);
  int blocksAtTheFloor = 0;
  const auto expected = RunProgramme(reference, in, &blocksAtTheFloor);
  ASSERT_GT(blocksAtTheFloor, 0) << "the programme must reach every part of the gain";

  for (int paramIdx = 0; paramIdx < kParamCount; ++paramIdx)
  {
    HushkiteHarness moved(kRate, Layout::kStereoStereoSC), movedBack(kRate, Layout::kStereoStereoSC);
    const iplug::IParam& param = *moved.plug->GetParam(paramIdx);
    const double other = param.GetDefault() == param.GetMax() ? param.GetMin() : param.GetMax();
    SCOPED_TRACE(NameOf(*moved.plug, paramIdx) + " at " + std::to_string(other));
    moved.Set(paramIdx, other);
    EXPECT_NE(FirstDifference(RunProgramme(moved, in), expected), -1);
    movedBack.Set(paramIdx, other);
    movedBack.Set(paramIdx, param.GetDefault());
    EXPECT_EQ(FirstDifference(RunProgramme(movedBack, in), expected), -1);
  }
}

// Indices outside the parameters change nothing, not even what comes later.
TEST(HushkiteParamChange, IndicesOutsideTheParametersChangeNothing)
{
  const auto in = Programme(8000);
  const std::vector<std::vector<double>> first(in.begin(), in.end()), later(in.rbegin(), in.rend());
  HushkiteHarness plain(kRate, Layout::kStereoStereoSC), poked(kRate, Layout::kStereoStereoSC);
  RunProgramme(plain, first);
  RunProgramme(poked, first);
  for (int paramIdx : {-1, static_cast<int>(kParamCount), 1000})
    poked.plug->OnParamChange(paramIdx);
  EXPECT_EQ(FirstDifference(RunProgramme(poked, later), RunProgramme(plain, later)), -1);
}

// A new frequency or slope reaches the IIR split at the start of the next block, and the
// filters go on from their history. Heard through Cue with EXT SC: the sidechain band, which
// is the input delayed by M through the sidechain's high-pass stages, two at 24 dB/oct (Q
// 0.7071) and one at 12 dB/oct (Q 0.5), held here against the same stages run outside.
TEST(HushkiteParamChange, FrequencyAndSlopeReachTheIIRSplitAtTheNextBlock)
{
  const struct
  {
    size_t block; // the change comes before this block of 512
    int param;
    double value;
  } changes[] = {{2, kParamFreq, 3000.0}, {4, kParamSlope, 0.0}, {5, kParamFreq, 7000.0}, {7, kParamSlope, 1.0}};
  const size_t blocks = 9;
  const size_t block = 512;
  const auto in = Programme(blocks * block);

  HushkiteHarness harness(kRate);
  harness.Set(kParamExtSC, 1);
  harness.Set(kParamCue, 1);
  HighpassFilter2 stage1{}, stage2{};
  float freq = 4500.0f;
  bool slope24 = true;
  auto design = [&](void (HighpassFilter2::*designer)(float, float, float)) {
    const float q = slope24 ? 0.7071f : 0.5f;
    (stage1.*designer)(static_cast<float>(kRate), q, freq);
    (stage2.*designer)(static_cast<float>(kRate), q, freq);
  };
  design(&HighpassFilter2::ResetFilter);

  for (size_t b = 0; b < blocks; ++b)
  {
    for (const auto& change : changes)
    {
      if (change.block != b)
        continue;
      harness.Set(change.param, change.value);
      if (change.param == kParamFreq)
        freq = static_cast<float>(change.value);
      else
        slope24 = change.value != 0.0;
      design(&HighpassFilter2::SetFilter);
    }
    SCOPED_TRACE(testing::Message() << "block " << b << ", " << freq << " Hz, " << (slope24 ? 24 : 12) << " dB/oct");
    const auto out = harness.ProcessSlice(in, static_cast<size_t>(b * block), block);
    for (size_t k = 0; k < block; ++k)
    {
      const size_t i = b * block + k;
      const float dryL = i < kM ? 0.0f : static_cast<float>(in[0][i - kM]);
      const float dryR = i < kM ? 0.0f : static_cast<float>(in[1][i - kM]);
      float bandL, bandR;
      stage1.Process2(dryL, dryR, bandL, bandR);
      if (slope24)
        stage2.Process2(bandL, bandR, bandL, bandR);
      ASSERT_EQ(out[0][k], bandL) << "sample " << i;
      ASSERT_EQ(out[1][k], bandR) << "sample " << i;
    }
  }
}

// The linear-phase split keeps its taps through the block in which the frequency changes and
// takes the new ones after it: at the end of the next block, or of a block of no frames.
// Heard through Cue: the main input through the FIR high-pass, held against the same FIR run
// outside.
TEST(HushkiteParamChange, TheLinearPhaseSplitTakesANewFrequencyAfterTheNextBlock)
{
  const size_t blocks = 6;
  const size_t block = 512;
  const auto in = Programme(blocks * block);
  HushkiteHarness harness(kRate);
  harness.Set(kParamXover, 1);
  harness.Set(kParamCue, 1);
  FIRFilter4 fir;
  fir.SetUpFilter(kM, 4500.0f, static_cast<float>(kRate));

  for (size_t b = 0; b < blocks; ++b)
  {
    float redesignAfter = 0.0f; // the frequency the FIR takes after this block, if any
    if (b == 2)
    {
      harness.Set(kParamFreq, 3000.0);
      redesignAfter = 3000.0f;
    }
    if (b == 4)
    {
      harness.Set(kParamFreq, 6500.0);
      harness.ProcessEmpty();
      fir.SetFilterFreq(6500.0f);
    }
    SCOPED_TRACE(testing::Message() << "block " << b);
    const auto out = harness.ProcessSlice(in, static_cast<size_t>(b * block), block);
    for (size_t k = 0; k < block; ++k)
    {
      const size_t i = b * block + k;
      float highL, highR;
      fir.Process2(static_cast<float>(in[0][i]), static_cast<float>(in[1][i]), highL, highR);
      ASSERT_EQ(out[0][k], highL) << "sample " << i;
      ASSERT_EQ(out[1][k], highR) << "sample " << i;
    }
    if (redesignAfter != 0.0f)
      fir.SetFilterFreq(redesignAfter);
  }
}

TEST(HushkiteParamChange, CrossoverFlagsTheFIREvenWhenUnchanged)
{
  HushkiteHarness harness;
  harness.Process({Sine(100, 1000, 48000, 0.1)});
  ASSERT_FALSE(harness.inspect.FIRNeedsRedesign());
  harness.Set(kParamXover, 0); // already "LWR"
  EXPECT_TRUE(harness.inspect.FIRNeedsRedesign());
}
