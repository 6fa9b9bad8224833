// The latency a host reads from the record, and when the plug-in asks it to read again.

#include <gtest/gtest.h>

#include <limits>

#include "support/VST2TestHost.h"

using namespace iplug::vst2;
using testhost::VST2Instance;

TEST(VST2Latency, ReportedOncePerChange)
{
  VST2Instance plug;
  // Opened without Start, so each step sets the rate and block size itself before switching on.
  plug.Dispatch(effOpen);
  const struct
  {
    float sampleRate;
    int latency;
    int reports; // IOChanged calls so far
  } steps[] = {{44100.0f, 250, 1}, {48000.0f, 250, 1}, {96000.0f, 500, 2},
               {88200.0f, 500, 2}, {192000.0f, 1000, 3}, {44100.0f, 250, 4}};
  for (const auto& step : steps)
  {
    plug.Dispatch(effSetSampleRate, 0, 0, nullptr, step.sampleRate);
    plug.Dispatch(effSetBlockSize, 0, 256);
    plug.Dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(plug.effect()->initialDelay, step.latency) << step.sampleRate;
    EXPECT_EQ(plug.CountCalls(audioMasterIOChanged), step.reports) << step.sampleRate;
    // Switched off before the next step's rate change.
    plug.Dispatch(effMainsChanged, 0, 0);
  }
}

TEST(VST2Latency, BadSampleRatesAreIgnored)
{
  VST2Instance plug;
  plug.Start(48000.0f, 512);
  // Zero, negative and non-finite rates leave the 48 kHz latency of 250 in place.
  for (float rate : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
  {
    plug.Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    EXPECT_EQ(plug.effect()->initialDelay, 250);
  }
}
