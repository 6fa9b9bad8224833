// The channel layout a host declares decides the processing path.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/HushkiteMeterRequest.h"
#include "support/VST2TestHost.h"

using namespace iplug::vst2;
using testhost::VST2Instance;

namespace {

constexpr int kFrames = 4096;

struct Buffers
{
  std::vector<std::vector<double>> in = std::vector<std::vector<double>>(4, std::vector<double>(kFrames, 0.0));
  std::vector<std::vector<double>> out = std::vector<std::vector<double>>(2, std::vector<double>(kFrames, 5.0));
  double* ins[4];
  double* outs[2];
  Buffers()
  {
    for (int c = 0; c < 4; ++c)
      ins[c] = in[c].data();
    for (int c = 0; c < 2; ++c)
      outs[c] = out[c].data();
  }
};

std::vector<double> Tone(double freq, double amplitude)
{
  std::vector<double> x(kFrames);
  for (int i = 0; i < kFrames; ++i)
    x[i] = amplitude * std::sin(6.283185307179586 * freq * i / 48000.0);
  return x;
}

} // namespace

TEST(VST2Connections, MonoOutputTakesTheMonoPath)
{
  // Declared by speaker arrangement, or by reporting output 1 unconnected.
  for (bool byArrangement : {true, false})
  {
    VST2Instance plug;
    plug.Start(48000.0f, kFrames);
    if (byArrangement)
      plug.SetSpeakerArrangement(1, 1);
    else
      plug.Dispatch(effConnectOutput, 1, 0);
    Buffers b;
    b.in[0] = Tone(200, 0.5);
    b.ins[0] = b.in[0].data();
    plug.ProcessDouble(b.ins, b.outs, kFrames);
    for (double v : b.out[1])
      ASSERT_EQ(v, 5.0) << "output 1 is never written in mono";
    EXPECT_NE(b.out[0][kFrames - 1], 5.0);
  }
}

TEST(VST2Connections, SidechainOnlyWhenTheHostProvidesIt)
{
  // EXT SC on, a silent main input and a loud high-frequency sidechain: reduction shows in
  // the meter-driven Delta output only when inputs 2 and 3 are connected.
  const struct
  {
    const char* what;
    int nIn; // 0: the host says nothing about its layout
    bool reduces;
  } cases[] = {{"no layout declared: every channel connected", 0, true},
               {"2-2: no sidechain", 2, false},
               {"4-2: stereo sidechain", 4, true}};
  for (const auto& c : cases)
  {
    VST2Instance plug;
    plug.Start(48000.0f, kFrames);
    if (c.nIn)
      plug.SetSpeakerArrangement(c.nIn, 2);
    ASSERT_TRUE(plug.SetParameterText(9, "EXT SC"));
    ASSERT_TRUE(plug.SetParameterText(2, "-30"));
    ASSERT_TRUE(plug.SetParameterText(7, "Delta"));
    ASSERT_TRUE(plug.SetParameterText(12, "Full Band"));
    Buffers b;
    b.in[0] = Tone(300, 0.5);
    b.in[1] = Tone(300, 0.5);
    b.in[2] = Tone(9000, 0.8);
    b.in[3] = Tone(9000, 0.8);
    for (int c2 = 0; c2 < 4; ++c2)
      b.ins[c2] = b.in[c2].data();
    plug.ProcessDouble(b.ins, b.outs, kFrames);
    double energy = 0.0;
    for (int i = 1000; i < kFrames; ++i)
      energy += b.out[0][i] * b.out[0][i];
    EXPECT_EQ(energy > 1.0, c.reduces) << c.what;
  }
}

TEST(VST2Connections, EachDeclaredBusHasItsOwnPins)
{
  // Pins 0 and 1 are the main pair, pins 2 and 3 the sidechain, whatever the layout: a mono
  // input with a mono sidechain ("1.1-1", two channels in) uses pins 0 and 2.
  const struct
  {
    int nIn, nOut;
    bool pinConnected[4];
  } cases[] = {{1, 1, {true, false, false, false}}, {2, 1, {true, false, true, false}},
               {2, 2, {true, true, false, false}},  {3, 2, {true, true, true, false}},
               {4, 2, {true, true, true, true}}};
  for (const auto& c : cases)
  {
    // EXT SC with a loud tone on one sidechain pin at a time: only a connected sidechain pin
    // reaches the detector.
    for (int pin = 2; pin < 4; ++pin)
    {
      VST2Instance plug;
      plug.Start(48000.0f, kFrames);
      plug.SetSpeakerArrangement(c.nIn, c.nOut);
      ASSERT_TRUE(plug.SetParameterText(9, "EXT SC"));
      ASSERT_TRUE(plug.SetParameterText(2, "-30"));
      Buffers b;
      b.in[pin] = Tone(9000, 0.8);
      b.ins[pin] = b.in[pin].data();
      plug.ProcessDouble(b.ins, b.outs, kFrames);
      HushkiteMeterReport report{};
      ASSERT_EQ(plug.Dispatch(effVendorSpecific, kHushkiteMeterRequest, sizeof(report), &report), 1);
      // In mono, scR follows scL (pin 2); in stereo, pin 3 feeds scR only with pin 2 connected.
      const bool heard = pin == 2 ? c.pinConnected[2] : (c.nOut == 2 && c.pinConnected[2] && c.pinConnected[3]);
      EXPECT_EQ(report.reductionActive == 1, heard) << c.nIn << "-" << c.nOut << " pin " << pin;
    }
  }
}
