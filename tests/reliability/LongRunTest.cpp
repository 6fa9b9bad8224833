// A long run of loud, sibilant-heavy audio at 48 kHz, processed as fast as the machine goes,
// then silence: afterwards the detector and the gain behave as they did after the first minute.
//
// The run lasts a few minutes by default. With HUSHKITE_LONG_RUN set (to 1, or to a number of
// minutes above 1) it lasts an hour, or that many minutes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ReliabilityHelpers.h"

using namespace iplug::vst2;
using namespace reliability;
using testhost::DirectInstance;

namespace {

constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;
constexpr int kFramesPerSecond = 48000;
constexpr int kDefaultMinutes = 4;

int RunMinutes()
{
  const char* setting = std::getenv("HUSHKITE_LONG_RUN");
  if (!setting || !*setting)
    return kDefaultMinutes;
  const int minutes = std::atoi(setting);
  return minutes > 1 ? minutes : 60;
}

// What one instance showed while a probe passed through it, from the start of its speech on
// (before that, the probe's leading silence flushes what the programme left behind).
struct ProbeRecord
{
  std::vector<std::vector<double>> outputs;
  std::vector<float> gainReduction; // per block
  float deepestReduction = 0.0f;
  // At the end of the probe's closing silence.
  float finalGainReduction = -1.0f;
  float finalPeak = -1.0f;
  int32_t finalReductionActive = -1;
  float finalMeanSquare = -1.0f;
  long length = 0; // samples of the probe
};

// The probe: a second of silence (and `extraSilence` samples), two seconds of sibilant speech
// (always the same), three seconds of silence, longer than the meter's peak hold.
ProbeRecord RunProbe(DirectInstance& plug, int extraSilence)
{
  const int silenceBefore = 48128 + extraSilence, speech = 96000, silenceAfter = 144000;
  Buffers buffers(silenceBefore + speech + silenceAfter);
  SibilantProgramme(kRate, 1234).Fill(buffers, silenceBefore, speech);
  HushkiteInspector inspect(plug.plug());
  ProbeRecord record;
  for (int done = 0; done < buffers.Frames();)
  {
    // The speech starts on a block boundary, so that both probes are cut alike.
    const int frames = std::min({kBlock, buffers.Frames() - done, done < silenceBefore ? silenceBefore - done : kBlock});
    double* in[4];
    double* out[2];
    for (int ch = 0; ch < 4; ++ch)
      in[ch] = buffers.inPtrs[ch] + done;
    for (int ch = 0; ch < 2; ++ch)
      out[ch] = buffers.outPtrs[ch] + done;
    plug.ProcessDouble(in, out, frames);
    done += frames;
    if (done <= silenceBefore)
      continue;
    record.gainReduction.push_back(inspect.GainReduction());
    record.deepestReduction = std::max(record.deepestReduction, inspect.GainReduction());
  }
  for (const std::vector<double>& channel : buffers.out)
    record.outputs.emplace_back(channel.begin() + silenceBefore, channel.end());
  record.finalGainReduction = inspect.GainReduction();
  record.finalPeak = inspect.GainReductionPeak();
  record.finalReductionActive = inspect.ReductionActive();
  record.finalMeanSquare = inspect.MeanSquare();
  record.length = buffers.Frames();
  return record;
}

// Loud programme for a number of seconds; returns the mean per-block gain reduction (in the
// meter's unit, dB / 10) and whether every output sample was finite.
struct StretchResult
{
  double meanReduction = 0.0;
  bool finite = true;
};

StretchResult RunProgramme(DirectInstance& plug, SibilantProgramme& programme, int seconds)
{
  Buffers buffers(kBlock);
  HushkiteInspector inspect(plug.plug());
  StretchResult result;
  long blocks = 0;
  for (long second = 0; second < seconds; ++second)
  {
    for (int done = 0; done < kFramesPerSecond; done += kBlock)
    {
      const int frames = std::min(kBlock, kFramesPerSecond - done);
      programme.Fill(buffers, 0, frames);
      plug.ProcessDouble(buffers.inPtrs, buffers.outPtrs, frames);
      for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
          result.finite = result.finite && std::isfinite(buffers.out[static_cast<size_t>(ch)][static_cast<size_t>(i)]);
      result.meanReduction += inspect.GainReduction();
      ++blocks;
    }
  }
  result.meanReduction /= static_cast<double>(blocks);
  return result;
}

// The band-split and release settings that the long run covers, each in its own instance.
struct Setting
{
  const char* name;
  int program;     // factory program to start from
  float xRelease;  // normalised; 0 is "Out"
};

const Setting kSettings[] = {
  {"LWR 24 dB, release out", 0, 0.0f},
  {"linear phase, release 25 ms", 1, 0.5f},
};

} // namespace

TEST(LongRun, DetectorAndGainBehaveAsInTheFirstMinute)
{
  const int minutes = RunMinutes();
  std::printf("long run: %d minutes of audio at 48 kHz\n", minutes);

  for (const Setting& setting : kSettings)
  {
    SCOPED_TRACE(setting.name);
    DirectInstance plug;
    plug.Start(kRate, kBlock);
    ASSERT_TRUE(plug.SetSpeakerArrangement(2, 2));
    plug.SetProgram(setting.program);
    plug.SetParameter(kParamXRelease, setting.xRelease);
    SibilantProgramme programme(kRate, 77);

    const StretchResult firstMinute = RunProgramme(plug, programme, 60);
    const ProbeRecord early = RunProbe(plug, 0);
    ASSERT_TRUE(firstMinute.finite);

    double lastMinuteReduction = 0.0;
    bool finite = true;
    for (int minute = 1; minute < minutes; ++minute)
    {
      const StretchResult stretch = RunProgramme(plug, programme, 60);
      finite = finite && stretch.finite;
      lastMinuteReduction = stretch.meanReduction;
    }
    // The detector re-sums its window once per window length, counted from the reset; the
    // late probe starts at the same place in that cycle as the early one, so that the two
    // meet the same rounding.
    const long window = RMSWindowLength(plug.plug());
    const long earlyStart = 60L * kFramesPerSecond;
    const long lateStart = 60L * kFramesPerSecond * minutes + early.length;
    const ProbeRecord late = RunProbe(plug, static_cast<int>(((earlyStart - lateStart) % window + window) % window));
    EXPECT_TRUE(finite);

    // The loud programme is reduced all along, about as much in the last minute as in the first.
    EXPECT_GT(firstMinute.meanReduction, 0.1); // more than 1 dB on average
    EXPECT_NEAR(lastMinuteReduction, firstMinute.meanReduction, 0.25 * firstMinute.meanReduction);

    // On the probe's sibilance the detector reduces, as it did after the first minute.
    EXPECT_GT(early.deepestReduction, 0.5f); // more than 5 dB
    ASSERT_EQ(late.gainReduction.size(), early.gainReduction.size());
    for (size_t b = 0; b < early.gainReduction.size(); ++b)
      ASSERT_EQ(late.gainReduction[b], early.gainReduction[b]) << "block " << b;
    double peak = 0.0, difference = 0.0;
    for (int ch = 0; ch < 2; ++ch)
    {
      peak = std::max(peak, PeakOf(early.outputs[static_cast<size_t>(ch)]));
      for (size_t i = 0; i < early.outputs[0].size(); ++i)
        difference = std::max(difference, std::fabs(late.outputs[static_cast<size_t>(ch)][i] - early.outputs[static_cast<size_t>(ch)][i]));
    }
    EXPECT_EQ(difference, 0.0);
    std::printf("%s: mean reduction %.3f dB in the first minute, %.3f dB in the last; probe output after %d minutes "
                "differs from the one after the first by at most %.3g (peak %.3g)\n",
                setting.name, 10.0 * firstMinute.meanReduction, 10.0 * lastMinuteReduction, minutes, difference, peak);

    // Silence: the reduction stops and the meters return to 0; the running mean square is back
    // at its resting value, without drift.
    for (const ProbeRecord* record : {&early, &late})
    {
      EXPECT_EQ(record->finalGainReduction, 0.0f);
      EXPECT_EQ(record->finalPeak, 0.0f);
      EXPECT_EQ(record->finalReductionActive, 0);
      EXPECT_EQ(record->finalMeanSquare, 0.1f);
    }
  }
}
