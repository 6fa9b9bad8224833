// Input samples no audio holds: NaN, infinities, values beyond single precision, and huge
// finite values. Finite input gives finite output; after non-finite input the plug-in is
// sound again by itself within a bounded number of samples once the input is finite.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "ReliabilityHelpers.h"

using namespace iplug::vst2;
using namespace reliability;
using testhost::DirectInstance;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Which inputs the bad samples arrive on.
enum EBadChannels
{
  kBadLeft,
  kBadAllInputs,
  kBadSidechain // the sidechain pair, connected, with EXT SC listening to it
};

const char* ChannelsName(EBadChannels channels)
{
  return channels == kBadLeft ? "left" : (channels == kBadAllInputs ? "all inputs" : "sidechain");
}

struct RunResult
{
  // Samples after the last bad input sample until the output, and the detector's running mean
  // square and envelope, are finite for good; 0 when they never stopped being finite.
  int outputRecovery = 0;
  int detectorRecovery = 0;
  // Output samples that were not finite, over the whole run.
  int nonFiniteOutputs = 0;
  // Largest difference from an instance that got silence instead of the bad samples, over
  // the last stretch of the run, relative to that instance's peak there.
  double settledDifference = 0.0;
  // The recovery bound of the instance's sample-rate band.
  int bound = 0;
};

// Processes the sibilant programme one sample per block, with `badValue` in place of the
// programme on the chosen inputs for `burst` samples, next to a reference instance that gets
// silence there instead.
RunResult RunBurst(float sampleRate, const Crossover& crossover, double badValue, int burst, EBadChannels channels)
{
  DirectInstance plug, reference;
  for (DirectInstance* p : {&plug, &reference})
  {
    p->Start(sampleRate, 512);
    p->SetSpeakerArrangement(4, 2);
    SetCrossover(*p, crossover);
    if (channels == kBadSidechain)
      p->SetParameter(kParamExtSC, 1.0f);
  }
  RunResult result;
  result.bound = RecoveryBound(plug.plug());

  const int before = 2000;
  const int frames = before + burst + result.bound + 3 * RMSWindowLength(plug.plug()) + 2000;
  const int settledFrom = frames - 2000;

  Buffers bad(frames);
  SibilantProgramme(sampleRate, 11).Fill(bad, 0, frames);
  Buffers good = bad;
  const int badChannels[3][4] = {{1, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 1, 1}};
  for (int ch = 0; ch < 4; ++ch)
  {
    if (!badChannels[channels][ch])
      continue;
    for (int i = before; i < before + burst; ++i)
    {
      bad.in[static_cast<size_t>(ch)][static_cast<size_t>(i)] = badValue;
      good.in[static_cast<size_t>(ch)][static_cast<size_t>(i)] = 0.0;
    }
  }
  const int lastBad = before + burst - 1;

  HushkiteInspector inspect(plug.plug());
  for (int i = 0; i < frames; ++i)
  {
    double* in[4];
    double* out[2];
    for (int ch = 0; ch < 4; ++ch)
      in[ch] = bad.inPtrs[ch] + i;
    for (int ch = 0; ch < 2; ++ch)
      out[ch] = bad.outPtrs[ch] + i;
    plug.ProcessDouble(in, out, 1);
    for (int ch = 0; ch < 4; ++ch)
      in[ch] = good.inPtrs[ch] + i;
    for (int ch = 0; ch < 2; ++ch)
      out[ch] = good.outPtrs[ch] + i;
    reference.ProcessDouble(in, out, 1);

    const bool outputFinite =
      std::isfinite(bad.out[0][static_cast<size_t>(i)]) && std::isfinite(bad.out[1][static_cast<size_t>(i)]);
    result.nonFiniteOutputs += outputFinite ? 0 : 1;
    if (i > lastBad)
    {
      if (!outputFinite)
        result.outputRecovery = i - lastBad;
      if (!std::isfinite(inspect.MeanSquare()) || !std::isfinite(inspect.Envelope()))
        result.detectorRecovery = i - lastBad;
    }
  }

  double peak = 0.0, difference = 0.0;
  for (int ch = 0; ch < 2; ++ch)
  {
    for (int i = settledFrom; i < frames; ++i)
    {
      peak = std::max(peak, std::fabs(good.out[static_cast<size_t>(ch)][static_cast<size_t>(i)]));
      difference = std::max(difference, std::fabs(bad.out[static_cast<size_t>(ch)][static_cast<size_t>(i)] -
                                                  good.out[static_cast<size_t>(ch)][static_cast<size_t>(i)]));
    }
  }
  result.settledDifference = peak > 0.0 ? difference / peak : difference;
  return result;
}

} // namespace

// NaN, both infinities, and finite doubles beyond single precision (which the plug-in, computing
// in single precision, receives as infinities) on one input or several, for one sample or for
// longer than the look-ahead and the RMS window, at each sample-rate band and through each
// band split. The measured recovery is printed so that it can be reported.
TEST(NonFiniteInput, RecoversWithinTheBound)
{
  const double badValues[] = {kNaN, kInf, -kInf, 1e300, -3.4e38 * 10.0};
  const int bursts[] = {1, 150, 2500};
  int worstOutput = 0, worstDetector = 0;

  for (float rate : {48000.0f, 96000.0f, 192000.0f})
  {
    int bound = 0;
    int rateWorst = 0;
    for (const Crossover& crossover : kCrossovers)
    {
      for (size_t v = 0; v < std::size(badValues); ++v)
      {
        // Every value meets every burst length and every channel choice across the band splits.
        const int burst = bursts[(v + static_cast<size_t>(&crossover - kCrossovers)) % std::size(bursts)];
        for (EBadChannels channels : {kBadLeft, kBadAllInputs, kBadSidechain})
        {
          SCOPED_TRACE(testing::Message() << "rate " << rate << ", " << crossover.name << ", value " << badValues[v]
                                          << ", burst " << burst << ", " << ChannelsName(channels));
          const RunResult r = RunBurst(rate, crossover, badValues[v], burst, channels);
          bound = r.bound;
          EXPECT_LE(r.outputRecovery, r.bound);
          EXPECT_LE(r.detectorRecovery, r.bound);
          // Sound again: once settled, it processes like an instance that never saw the bad samples.
          EXPECT_LT(r.settledDifference, 1e-4);
          rateWorst = std::max({rateWorst, r.outputRecovery, r.detectorRecovery});
          worstOutput = std::max(worstOutput, r.outputRecovery);
          worstDetector = std::max(worstDetector, r.detectorRecovery);
        }
      }
    }
    std::printf("recovery at %.0f Hz: at most %d samples after the last bad input (bound %d)\n", rate, rateWorst, bound);
  }
  RecordProperty("worst_output_recovery", worstOutput);
  RecordProperty("worst_detector_recovery", worstDetector);
}

// Finite samples far beyond any audio, that single precision still holds with room to spare:
// every output sample stays finite, and once the programme returns the plug-in processes as if
// they had been silence.
TEST(NonFiniteInput, HugeFiniteSamplesGiveFiniteOutput)
{
  for (double huge : {1e6, -1e15, 1e30})
  {
    for (const Crossover& crossover : kCrossovers)
    {
      for (EBadChannels channels : {kBadLeft, kBadAllInputs, kBadSidechain})
      {
        SCOPED_TRACE(testing::Message() << crossover.name << ", value " << huge << ", " << ChannelsName(channels));
        const RunResult r = RunBurst(48000.0f, crossover, huge, 600, channels);
        EXPECT_EQ(r.nonFiniteOutputs, 0);
        EXPECT_LE(r.detectorRecovery, r.bound);
        EXPECT_LT(r.settledDifference, 1e-4);
      }
    }
  }
}

// A split that is not running keeps its history for when it is chosen again. Non-finite input
// that reached it before the switch must not come back out of that history: after a burst the
// host switches the crossover (or the sidechain) away and back, long after the bound, and the
// output stays finite.
TEST(NonFiniteInput, NoBadSamplesComeBackAfterASwitch)
{
  const struct
  {
    const char* name;
    int param;      // the switch that is moved away and back
    float during;   // its value during the burst and after the return
    float away;
  } cases[] = {
    {"linear phase, away to LWR", kParamXover, 1.0f, 0.0f},
    {"LWR, away to linear phase", kParamXover, 0.0f, 1.0f},
    {"LWR 24 dB, away to 12 dB", kParamSlope, 1.0f, 0.0f},
    {"linear phase with EXT SC, away to INT SC", kParamExtSC, 1.0f, 0.0f},
  };
  for (const auto& c : cases)
  {
    for (double badValue : {kNaN, kInf})
    {
      SCOPED_TRACE(testing::Message() << c.name << ", value " << badValue);
      DirectInstance plug;
      plug.Start(48000.0f, 64);
      plug.SetSpeakerArrangement(4, 2);
      if (c.param == kParamExtSC)
        plug.SetParameter(kParamXover, 1.0f);
      plug.SetParameter(c.param, c.during);

      Buffers block(64);
      SibilantProgramme programme(48000.0, 4);
      auto run = [&](int blocks, bool bad) {
        bool finite = true;
        for (int b = 0; b < blocks; ++b)
        {
          programme.Fill(block, 0, 64);
          if (bad)
            for (auto& channel : block.in)
              std::fill(channel.begin() + 10, channel.begin() + 20, badValue);
          plug.ProcessDouble(block.inPtrs, block.outPtrs, 64);
          finite = finite && AllFinite(block.out[0]) && AllFinite(block.out[1]);
        }
        return finite;
      };
      run(50, false);
      run(1, true); // the last block of the burst: the switch follows right after it
      plug.SetParameter(c.param, c.away);
      run(1000, false); // far beyond the bound
      plug.SetParameter(c.param, c.during);
      EXPECT_TRUE(run(100, false));
    }
  }
}
