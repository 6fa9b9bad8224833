// The toolkit's behaviour through its own event routing and frame loop: what is redrawn and
// when, values from the delegate, the mouse (capture, disabled controls, gestures, hover), the
// corner resizer and scale limits, the value entry, tags and disabling, switches and radio
// buttons.

#include <gtest/gtest.h>

#include <cstring>

#include "EditorTestSupport.h"
#include "iplug/igraphics/IBitmapControls.h"
#include "iplug/igraphics/ICornerResizerControl.h"
#include "iplug/igraphics/ITextEntryControl.h"
#include "iplug/igraphics/IVRadioButtonControl.h"

using namespace edtest;
using Kind = DelegateEvent::Kind;

namespace {

// A control that counts how often it is drawn.
class CountingControl : public IControl
{
public:
  explicit CountingControl(const IRECT& bounds, int paramIdx = kNoParameter) : IControl(bounds, paramIdx) {}
  // The count skips measuring passes, so mDraws equals the number of real draws checked by the
  // frame-loop test.
  void Draw(IGraphics& g) override
  {
    if (!g.IsMeasuring())
      ++mDraws;
    g.FillRect(COLOR_GRAY, mRECT);
  }
  // Incremented only in Draw; tests read it directly after each tick.
  int mDraws = 0;
};

// A line of text centred on a small control, free to be wider than it.
class LabelControl : public IControl
{
public:
  // The control rectangle can be narrower than the text; Draw lets the text spill past it.
  LabelControl(const IRECT& bounds, const char* label) : IControl(bounds), mLabel(label)
  {
    mText = IText(14.0f, COLOR_WHITE, "Poppins-Medium");
  }
  void Draw(IGraphics& g) override { g.DrawText(mText, mLabel.c_str(), mRECT); }
  void SetLabel(const char* label)
  {
    // Marks the control for redraw, so the dirty rectangle can be read straight after the call.
    mLabel = label;
    SetDirty(false);
  }

private:
  std::string mLabel;
};

// Sets only the UTF-8 text, leaving the key code at its default.
IKeyPress Typed(const char* text)
{
  IKeyPress key;
  key.mUTF8 = text;
  return key;
}

// Sets only the key code, with no text.
IKeyPress Key(IKeyPress::EKey k)
{
  IKeyPress key;
  key.mKey = k;
  return key;
}

// A graphics object with a resource table of a two-frame and a three-frame switch image and a
// knob strip, opened without a window.
class Toolkit : public testing::Test
{
protected:
  void SetUp() override
  {
    // Three strips of 20 x 20 frames: two frames, three frames, and eleven frames for the knob.
    for (auto [name, frames] : {std::pair<const char*, int>{"TWO.PNG", 2}, {"THREE.PNG", 3}, {"KNOB.PNG", 11}})
    {
      cairo_surface_t* strip = MakeStrip(20, 20, frames, false);
      mResources.AddPNG(name, strip);
      cairo_surface_destroy(strip);
    }
    mResources.AddFile("POPPINS-MEDIUM.TTF", "TTF", HUSHKITE_FONT_FILE);
    // 200 x 100 units at 60 frames per second and scale 1; the frame-loop test relies on the 1/60
    // s period.
    mGraphics = std::make_unique<IGraphics>(mDelegate, 200, 100, 60, 1.0f);
    // The resource table is attached before the font and bitmaps are loaded from it.
    mGraphics->SetModuleResources(mResources.Table());
    mGraphics->LoadFont("Poppins-Medium", "Poppins-Medium.ttf");
  }

  IGraphics& g() { return *mGraphics; }
  // Names are given in mixed case while the table holds upper-case names, as "Two.png" against
  // "TWO.PNG".
  IBitmap Bitmap(const char* name, int frames) { return g().LoadBitmap(name, frames, false); }

  TestResources mResources;
  TestDelegate mDelegate;
  std::unique_ptr<IGraphics> mGraphics;
  // A fixed start one hour past the clock's zero. Ticks are timed as offsets from it.
  const IGraphics::Clock::time_point mT0 = IGraphics::Clock::time_point() + std::chrono::hours(1);
};

TEST_F(Toolkit, FrameLoopRedrawsOnlyDirtyControlsAndAtMostOncePerFramePeriod)
{
  auto* left = static_cast<CountingControl*>(g().AttachControl(new CountingControl(IRECT(10, 10, 40, 40), kSwitch)));
  auto* right = static_cast<CountingControl*>(g().AttachControl(new CountingControl(IRECT(100, 10, 130, 40), kGain)));
  // No native window; frames are driven only by OnFrameTick.
  ASSERT_TRUE(g().OpenWindow(nullptr));

  // The first frame draws everything.
  EXPECT_TRUE(g().OnFrameTick(mT0));
  EXPECT_EQ(left->mDraws, 1);
  EXPECT_EQ(right->mDraws, 1);
  EXPECT_FALSE(g().IsDirty());

  left->SetValueFromDelegate(1.0);
  // Only the changed control's rectangle is queued; the other control stays untouched.
  ASSERT_EQ(g().GetDirtyRects().size(), 1u);
  EXPECT_EQ(g().GetDirtyRects()[0], IRECT(10, 10, 40, 40));
  // 60 frames per second: nothing is drawn before a period of 1/60 s has passed.
  EXPECT_FALSE(g().OnFrameTick(mT0 + std::chrono::milliseconds(10)));
  EXPECT_EQ(left->mDraws, 1);
  // 17 ms exceeds the 16.7 ms period, so this tick draws.
  EXPECT_TRUE(g().OnFrameTick(mT0 + std::chrono::milliseconds(17)));
  EXPECT_EQ(left->mDraws, 2);
  EXPECT_EQ(right->mDraws, 1);
  // With nothing dirty, a frame period draws nothing.
  EXPECT_FALSE(g().OnFrameTick(mT0 + std::chrono::milliseconds(40)));
  // Frames were drawn at the start and at 17 ms only.
  EXPECT_EQ(g().GetFramesDrawn(), 2);

  // The same value again flags nothing; another value does.
  left->SetValueFromDelegate(1.0);
  EXPECT_FALSE(g().IsDirty());
  left->SetValueFromDelegate(0.0);
  EXPECT_TRUE(g().IsDirty());
}

TEST_F(Toolkit, RedrawCoversWhatAControlDrewAndWillDrawBeyondItsRectangle)
{
  // A 20-unit-wide control whose text reaches far past both sides.
  auto* label = static_cast<LabelControl*>(g().AttachControl(new LabelControl(IRECT(90, 40, 110, 60), "a much longer text")));
  ASSERT_TRUE(g().OpenWindow(nullptr));
  ASSERT_TRUE(g().OnFrameTick(mT0));

  // Shorter: the old, wider text is cleared.
  label->SetLabel("x");
  std::vector<IRECT> rects = g().GetDirtyRects();
  ASSERT_EQ(rects.size(), 1u);
  // The dirty area covers the old, wide text, reaching left of 60 and right of 140.
  EXPECT_LT(rects[0].L, 60.0f);
  EXPECT_GT(rects[0].R, 140.0f);
  ASSERT_TRUE(g().OnFrameTick(mT0 + std::chrono::seconds(1)));

  // Narrow now, the next redraw needs only the control and the line's height around it.
  label->SetLabel("y");
  rects = g().GetDirtyRects();
  ASSERT_EQ(rects.size(), 1u);
  // The area now matches the control horizontally and stays within 5 units of it vertically (40 to
  // 60).
  EXPECT_EQ(rects[0].L, 90.0f);
  EXPECT_EQ(rects[0].R, 110.0f);
  EXPECT_GT(rects[0].T, 35.0f);
  EXPECT_LT(rects[0].B, 65.0f);
  ASSERT_TRUE(g().OnFrameTick(mT0 + std::chrono::seconds(2)));

  // Wider again: the new text is drawn whole.
  label->SetLabel("another long text");
  rects = g().GetDirtyRects();
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_LT(rects[0].L, 60.0f);
  EXPECT_GT(rects[0].R, 140.0f);
}

TEST_F(Toolkit, ValueFromTheDelegateWaitsWhileTheMouseHoldsTheControl)
{
  IControl* knob = g().AttachControl(new IBKnobControl(IRECT(10, 10, 30, 30), Bitmap("Knob.png", 11), kGain));
  // The press captures the knob, which holds off values from the delegate.
  g().OnMouseDown(20, 20, IMouseMod(true));
  knob->SetValueFromDelegate(0.9);
  // Still the knob's initial 0: the delegate's 0.9 was not taken during the press.
  EXPECT_EQ(knob->GetValue(), 0.0);
  g().OnMouseUp(20, 20, IMouseMod(true));
  knob->SetValueFromDelegate(0.9);
  EXPECT_EQ(knob->GetValue(), 0.9);
}

TEST_F(Toolkit, DelegatePassesValuesToEveryControlBoundToTheParameter)
{
  IControl* a = g().AttachControl(new IBSwitchControl(10, 10, Bitmap("Two.png", 2), kSwitch));
  IControl* b = g().AttachControl(new IBSwitchControl(40, 10, Bitmap("Two.png", 2), kSwitch));
  IControl* other = g().AttachControl(new IBSwitchControl(70, 10, Bitmap("Two.png", 2), kGain));
  // The factory hands the graphics object to the delegate through release(). mGraphics is empty
  // afterwards, so g() must not be called in the rest of this test.
  mDelegate.SetFactory([this]() { return mGraphics.release(); });
  ASSERT_TRUE(mDelegate.OpenWindow(nullptr));
  // Clears what the opening recorded, so only the next send is counted.
  mDelegate.mParamChangesUI.clear();

  mDelegate.SendParameterValueFromDelegate(kSwitch, 1.0, true);
  EXPECT_EQ(a->GetValue(), 1.0);
  EXPECT_EQ(b->GetValue(), 1.0);
  // The gain's range is -10 to 10, so its default 0 normalises to 0.5.
  EXPECT_EQ(other->GetValue(), 0.5); // the gain's default, from the opening
  ASSERT_EQ(mDelegate.mParamChangesUI.size(), 1u);
  // One notice per send, tagged with the delegate as its source.
  EXPECT_EQ(mDelegate.mParamChangesUI[0], std::make_pair(static_cast<int>(kSwitch), iplug::kDelegate));
  // A plain (not normalised) value is normalised for the controls.
  mDelegate.SendParameterValueFromDelegate(kGain, 5.0, false);
  // (5 + 10) / 20 = 0.75.
  EXPECT_DOUBLE_EQ(other->GetValue(), 0.75);
  mDelegate.CloseWindow();
}

TEST_F(Toolkit, PressGoesToTheTopmostEnabledControlInsideAGestureOfItsParameter)
{
  IControl* below = g().AttachControl(new IBSwitchControl(10, 10, Bitmap("Two.png", 2), kGain));
  // Same rectangle as the control below it; being attached later makes it the topmost.
  IControl* above = g().AttachControl(new IBSwitchControl(10, 10, Bitmap("Two.png", 2), kSwitch));

  g().OnMouseDown(15, 15, IMouseMod(true));
  EXPECT_EQ(g().GetCapturedControl(), above);
  g().OnMouseUp(15, 15, IMouseMod(true));
  EXPECT_EQ(g().GetCapturedControl(), nullptr);
  EXPECT_EQ(above->GetValue(), 1.0);
  EXPECT_EQ(below->GetValue(), 0.0);
  const std::vector<DelegateEvent> expected{
    {Kind::kBegin, kSwitch, 0.0}, {Kind::kValue, kSwitch, 1.0}, {Kind::kEnd, kSwitch, 0.0}};
  EXPECT_EQ(mDelegate.mEvents, expected);
  EXPECT_EQ(mDelegate.GetParam(kSwitch)->Int(), 1);

  // Disabled, the upper control is deaf: the press reaches the control beneath it.
  mDelegate.mEvents.clear();
  g().DisableControl(kSwitch, true);
  g().OnMouseDown(15, 15, IMouseMod(true));
  g().OnMouseUp(15, 15, IMouseMod(true));
  EXPECT_EQ(above->GetValue(), 1.0);
  // The press passed the disabled switch and toggled the gain switch under it.
  EXPECT_EQ(below->GetValue(), 1.0);
  for (const DelegateEvent& event : mDelegate.mEvents)
    EXPECT_EQ(event.mParamIdx, kGain);

  // A press on nothing does nothing.
  mDelegate.mEvents.clear();
  // No control covers (150, 80).
  g().OnMouseDown(150, 80, IMouseMod(true));
  g().OnMouseUp(150, 80, IMouseMod(true));
  EXPECT_TRUE(mDelegate.mEvents.empty());
}

TEST_F(Toolkit, SwitchStepsThroughItsFramesAndTakesADoubleClickAsAPress)
{
  IControl* sw = g().AttachControl(new IBSwitchControl(10, 10, Bitmap("Three.png", 3), kChoice));
  g().OnMouseDown(15, 15, IMouseMod(true));
  g().OnMouseUp(15, 15, IMouseMod(true));
  // Three frames step through 0, 0.5 and 1.
  EXPECT_EQ(sw->GetValue(), 0.5);
  // The double-click advances the value like a second press.
  g().OnMouseDblClick(15, 15, IMouseMod(true));
  g().OnMouseUp(15, 15, IMouseMod(true));
  EXPECT_EQ(sw->GetValue(), 1.0);
  g().OnMouseDown(15, 15, IMouseMod(true));
  g().OnMouseUp(15, 15, IMouseMod(true));
  // After the last frame, a press wraps back to the first.
  EXPECT_EQ(sw->GetValue(), 0.0);
  EXPECT_EQ(mDelegate.GetParam(kChoice)->Int(), 0);
}

TEST_F(Toolkit, KnobIsCentredInItsBoundsAndDragsWheelsAndReleasesAsGeared)
{
  // A 20 x 20 frame centred in 40 x 60 bounds.
  auto* knob = static_cast<IBKnobControl*>(
    g().AttachControl(new IBKnobControl(IRECT(10, 10, 50, 70), Bitmap("Knob.png", 11), kGain, EDirection::Vertical, 4.0)));
  // The 20 x 20 frame is centred in the 40 x 60 bounds: 10 + (40 - 20) / 2 = 20 and 10 + (60 - 20)
  // / 2 = 30.
  EXPECT_EQ(knob->GetRECT(), IRECT(20, 30, 40, 50));
  EXPECT_EQ(knob->GetTargetRECT(), IRECT(20, 30, 40, 50));
  knob->SetValueFromDelegate(0.5);

  g().OnMouseDown(30, 40, IMouseMod(true));
  EXPECT_TRUE(knob->GetMouseDown());
  // Up by the knob's height moves the value by 1 / gearing; with Control ten times less.
  g().OnMouseDrag(30, 20, 0, -20, IMouseMod(true));
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.75);
  // Down 20 with Control subtracts 0.025, giving 0.725.
  g().OnMouseDrag(30, 40, 0, 20, IMouseMod(true, false, false, true));
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.725);
  // The value stays within 0..1.
  g().OnMouseDrag(30, 0, 0, -400, IMouseMod(true));
  EXPECT_EQ(knob->GetValue(), 1.0);
  g().OnMouseUp(30, 0, IMouseMod(true));
  EXPECT_FALSE(knob->GetMouseDown());
  EXPECT_EQ(mDelegate.mEvents.front().mKind, Kind::kBegin);
  EXPECT_EQ(mDelegate.mEvents.back().mKind, Kind::kEnd);
  // Normalised 1 is the top of the -10 to 10 range.
  EXPECT_EQ(mDelegate.GetParam(kGain)->Value(), 10.0);

  mDelegate.mEvents.clear();
  // One wheel step down lowers the value by 0.01.
  g().OnMouseWheel(30, 40, IMouseMod(), -1.0f);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.99);
  const std::vector<DelegateEvent> expected{
    {Kind::kBegin, kGain, 0.0}, {Kind::kValue, kGain, knob->GetValue()}, {Kind::kEnd, kGain, 0.0}};
  EXPECT_EQ(mDelegate.mEvents, expected);
}

TEST_F(Toolkit, HoverRedrawsAToolkitControlOnlyWhenTrackingIsOn)
{
  IControl* sw = g().AttachControl(new IBSwitchControl(10, 10, Bitmap("Two.png", 2), kSwitch));
  ASSERT_TRUE(g().OpenWindow(nullptr));
  ASSERT_TRUE(g().OnFrameTick(mT0));

  // With tracking off, the pointer over the switch neither flags it nor dirties anything.
  g().OnMouseOver(15, 15, IMouseMod());
  EXPECT_FALSE(sw->GetMouseIsOver());
  EXPECT_FALSE(g().IsDirty());

  g().EnableMouseOver(true);
  g().OnMouseOver(15, 15, IMouseMod());
  EXPECT_EQ(g().GetMouseOverControl(), sw);
  EXPECT_TRUE(sw->GetMouseIsOver());
  EXPECT_TRUE(g().OnFrameTick(mT0 + std::chrono::seconds(1)));
  // Moving within it draws nothing more; leaving it does.
  g().OnMouseOver(16, 16, IMouseMod());
  EXPECT_FALSE(g().IsDirty());
  // Leaving the switch clears its flag and asks for a redraw.
  g().OnMouseOver(150, 80, IMouseMod());
  EXPECT_FALSE(sw->GetMouseIsOver());
  EXPECT_TRUE(g().IsDirty());
}

TEST_F(Toolkit, CornerResizerScalesTheEditorWithinItsLimitsAndKeepsTheLayout)
{
  IGraphics editor(mDelegate, 550, 216, 60, 1.0f);
  editor.SetModuleResources(mResources.Table());
  IControl* sw = editor.AttachControl(new IBSwitchControl(100, 50, editor.LoadBitmap("Two.png", 2, false), kSwitch));
  // A 17-unit resizer, which puts it at the bottom-right corner: 550 - 17 = 533 and 216 - 17 =
  // 199.
  editor.AttachCornerResizer(EUIResizerMode::Scale, false, COLOR_GRAY, COLOR_GRAY, COLOR_GRAY, 17.0f);
  editor.SetScaleConstraints(0.67f, 1.5f);
  ASSERT_TRUE(editor.OpenWindow(nullptr));
  ASSERT_NE(editor.GetCornerResizer(), nullptr);
  EXPECT_EQ(editor.GetCornerResizer()->GetRECT(), IRECT(533, 199, 550, 216));

  // The pointer in screen points is the unit times the scale at that moment.
  auto dragTo = [&editor](float screenX, float screenY) {
    const float scale = editor.GetDrawScale();
    editor.OnMouseDrag(screenX / scale, screenY / scale, 1.0f, 1.0f, IMouseMod(true));
  };
  editor.OnMouseDown(545, 210, IMouseMod(true));
  EXPECT_EQ(editor.GetCapturedControl(), editor.GetCornerResizer());
  // With x at 1.2 times and y at 1.25 times, the scale comes out at the x ratio, 1.2, and the
  // window becomes 550 * 1.2 = 660 wide.
  dragTo(545 * 1.2f, 210 * 1.25f);
  EXPECT_FLOAT_EQ(editor.GetDrawScale(), 1.2f);
  EXPECT_EQ(editor.WindowWidth(), 660);
  EXPECT_EQ(mDelegate.GetEditorWidth(), 660);
  dragTo(545 * 3.0f, 210 * 3.0f);
  // Requests beyond the 0.67 to 1.5 limits clamp to the nearer limit.
  EXPECT_EQ(editor.GetDrawScale(), 1.5f);
  dragTo(545 * 0.3f, 210 * 0.3f);
  EXPECT_EQ(editor.GetDrawScale(), 0.67f);
  uint32_t bits = 0;
  const float scale = editor.GetDrawScale();
  std::memcpy(&bits, &scale, sizeof(bits));
  // Compares the stored scale bit for bit, so it must be exactly this float value, not merely
  // close to it.
  EXPECT_EQ(bits, 0x3f2b851fu);
  editor.OnMouseUp(0, 0, IMouseMod(true));
  // The resize is no parameter gesture.
  EXPECT_TRUE(mDelegate.mEvents.empty());

  // The controls keep their design rectangles; the render scales them.
  EXPECT_EQ(sw->GetRECT(), IRECT(100, 50, 120, 70));
  EXPECT_EQ(editor.Width(), 550);
  // Design rectangles stay the same; only the render is scaled.
  editor.Resize(550, 216, 1.2f);
  const IGraphicsImage image = editor.RenderOffscreen(1.0f);
  EXPECT_EQ(image.mWidth, 660);
  // 216 * 1.2 = 259.2, truncated to 259 pixels.
  EXPECT_EQ(image.mHeight, 259);
  // The design point (110, 60) inside the switch maps to pixel (132, 72).
  EXPECT_EQ(image.At(static_cast<int>(110 * 1.2f), static_cast<int>(60 * 1.2f)), FrameColor(1));
  // Any later scale is held within the limits.
  editor.Resize(550, 216, 3.0f);
  EXPECT_EQ(editor.GetDrawScale(), 1.5f);
  editor.Resize(550, 216, 0.1f);
  EXPECT_EQ(editor.GetDrawScale(), 0.67f);
}

class ValueEntry : public Toolkit
{
protected:
  void SetUp() override
  {
    Toolkit::SetUp();
    mKnob = g().AttachControl(new IBKnobControl(IRECT(10, 10, 30, 30), Bitmap("Knob.png", 11), kGain));
    mKnob->SetText(IText(12.0f, COLOR_BLACK, "Poppins-Medium"));
    mKnob->SetPromptUserInputEnabled(true);
    // Normalised 0.5 is gain 0, which the entry shows as "0.0".
    mKnob->SetValueFromDelegate(0.5);
  }
  IControl* mKnob = nullptr;
};

TEST_F(ValueEntry, OpensOverTheControlWithItsTextStyleAndTheValueText)
{
  // The value entry opens only because the fixture enabled prompting on this knob.
  mKnob->PromptUserInput(0);
  ITextEntryControl* entry = g().GetTextEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetString(), "0.0");
  EXPECT_EQ(entry->GetText().mSize, 12.0f);
  EXPECT_EQ(entry->GetRECT().MW(), mKnob->GetRECT().MW());
  EXPECT_EQ(entry->GetRECT().MH(), mKnob->GetRECT().MH());
  // It is drawn: a render shows its white field, between its frame and its text, where the
  // knob's frame was.
  const IGraphicsImage image = g().RenderOffscreen(1.0f);
  // Two units in from the entry's left edge, at mid height, the pixel is opaque white.
  EXPECT_EQ(image.At(static_cast<int>(entry->GetRECT().L + 2.0f), static_cast<int>(entry->GetRECT().MH())), 0xFFFFFFFFu);
}

TEST_F(ValueEntry, EnterSetsTheTypedValueAsOneUserEdit)
{
  mKnob->PromptUserInput(0);
  for (const char* c : {"2", ".", "5", " ", "d", "B"})
    EXPECT_TRUE(g().OnKeyDown(0, 0, Typed(c)));
  // The typed characters replaced the shown "0.0".
  EXPECT_EQ(g().GetTextEntry()->GetString(), "2.5 dB");
  EXPECT_TRUE(g().OnKeyDown(0, 0, Key(IKeyPress::kEnter)));
  EXPECT_EQ(g().GetTextEntry(), nullptr);
  // The trailing " dB" does not stop the text from reading as 2.5.
  EXPECT_EQ(mDelegate.GetParam(kGain)->Value(), 2.5);
  // (2.5 + 10) / 20 = 0.625.
  EXPECT_DOUBLE_EQ(mKnob->GetValue(), 0.625);
  const std::vector<DelegateEvent> expected{
    {Kind::kBegin, kGain, 0.0}, {Kind::kValue, kGain, mKnob->GetValue()}, {Kind::kEnd, kGain, 0.0}};
  EXPECT_EQ(mDelegate.mEvents, expected);
  // Keys go nowhere once it is closed.
  EXPECT_FALSE(g().OnKeyDown(0, 0, Typed("7")));
}

TEST_F(ValueEntry, EditingKeysMoveTheCaretAndDeleteAroundIt)
{
  mKnob->PromptUserInput(0);
  // Trace from "0.0": End then Backspace gives "0.", typing "7" gives "0.7", Home then Delete
  // gives ".7", and "-" then "4" give "-4.7".
  g().OnKeyDown(0, 0, Key(IKeyPress::kEnd));
  g().OnKeyDown(0, 0, Key(IKeyPress::kBackspace));
  g().OnKeyDown(0, 0, Typed("7"));
  g().OnKeyDown(0, 0, Key(IKeyPress::kHome));
  g().OnKeyDown(0, 0, Key(IKeyPress::kDelete));
  g().OnKeyDown(0, 0, Typed("-"));
  g().OnKeyDown(0, 0, Typed("4"));
  EXPECT_EQ(g().GetTextEntry()->GetString(), "-4.7");
  g().OnKeyDown(0, 0, Key(IKeyPress::kEnter));
  EXPECT_NEAR(mDelegate.GetParam(kGain)->Value(), -4.7, 1e-12);
}

TEST_F(ValueEntry, EscapeAClickElsewhereOrATextThatIsNoValueChangeNothing)
{
  // The baseline every case must keep: the parameter at 0, the control at 0.5, no entry open and
  // no gesture recorded.
  auto noChange = [this]() {
    EXPECT_EQ(g().GetTextEntry(), nullptr);
    EXPECT_EQ(mDelegate.GetParam(kGain)->Value(), 0.0);
    EXPECT_EQ(mKnob->GetValue(), 0.5);
    EXPECT_TRUE(mDelegate.mEvents.empty());
  };
  mKnob->PromptUserInput(0);
  g().OnKeyDown(0, 0, Typed("9"));
  // Escape throws away the typed "9".
  g().OnKeyDown(0, 0, Key(IKeyPress::kEscape));
  noChange();

  // The click that closes the entry does not reach the control beneath it.
  mKnob->PromptUserInput(0);
  g().OnMouseDown(150, 80, IMouseMod(true));
  g().OnMouseUp(150, 80, IMouseMod(true));
  noChange();

  mKnob->PromptUserInput(0);
  g().OnKeyDown(0, 0, Typed("x"));
  // "x" is no number: Enter closes the entry and sets nothing.
  g().OnKeyDown(0, 0, Key(IKeyPress::kEnter));
  EXPECT_EQ(g().GetTextEntry(), nullptr);
  EXPECT_EQ(mDelegate.GetParam(kGain)->Value(), 0.0);
  EXPECT_EQ(mKnob->GetValue(), 0.5);
}

TEST_F(ValueEntry, StaysClosedForControlsThatDidNotAskForIt)
{
  // Prompting is never enabled on this knob, so requests for the entry are refused.
  IControl* plain = g().AttachControl(new IBKnobControl(IRECT(100, 10, 120, 30), Bitmap("Knob.png", 11), kGain));
  plain->PromptUserInput(0);
  EXPECT_EQ(g().GetTextEntry(), nullptr);
  // A right press on a knob opens the entry when the knob asked for it.
  g().OnMouseDown(110, 20, IMouseMod(false, true));
  g().OnMouseUp(110, 20, IMouseMod(false, true));
  EXPECT_EQ(g().GetTextEntry(), nullptr);
  // The same right press on the fixture's knob, which enabled prompting, opens the entry.
  g().OnMouseDown(20, 20, IMouseMod(false, true));
  g().OnMouseUp(20, 20, IMouseMod(false, true));
  EXPECT_NE(g().GetTextEntry(), nullptr);
}

TEST_F(Toolkit, TagsFindControlsAndDisablingReachesEveryControlOfTheParameter)
{
  // The second argument is the tag that GetControlWithTag finds.
  IControl* first = g().AttachControl(new IBitmapControl(0, 0, Bitmap("Two.png", 2)), 7);
  IControl* second = g().AttachControl(new IBitmapControl(30, 0, Bitmap("Two.png", 2)), 3);
  IControl* a = g().AttachControl(new IBSwitchControl(60, 0, Bitmap("Two.png", 2), kSwitch));
  IControl* b = g().AttachControl(new IBSwitchControl(90, 0, Bitmap("Two.png", 2), kSwitch));
  IControl* c = g().AttachControl(new IBSwitchControl(120, 0, Bitmap("Two.png", 2), kGain));
  EXPECT_EQ(g().GetControlWithTag(7), first);
  EXPECT_EQ(g().GetControlWithTag(3), second);
  // An unused tag finds nothing.
  EXPECT_EQ(g().GetControlWithTag(4), nullptr);
  EXPECT_EQ(g().NControls(), 5);
  // Indices follow the order of attachment.
  EXPECT_EQ(g().GetControl(2), a);

  g().DisableControl(kSwitch, true);
  EXPECT_TRUE(a->IsDisabled());
  EXPECT_TRUE(b->IsDisabled());
  EXPECT_FALSE(c->IsDisabled());
  // A disabled control is blended at a quarter weight; re-enabling restores weight 1.
  EXPECT_EQ(a->GetBlend().mWeight, 0.25f);
  g().DisableControl(kSwitch, false);
  EXPECT_FALSE(a->IsDisabled());
  EXPECT_EQ(b->GetBlend().mWeight, 1.0f);
}

TEST_F(Toolkit, RadioButtonsSelectTheOptionUnderThePointer)
{
  IVStyle style = DEFAULT_STYLE;
  style.showLabel = false;
  auto* radio = static_cast<IVRadioButtonControl*>(g().AttachControl(new IVRadioButtonControl(
    IRECT(0, 50, 200, 65), kChoice, {"A", "B", "C", "D", "E"}, "", style, EVShape::Rectangle, EDirection::Horizontal, 22.0f)));
  EXPECT_EQ(radio->GetCellRect(3), IRECT(120, 50, 160, 65));
  g().OnMouseDown(130, 55, IMouseMod(true));
  g().OnMouseUp(130, 55, IMouseMod(true));
  // Option 3 of five normalises to 3 / 4 = 0.75.
  EXPECT_EQ(radio->GetValue(), 0.75);
  EXPECT_EQ(radio->GetSelectedIdx(), 3);
  EXPECT_EQ(mDelegate.GetParam(kChoice)->Int(), 3);

  // The chosen option's button is drawn in the pressed colour (white), the others in the
  // foreground colour (grey).
  const IGraphicsImage image = g().RenderOffscreen(1.0f);
  auto count = [&](int option, uint32_t color) {
    // Each cell is shrunk by half a unit on every side before exact colours are counted.
    const IRECT cell = radio->GetCellRect(option).GetPadded(-0.5f);
    int n = 0;
    for (int y = static_cast<int>(cell.T); y < static_cast<int>(cell.B); ++y)
      for (int x = static_cast<int>(cell.L); x < static_cast<int>(cell.R); ++x)
        n += image.At(x, y) == color ? 1 : 0;
    return n;
  };
  for (int option = 0; option < 5; ++option)
  {
    // Only option 3 has more than 20 white pixels, and only the others have more than 20 grey
    // ones.
    EXPECT_EQ(count(option, 0xFFFFFFFFu) > 20, option == 3) << option;
    EXPECT_EQ(count(option, 0xFF7F7F7Fu) > 20, option != 3) << option;
  }

  g().DisableControl(kChoice, true);
  // The press on option 0 of the disabled selector leaves option 3 chosen.
  g().OnMouseDown(10, 55, IMouseMod(true));
  g().OnMouseUp(10, 55, IMouseMod(true));
  EXPECT_EQ(mDelegate.GetParam(kChoice)->Int(), 3);
}

} // namespace
