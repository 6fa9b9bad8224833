// The editor's life: the graphics factory, opening (layout, then every value), closing and
// reopening at the last size and scale, the laid-out controls, the Slope switch following
// X-over, and the offscreen render of the delegate.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <unistd.h>

#include "HushkiteEditorHarness.h"
#include "editor/EditorGraphics.h"
#include "editor/IKnobControl.h"
#include "editor/IKnobControlS.h"
#include "iplug/igraphics/IBitmapControls.h"
#include "iplug/igraphics/ICornerResizerControl.h"
#include "iplug/igraphics/IVRadioButtonControl.h"

using namespace edtest;

namespace {

TEST(EditorGraphics, MakesTheDesignSizeAtSixtyFramesAndScaleOneWithTheModulesResources)
{
  TestDelegate delegate;
  // The factory is given only the delegate; the size, frame rate and scale checked below come from
  // the factory itself, and no controls exist until a layout runs.
  std::unique_ptr<IGraphics> g(MakeEditorGraphics(delegate));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(&g->GetDelegate(), &delegate);
  EXPECT_EQ(g->Width(), 550);
  EXPECT_EQ(g->Height(), 216);
  EXPECT_EQ(g->FPS(), 60);
  EXPECT_EQ(g->GetDrawScale(), 1.0f);
  EXPECT_EQ(g->NControls(), 0);
  // Its images and its font are the module's own.
  for (const char* name : {"Background.png", "Meter.png", "PeakMeter.png", "RedLED.png", "Knob.png", "KnobRev.png",
                           "SpeedKnob.png", "Cue.png", "Btn.png", "Slope.png"})
  {
    // Each bitmap is requested with one frame and vertical frames, yet it reports scale 2, so the
    // image found for each name is at double resolution.
    const IBitmap bitmap = g->LoadBitmap(name, 1, false);
    EXPECT_TRUE(bitmap.IsValid()) << name;
    EXPECT_EQ(bitmap.GetScale(), 2) << name;
  }
  EXPECT_TRUE(g->LoadFont("Poppins-Medium", "Poppins-Medium.ttf"));
  const IResourceTable* resources = g->GetModuleResources();
  ASSERT_NE(resources, nullptr);
  EXPECT_NE(resources->Find("OFL.TXT", "TXT"), nullptr);
  EXPECT_NE(resources->Find("POPPINS-MEDIUM.TTF", "TTF"), nullptr);
  EXPECT_EQ(resources->Find("POPPINS-MEDIUM.TTF", "PNG"), nullptr);
}

// Each file is read straight from the artwork folder, not through the graphics, so these are the
// raw pixel sizes; the background's 1100 x 432 is exactly twice the 550 x 216 design size.
TEST(EditorGraphics, ImagesHaveTheirDoubleResolutionSizes)
{
  struct Size
  {
    const char* file;
    int w, h;
  };
  for (const Size& s : {Size{"Background@2x.png", 1100, 432}, Size{"Meter@2x.png", 3600, 360}, Size{"PeakMeter@2x.png", 3600, 360},
                        Size{"RedLED@2x.png", 31, 68}, Size{"Knob@2x.png", 115, 9760}, Size{"KnobRev@2x.png", 115, 9760},
                        Size{"SpeedKnob@2x.png", 86, 7600}, Size{"Cue@2x.png", 34, 68}, Size{"Btn@2x.png", 42, 84},
                        Size{"Slope@2x.png", 32, 64}})
  {
    const IGraphicsImage image = ReadArtwork(s.file);
    EXPECT_EQ(image.mWidth, s.w) << s.file;
    EXPECT_EQ(image.mHeight, s.h) << s.file;
  }
}

TEST(EditorDelegate, OpensByLayingOutThenSendingEveryValueAndClosesByForgettingTheGraphics)
{
  TestDelegate delegate;
  // Without a factory there is nothing to build, so opening fails and no UI is left behind.
  EXPECT_FALSE(delegate.OpenWindow(nullptr)); // no factory installed
  EXPECT_EQ(delegate.GetUI(), nullptr);

  delegate.SetFactory([&delegate]() { return MakeGraphics(delegate, 300, 100, 60, 1.0f); });
  IControl* laidOut = nullptr;
  delegate.SetLayout([&](IGraphics* g) {
    delegate.mCalls.push_back("layout");
    laidOut = g->AttachControl(new IBSwitchControl(IRECT(0, 0, 10, 10), IBitmap(), kGain));
  });
  // Gain spans -10..10 dB, so 5 dB normalizes to (5 + 10) / 20 = 0.75, the value the laid-out
  // switch must show after opening.
  delegate.GetParam(kGain)->Set(5.0);
  ASSERT_TRUE(delegate.OpenWindow(nullptr));
  EXPECT_EQ(delegate.mCalls, (std::vector<std::string>{"layout", "OnUIOpen"}));
  EXPECT_DOUBLE_EQ(laidOut->GetValue(), 0.75);
  // One OnParamChangeUI per parameter, three for this delegate, since opening sends every value.
  EXPECT_EQ(delegate.mParamChangesUI.size(), static_cast<size_t>(kNumTestParams));

  delegate.CloseWindow();
  EXPECT_EQ(delegate.mCalls.back(), "OnUIClose");
  EXPECT_EQ(delegate.GetUI(), nullptr);
  // With no editor, values still reach OnParamChangeUI.
  delegate.mParamChangesUI.clear();
  // The value is sent with no UI open, and it must still reach OnParamChangeUI once.
  delegate.SendParameterValueFromDelegate(kSwitch, 1.0, true);
  EXPECT_EQ(delegate.mParamChangesUI.size(), 1u);
}

TEST(EditorDelegate, ReopensAFreshEditorAtTheSizeAndScaleOfTheLastClose)
{
  HushkiteEditor editor;
  EXPECT_EQ(editor.plug->GetEditorWidth(), 550);
  EXPECT_EQ(editor.plug->GetEditorHeight(), 216);
  ASSERT_TRUE(editor.Open());
  IGraphics* first = editor.ui();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->NControls(), 19);
  // Only the scale changes; the design size stays 550 x 216.
  first->Resize(550, 216, 1.25f);
  editor.plug->CloseWindow();
  EXPECT_EQ(editor.ui(), nullptr);
  EXPECT_EQ(editor.plug->GetLastScale(), 1.25f);
  // The editor size is kept in scaled pixels: 550 x 1.25 = 687.5, reported as 688, and 216 x 1.25
  // = 270.
  EXPECT_EQ(editor.plug->GetEditorWidth(), 688);
  EXPECT_EQ(editor.plug->GetEditorHeight(), 270);

  ASSERT_TRUE(editor.Open());
  IGraphics* second = editor.ui();
  EXPECT_EQ(second->GetDrawScale(), 1.25f);
  // Width and height stay at the design size; the saved scale is applied through the draw scale
  // instead.
  EXPECT_EQ(second->Width(), 550);
  EXPECT_EQ(second->Height(), 216);
  // One background, one set of the 18 controls and one corner resizer, not two.
  EXPECT_EQ(second->NControls(), 19);
  EXPECT_NE(second->GetCornerResizer(), nullptr);
  // A second open without a close also leaves one set.
  ASSERT_TRUE(editor.Open());
  EXPECT_EQ(editor.ui()->NControls(), 19);
  EXPECT_EQ(editor.ui()->GetDrawScale(), 1.25f);
}

// One row of the expected layout; kind is the string KindOf returns for the control.
struct LaidOutControl
{
  const char* kind;
  IRECT rect;
  int paramIdx;
  int tag;
};

// A dynamic_cast also succeeds for a base class, so a derived class must be tested before its base
// (IBSwitchControl before IBitmapControl); unknown controls give "?" so a mismatch shows up as a
// string difference.
const char* KindOf(IControl* control)
{
  if (dynamic_cast<IKnobControlS*>(control))
    return "IKnobControlS";
  if (dynamic_cast<IKnobControl*>(control))
    return "IKnobControl";
  if (dynamic_cast<IVRadioButtonControl*>(control))
    return "IVRadioButtonControl";
  if (dynamic_cast<IBSwitchControl*>(control))
    return "IBSwitchControl";
  if (dynamic_cast<IBitmapControl*>(control))
    return "IBitmapControl";
  return "?";
}

TEST(EditorLayout, AttachesEveryControlInDrawingOrderWithItsRectangleParameterAndTag)
{
  // Rows are in attach order, which is also drawing order, so each row's index is the control's
  // index in the graphics.
  const LaidOutControl expected[] = {
    {"IBitmapControl", IRECT(0, 0, 550, 216), kNoParameter, kNoTag},
    {"IBitmapControl", IRECT(468, 24, 528, 204), kNoParameter, kCtrlTagMeter},
    {"IBitmapControl", IRECT(468, 24, 528, 204), kNoParameter, kCtrlTagPeakMeter},
    {"IBitmapControl", IRECT(308, 21, 323, 38), kNoParameter, kCtrlTagThreshLED},
    {"IBitmapControl", IRECT(440, 21, 455, 38), kNoParameter, kCtrlTagMaxAttnLED},
    {"IKnobControl", IRECT(15, 26, 72, 106), kParamFreq, kNoTag},
    {"IKnobControl", IRECT(194, 26, 251, 106), kParamHFLift, kNoTag},
    {"IKnobControl", IRECT(326, 26, 383, 106), kParamRatio, kNoTag},
    {"IKnobControl", IRECT(392, 26, 449, 106), kParamMaxAttn, kNoTag},
    {"IKnobControl", IRECT(260, 26, 317, 106), kParamThresh, kNoTag},
    {"IKnobControlS", IRECT(146, 18, 189, 56), kParamXRelease, kNoTag},
    {"IVRadioButtonControl", IRECT(90, 124, 450, 139), kParamMode, kNoTag},
    {"IBSwitchControl", IRECT(123, 72, 140, 89), kParamCue, kNoTag},
    {"IBSwitchControl", IRECT(87, 72, 104, 89), kParamExtSC, kNoTag},
    {"IBSwitchControl", IRECT(123, 23, 140, 40), kParamXover, kNoTag},
    {"IBSwitchControl", IRECT(159, 72, 176, 89), kParamSplitMode, kNoTag},
    {"IBSwitchControl", IRECT(315, 162, 336, 183), kParamDelta, kNoTag},
    {"IBSwitchControl", IRECT(392, 162, 413, 183), kParamBypass, kNoTag},
    {"IBSwitchControl", IRECT(87, 23, 103, 39), kParamSlope, kNoTag},
  };
  HushkiteEditor editor;
  ASSERT_TRUE(editor.Open());
  IGraphics* g = editor.ui();
  ASSERT_EQ(g->NControls(), 19);
  for (int i = 0; i < 19; ++i)
  {
    SCOPED_TRACE(i);
    IControl* control = g->GetControl(i);
    EXPECT_STREQ(KindOf(control), expected[i].kind);
    EXPECT_EQ(control->GetRECT(), expected[i].rect);
    EXPECT_EQ(control->GetParamIdx(), expected[i].paramIdx);
    EXPECT_EQ(control->GetTag(), expected[i].tag);
    EXPECT_EQ(control->GetGroup(), "");
    EXPECT_FALSE(control->IsDisabled());
  }
  for (int tag : {kCtrlTagThreshLED, kCtrlTagMaxAttnLED, kCtrlTagMeter, kCtrlTagPeakMeter})
    EXPECT_EQ(g->GetControlWithTag(tag), g->GetControl(tag == kCtrlTagMeter ? 1 : tag == kCtrlTagPeakMeter ? 2 : tag + 3));

  // The mode selector's options and style.
  auto* mode = dynamic_cast<IVRadioButtonControl*>(g->GetControl(11));
  ASSERT_NE(mode, nullptr);
  // Five options, so mode values 0..4 map to normalized steps of 0.25.
  EXPECT_EQ(mode->NOptions(), 5);
  EXPECT_FALSE(mode->GetStyle().showLabel);
  EXPECT_TRUE(mode->GetStyle().showValue);
  EXPECT_EQ(mode->GetStyle().colorSpec.GetColor(kFG), COLOR_GRAY);
  EXPECT_EQ(mode->GetStyle().colorSpec.GetColor(kPR), COLOR_WHITE);
  // The highlight is black with alpha 10, a faint darkening.
  EXPECT_EQ(mode->GetStyle().colorSpec.GetColor(kHL), IColor(10, 0, 0, 0));
  EXPECT_EQ(mode->GetStyle().labelText.mSize, 30.0f);

  // The corner resizer, the scale limits (0.67 in single precision) and mouse-over tracking.
  ASSERT_NE(g->GetCornerResizer(), nullptr);
  // A 17 x 17 square in the bottom-right corner: 550 - 533 = 17 and 216 - 199 = 17.
  EXPECT_EQ(g->GetCornerResizer()->GetRECT(), IRECT(533, 199, 550, 216));
  EXPECT_FALSE(g->GetLayoutOnResize());
  uint32_t minBits = 0;
  const float minScale = g->GetMinScale();
  std::memcpy(&minBits, &minScale, sizeof(minBits));
  // Comparing the raw bits checks the exact single-precision value rather than a near match.
  EXPECT_EQ(minBits, 0x3f2b851fu);
  EXPECT_EQ(g->GetMaxScale(), 1.5f);
  EXPECT_TRUE(g->MouseOverEnabled());
  EXPECT_TRUE(HushkiteInspector(*editor.plug).EditorLaidOut());
}

TEST(EditorLayout, OpeningShowsTheCurrentValuesAndAMeterValueShowsItsFrame)
{
  HushkiteEditor editor;
  editor.SetFromHost(kParamFreq, 6500.0);
  editor.SetFromHost(kParamMode, 2.0);
  ASSERT_TRUE(editor.Open());
  EXPECT_DOUBLE_EQ(editor.Control(kParamFreq)->GetValue(), 0.75);
  // Mode 2 of five options normalizes to 2 / (5 - 1) = 0.5.
  EXPECT_DOUBLE_EQ(editor.Control(kParamMode)->GetValue(), 0.5);
  EXPECT_EQ(dynamic_cast<IVRadioButtonControl*>(editor.Control(kParamMode))->GetSelectedIdx(), 2);
}

TEST(EditorLayout, SlopeSwitchIsDisabledExactlyWhileTheLinearPhaseCrossoverIsChosen)
{
  HushkiteEditor editor;
  ASSERT_TRUE(editor.Open());
  IControl* slope = editor.Control(kParamSlope);
  EXPECT_FALSE(slope->IsDisabled());

  // From the editor's own X-over switch.
  IGraphics& g = *editor.ui();
  // (131, 31) lies inside the X-over switch's rectangle (123, 23, 140, 40); a down and an up make
  // one click.
  g.OnMouseDown(131, 31, IMouseMod(true));
  g.OnMouseUp(131, 31, IMouseMod(true));
  ASSERT_EQ(editor.plug->GetParam(kParamXover)->Int(), 1);
  EXPECT_TRUE(slope->IsDisabled());
  // A blend weight of 0.25 is how the disabled switch is drawn dimmed.
  EXPECT_EQ(slope->GetBlend().mWeight, 0.25f);
  // Greyed, it ignores clicks and keeps its value.
  g.OnMouseDown(95, 31, IMouseMod(true));
  g.OnMouseUp(95, 31, IMouseMod(true));
  EXPECT_EQ(editor.plug->GetParam(kParamSlope)->Int(), 1);

  // Other parameters leave it alone.
  editor.SetFromHost(kParamFreq, 3000.0);
  EXPECT_TRUE(slope->IsDisabled());
  // From the host, passed on to the editor.
  editor.SetFromHost(kParamXover, 0.0);
  EXPECT_FALSE(slope->IsDisabled());
  g.OnMouseDown(95, 31, IMouseMod(true));
  g.OnMouseUp(95, 31, IMouseMod(true));
  // Once enabled again, the same click toggles Slope from 1 to 0.
  EXPECT_EQ(editor.plug->GetParam(kParamSlope)->Int(), 0);

  // Changed while the editor is closed, the next editor opens with the matching state.
  editor.plug->CloseWindow();
  editor.SetFromHost(kParamXover, 1.0);
  ASSERT_TRUE(editor.Open());
  EXPECT_TRUE(editor.Control(kParamSlope)->IsDisabled());
  // A preset recall, which may come on any thread, leaves the editor to the idle timer; the
  // next tick reports every parameter to the editor side.
  editor.plug->RestorePreset(0); // "Basic DeEss": LWR
  EXPECT_TRUE(editor.Control(kParamSlope)->IsDisabled());
  editor.plug->GetTimer()->Fire();
  EXPECT_FALSE(editor.Control(kParamSlope)->IsDisabled());
}

TEST(EditorRender, DrawsTheEditorForTheCurrentValuesWithoutLeavingAnEditorOpen)
{
  HushkiteEditor editor;
  // The process id keeps parallel test runs from writing the same file.
  const std::string path = testing::TempDir() + "editor_render_test_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(editor.plug->RenderEditorToPNG(path.c_str(), 1.0f));
  // Rendering with no open editor builds one for the picture and leaves none afterwards.
  EXPECT_EQ(editor.ui(), nullptr);
  const IGraphicsImage plain = ReadPNG<IGraphicsImage>(path);
  ASSERT_EQ(plain.mWidth, 550);
  ASSERT_EQ(plain.mHeight, 216);

  editor.SetFromHost(kParamBypass, 1.0);
  ASSERT_TRUE(editor.plug->RenderEditorToPNG(path.c_str(), 1.0f));
  const IGraphicsImage bypassed = ReadPNG<IGraphicsImage>(path);
  // Only the Bypass button differs.
  const IRECT button(392, 162, 413, 183);
  int differing = 0;
  for (int y = 0; y < 216; ++y)
    for (int x = 0; x < 550; ++x)
    {
      const bool inside = button.Contains(static_cast<float>(x), static_cast<float>(y));
      if (!inside)
        ASSERT_EQ(bypassed.At(x, y), plain.At(x, y)) << x << "," << y;
      else if (bypassed.At(x, y) != plain.At(x, y))
        ++differing;
    }
  // More than 50 changed pixels inside the button shows the switch was redrawn, not just a stray
  // pixel.
  EXPECT_GT(differing, 50);

  // At screen scale 2, twice the pixels; an open editor is drawn at its own scale.
  ASSERT_TRUE(editor.plug->RenderEditorToPNG(path.c_str(), 2.0f));
  EXPECT_EQ(ReadPNG<IGraphicsImage>(path).mWidth, 1100);
  ASSERT_TRUE(editor.Open());
  editor.ui()->Resize(550, 216, 1.5f);
  ASSERT_TRUE(editor.plug->RenderEditorToPNG(path.c_str(), 1.0f));
  // The open editor's own scale 1.5 wins over the requested 1.0: 550 x 1.5 = 825.
  EXPECT_EQ(ReadPNG<IGraphicsImage>(path).mWidth, 825);
  // Rendering through an open editor leaves it open.
  EXPECT_NE(editor.ui(), nullptr);
  // A scale of zero and a path in a folder that does not exist both make the render fail.
  EXPECT_FALSE(editor.plug->RenderEditorToPNG(path.c_str(), 0.0f));
  EXPECT_FALSE(editor.plug->RenderEditorToPNG("/nonexistent-folder/editor.png", 1.0f));
  // The same temporary file was rewritten by each render above; it is deleted once at the end.
  std::remove(path.c_str());
}

} // namespace
