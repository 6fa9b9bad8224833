// The idle hand-off: meters and lights follow the latest block, the mode selector follows the
// channel layout, and the first tick sends every value to the editor side; the render request
// draws the same without being a tick.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HushkiteEditorHarness.h"

using namespace edtest;

namespace {

// Prepares the editor's plug-in for 48 kHz and processes one block of the given signals.
struct IdleFixture : ::testing::Test
{
  IdleFixture()
  {
    editor.plug->SetSampleRate(48000.0);
    editor.plug->OnReset();
    editor.plug->OnActivate(true);
  }

  void SetMono(bool mono) { editor.plug->SetChannelConnections(iplug::kOutput, 1, 1, !mono); }

  void ProcessBlock(double amplitude, int frames = 4096)
  {
    std::vector<double> tone = Sine(static_cast<size_t>(frames), 9000, 48000, amplitude);
    std::vector<double> outL(static_cast<size_t>(frames)), outR(static_cast<size_t>(frames));
    double* ins[4] = {tone.data(), tone.data(), tone.data(), tone.data()};
    double* outs[2] = {outL.data(), outR.data()};
    editor.plug->ProcessBlock(ins, outs, frames);
  }

  void Tick() { editor.plug->GetTimer()->Fire(); }

  double Tagged(int tag) { return editor.ui()->GetControlWithTag(tag)->GetValue(); }

  HushkiteEditor editor;
};

} // namespace

TEST_F(IdleFixture, MetersAndLightsShowTheLatestBlock)
{
  ASSERT_TRUE(editor.Open());
  editor.SetFromHost(kParamThresh, -40.0);
  ProcessBlock(0.8);
  Tick();
  EXPECT_EQ(Tagged(kCtrlTagThreshLED), 1.0);
  EXPECT_EQ(Tagged(kCtrlTagMaxAttnLED), 1.0);
  EXPECT_NEAR(Tagged(kCtrlTagMeter), 2.0, 1e-5) << "20 dB, passed on unclamped";
  EXPECT_NEAR(Tagged(kCtrlTagPeakMeter), 2.0, 1e-5);

  // No block since the last tick: whatever the controls show stays.
  editor.ui()->GetControlWithTag(kCtrlTagMeter)->SetValueFromDelegate(0.3, 0);
  Tick();
  EXPECT_EQ(Tagged(kCtrlTagMeter), 0.3);

  // Bypass: no reduction and both lights off; the held peak stays.
  editor.SetFromHost(kParamBypass, 1.0);
  ProcessBlock(0.8, 512);
  Tick();
  EXPECT_EQ(Tagged(kCtrlTagThreshLED), 0.0);
  EXPECT_EQ(Tagged(kCtrlTagMaxAttnLED), 0.0);
  EXPECT_EQ(Tagged(kCtrlTagMeter), 0.0);
  EXPECT_NEAR(Tagged(kCtrlTagPeakMeter), 2.0, 1e-5);
}

TEST_F(IdleFixture, ValuesOfABlockWaitForTheEditorToOpen)
{
  editor.SetFromHost(kParamThresh, -40.0);
  ProcessBlock(0.8);
  Tick(); // no editor: nothing to hand over, the values stay fresh
  ASSERT_TRUE(editor.Open());
  Tick();
  EXPECT_EQ(Tagged(kCtrlTagThreshLED), 1.0);
}

TEST_F(IdleFixture, FirstTickSendsEveryValueOnceEditorOrNot)
{
  // The editor side learns each parameter through OnParamChangeUI: the X-over value reaches
  // the Slope switch only if the push happens while the editor is open.
  Tick(); // the first tick, no editor: the push happens now and never again
  ASSERT_TRUE(editor.Open());
  IControl* slope = editor.Control(kParamSlope);
  editor.plug->GetParam(kParamXover)->Set(1.0);
  editor.plug->OnParamChange(kParamXover, iplug::kHost, -1);
  Tick();
  EXPECT_FALSE(slope->IsDisabled()) << "the first-tick push is not repeated";

  HushkiteEditor fresh;
  ASSERT_TRUE(fresh.Open());
  fresh.plug->GetParam(kParamXover)->Set(1.0);
  fresh.plug->OnParamChange(kParamXover, iplug::kHost, -1);
  fresh.plug->GetTimer()->Fire();
  EXPECT_TRUE(fresh.Control(kParamSlope)->IsDisabled()) << "the first tick pushes every value";
}

TEST_F(IdleFixture, MonoLayoutGreysTheSelectorAndForcesNormalOnce)
{
  ASSERT_TRUE(editor.Open());
  Tick();
  IControl* selector = editor.Control(kParamMode);
  EXPECT_FALSE(selector->IsDisabled()) << "before any block the layout counts as stereo";

  editor.SetFromHost(kParamMode, 2.0); // "Side only"
  SetMono(true);
  ProcessBlock(0.1, 256);
  HostNotes().clear();
  Tick();
  EXPECT_TRUE(selector->IsDisabled());
  EXPECT_EQ(editor.plug->GetParam(kParamMode)->Value(), 0.0);
  EXPECT_EQ(selector->GetValue(), 0.0) << "the push shows Normal";
  const auto automations = editor.NotesFor(iplug::vst2::audioMasterAutomate);
  ASSERT_EQ(automations.size(), 1u);
  EXPECT_EQ(automations[0].index, kParamMode);
  EXPECT_EQ(automations[0].value, 0.0f);

  // Later ticks only keep it greyed.
  HostNotes().clear();
  Tick();
  Tick();
  EXPECT_TRUE(selector->IsDisabled());
  EXPECT_TRUE(editor.NotesFor(iplug::vst2::audioMasterAutomate).empty());

  // Back to stereo: enabled again, the mode stays Normal.
  SetMono(false);
  ProcessBlock(0.1, 256);
  Tick();
  EXPECT_FALSE(selector->IsDisabled());
  EXPECT_EQ(editor.plug->GetParam(kParamMode)->Value(), 0.0);
}

TEST_F(IdleFixture, MonoLayoutWithoutAnEditorKeepsTheMode)
{
  editor.SetFromHost(kParamMode, 3.0);
  SetMono(true);
  ProcessBlock(0.1, 256);
  Tick();
  EXPECT_EQ(editor.plug->GetParam(kParamMode)->Value(), 3.0);
  EXPECT_TRUE(editor.NotesFor(iplug::vst2::audioMasterAutomate).empty());
}

// The render request draws what a tick would show (the latest block's meters, the selector
// greyed for a mono layout), with or without an open editor, but it is no tick: the mode stays
// as it is, the host hears nothing, and the fresh meters and the first tick's push wait for the
// real tick.
TEST_F(IdleFixture, RenderRequestShowsTheLatestBlockAndChangesNothing)
{
  editor.SetFromHost(kParamThresh, -40.0);
  editor.SetFromHost(kParamMode, 2.0); // "Side only"
  SetMono(true);
  ProcessBlock(0.8);
  HostNotes().clear();

  iplug::vst2::AEffect& effect = editor.plug->GetAEffect();
  const std::string path = testing::TempDir() + "idle_render_request_" + std::to_string(getpid()) + ".png";
  auto picture = [&] {
    EXPECT_EQ(effect.dispatcher(&effect, iplug::vst2::effVendorSpecific, iplug::vst2::kVendorSpecificRenderEditorPNG,
                                0, const_cast<char*>(path.c_str()), 1.0f),
              1);
    return ReadPNG<IGraphicsImage>(path);
  };
  auto nothingChanged = [&] {
    EXPECT_EQ(editor.plug->GetParam(kParamMode)->Value(), 2.0);
    EXPECT_TRUE(HostNotes().empty());
    EXPECT_TRUE(HushkiteInspector(*editor.plug).MetersFresh());
    EXPECT_TRUE(HushkiteInspector(*editor.plug).SendParamsOnIdle());
  };

  const IGraphicsImage withoutEditor = picture();
  nothingChanged();
  EXPECT_EQ(editor.ui(), nullptr);

  ASSERT_TRUE(editor.Open());
  const IGraphicsImage withEditor = picture();
  nothingChanged();
  EXPECT_EQ(Tagged(kCtrlTagThreshLED), 1.0);
  EXPECT_TRUE(editor.Control(kParamMode)->IsDisabled());
  EXPECT_TRUE(withEditor.mPixels == withoutEditor.mPixels) << "both pictures show the same editor";
  // The threshold light (308, 21, 323, 38) is lit in the picture.
  editor.ui()->GetControlWithTag(kCtrlTagThreshLED)->SetValueFromDelegate(0.0, 0);
  EXPECT_NE(withEditor.At(315, 29), editor.ui()->RenderOffscreen(1.0f).At(315, 29));
  std::remove(path.c_str());

  // The real tick does what the picture did not.
  Tick();
  EXPECT_EQ(editor.plug->GetParam(kParamMode)->Value(), 0.0);
  EXPECT_EQ(editor.NotesFor(iplug::vst2::audioMasterAutomate).size(), 1u);
  EXPECT_FALSE(HushkiteInspector(*editor.plug).MetersFresh());
}
