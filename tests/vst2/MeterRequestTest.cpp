// The meter request through effVendorSpecific: a host reads the latest block's meter values.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/HushkiteMeterRequest.h"
#include "support/VST2TestHost.h"

using namespace iplug::vst2;
using testhost::VST2Instance;

namespace {

constexpr int kFrames = 512;

// Runs one mono block of a sine at `frequency` Hz and amplitude `amplitude`.
void ProcessSine(VST2Instance& plug, double frequency, double amplitude, double sampleRate)
{
  std::vector<double> in(kFrames), out(kFrames), silence(kFrames, 0.0), discard(kFrames);
  for (int i = 0; i < kFrames; ++i)
    in[static_cast<size_t>(i)] = amplitude * std::sin(2.0 * M_PI * frequency * i / sampleRate);
  double* inputs[4] = {in.data(), silence.data(), silence.data(), silence.data()};
  double* outputs[2] = {out.data(), discard.data()};
  plug.ProcessDouble(inputs, outputs, kFrames);
}

intptr_t RequestMeters(VST2Instance& plug, HushkiteMeterReport& report)
{
  return plug.Dispatch(effVendorSpecific, kHushkiteMeterRequest, sizeof(HushkiteMeterReport), &report);
}

} // namespace

TEST(VST2MeterRequest, ReportsEachBlocksReduction)
{
  VST2Instance plug;
  plug.Start(48000.0f, kFrames);
  plug.SetSpeakerArrangement(1, 1);

  // A loud 7 kHz tone lies far above the default threshold of the default 4.5 kHz band: the
  // detector reduces it, down to the 20 dB floor (2.0 in the meter's units).
  for (int block = 0; block < 4; ++block)
    ProcessSine(plug, 7000.0, 0.9, 48000.0);
  HushkiteMeterReport report;
  report.gainReduction = -1.0f;
  ASSERT_EQ(RequestMeters(plug, report), kHushkiteMeterRequestAnswered);
  EXPECT_EQ(report.reductionActive, 1);
  EXPECT_EQ(report.floorReached, 1);
  EXPECT_NEAR(report.gainReduction, 2.0f, 1e-4f);

  // Silence, once the look-ahead window has emptied: no reduction in the latest block.
  for (int block = 0; block < 8; ++block)
    ProcessSine(plug, 7000.0, 0.0, 48000.0);
  ASSERT_EQ(RequestMeters(plug, report), kHushkiteMeterRequestAnswered);
  EXPECT_EQ(report.reductionActive, 0);
  EXPECT_EQ(report.floorReached, 0);
  EXPECT_EQ(report.gainReduction, 0.0f);
}

TEST(VST2MeterRequest, OtherRequestsGetNoAnswer)
{
  VST2Instance plug;
  HushkiteMeterReport report;
  report.gainReduction = 123.0f;
  EXPECT_EQ(plug.Dispatch(effVendorSpecific, kHushkiteMeterRequest + 1, sizeof(report), &report), 0);
  EXPECT_EQ(plug.Dispatch(effVendorSpecific, kHushkiteMeterRequest, sizeof(report) - 4, &report), 0);
  EXPECT_EQ(plug.Dispatch(effVendorSpecific, kHushkiteMeterRequest, sizeof(report), nullptr), 0);
  EXPECT_EQ(report.gainReduction, 123.0f); // untouched by the refused requests
}
