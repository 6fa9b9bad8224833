// The two bitmap knobs of the editor, in the laid-out editor: their rectangles, the frame they
// draw (read back against the drawn filmstrips), their value text and "Out", and their mouse:
// geared drag, Alt-press reset, double-click value entry, no hover.

#include <gtest/gtest.h>

#include "HushkiteEditorHarness.h"
#include "editor/IKnobControl.h"
#include "editor/IKnobControlS.h"
#include "iplug/igraphics/ITextEntryControl.h"

using namespace edtest;
using iplug::vst2::audioMasterAutomate;
using iplug::vst2::audioMasterBeginEdit;
using iplug::vst2::audioMasterEndEdit;

namespace {

// One row of the layout table: the parameter whose knob is checked, the rectangle its control and
// mouse target must both occupy, and the rectangle its value text is drawn in.
struct KnobRects
{
  int paramIdx;
  IRECT bounds;
  IRECT text;
};

// gtest prints a parameter through this overload, so a failing case is named by its knob and
// rectangle rather than by raw bytes.
void PrintTo(const KnobRects& c, std::ostream* os)
{
  *os << KnobTestName(c.paramIdx) << " knob in (" << c.bounds.L << ", " << c.bounds.T << ", " << c.bounds.R << ", "
      << c.bounds.B << ")";
}

class KnobRectangles : public testing::TestWithParam<KnobRects>
{
};

// Accepts either knob class. The bitmap rectangle must equal the bounds, and the text checks are
// shared by both classes through IKnobControlBase and IControl.
TEST_P(KnobRectangles, FollowFromTheFrameAtTheKnobsPlace)
{
  const KnobRects& c = GetParam();
  HushkiteEditor editor;
  ASSERT_TRUE(editor.Open());
  IControl* control = editor.Control(c.paramIdx);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetRECT(), c.bounds);
  EXPECT_EQ(control->GetTargetRECT(), c.bounds);
  if (auto* knob = dynamic_cast<IKnobControl*>(control))
  {
    EXPECT_EQ(knob->GetTextRect(), c.text);
    EXPECT_EQ(knob->GetBitmapRect(), c.bounds);
  }
  else if (auto* knobS = dynamic_cast<IKnobControlS*>(control))
  {
    EXPECT_EQ(knobS->GetTextRect(), c.text);
    EXPECT_EQ(knobS->GetBitmapRect(), c.bounds);
  }
  else
    ADD_FAILURE() << "not a knob";
  // The direction and gearing checks below need the shared base, so a control of neither knob
  // class stops the test here.
  auto* base = dynamic_cast<IKnobControlBase*>(control);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetDirection(), EDirection::Vertical);
  // Exact comparison: the gearing must be 4, the value the drag test relies on (a full knob height
  // moves a quarter of the range).
  EXPECT_EQ(base->GetGearing(), 4.0);
  EXPECT_EQ(control->GetText().mSize, 17.0f);
  EXPECT_EQ(control->GetText().mFGColor, COLOR_RED);
  EXPECT_TRUE(control->GetPromptUserInputEnabled());
}

// The five large knobs are 57 x 80 units, with their text strip running from 18 above the bottom
// to 4 below it (Freq: 106 - 18 = 88 to 110). The release knob is 43 x 38, with its strip from 20
// above to 2 below (56 - 20 = 36 to 58).
INSTANTIATE_TEST_SUITE_P(
  Layout, KnobRectangles,
  testing::Values(KnobRects{kParamFreq, IRECT(15, 26, 72, 106), IRECT(15, 88, 72, 110)},
                  KnobRects{kParamHFLift, IRECT(194, 26, 251, 106), IRECT(194, 88, 251, 110)},
                  KnobRects{kParamThresh, IRECT(260, 26, 317, 106), IRECT(260, 88, 317, 110)},
                  KnobRects{kParamRatio, IRECT(326, 26, 383, 106), IRECT(326, 88, 383, 110)},
                  KnobRects{kParamMaxAttn, IRECT(392, 26, 449, 106), IRECT(392, 88, 449, 110)},
                  KnobRects{kParamXRelease, IRECT(146, 18, 189, 56), IRECT(146, 36, 189, 58)}),
  [](const testing::TestParamInfo<KnobRects>& info) { return KnobTestName(info.param.paramIdx); });

// One rendering check: the knob's parameter, the 2x filmstrip it should draw from, how many frames
// that strip holds, the control value to set, and the 1-based frame that value must show.
struct FrameCase
{
  int paramIdx;
  const char* strip;
  // The frame height is the strip's height divided by this count.
  int frames;
  double value;
  // 1-based, so the lowest value shows frame 1 and the highest shows frame `frames`.
  int expectedFrame;
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
  *os << KnobTestName(c.paramIdx) << " at " << c.value << ", frame " << c.expectedFrame << " of " << c.strip;
}

class KnobFrame : public testing::TestWithParam<FrameCase>
{
};

// Renders the knob alone at screen scale 2 (one image pixel to one screen pixel) and finds the
// frames of the strip whose pixels it shows above the value text.
TEST_P(KnobFrame, IsTheNearestOfTheStripsFramesReadBackAgainstTheStrip)
{
  const FrameCase& c = GetParam();
  HushkiteEditor editor;
  ASSERT_TRUE(editor.Open());
  IControl* knob = editor.Control(c.paramIdx);
  editor.ShowOnly(knob);
  knob->SetValueFromDelegate(c.value);
  // Scale 2 makes each unit two pixels, the same density as the @2x artwork, so the pixels can be
  // compared directly with no resampling.
  const IGraphicsImage render = editor.ui()->RenderOffscreen(2.0f);

  const IGraphicsImage strip = ReadArtwork(c.strip);
  ASSERT_GT(strip.mWidth, 0);
  // Integer division, so any rows left over at the bottom of the strip belong to no frame.
  const int frameHeight = strip.mHeight / c.frames;
  const IRECT rect = knob->GetRECT();
  // Matches the layout offsets: the strip starts 18 units above the bottom for the large knobs and
  // 20 for the release knob. Cutting there keeps the value text out of the comparison. For
  // example, Freq gives w = 57 * 2 = 114 and h = (80 - 18) * 2 = 124 pixels.
  const int textTop = c.paramIdx == kParamXRelease ? 20 : 18; // units above the bottom
  const int w = static_cast<int>(rect.W()) * 2;
  const int h = (static_cast<int>(rect.H()) - textTop) * 2;
  const std::vector<uint32_t> shown = Region(render, static_cast<int>(rect.L) * 2, static_cast<int>(rect.T) * 2, w, h);

  // Collects every frame that matches, not just the first. The expectation of exactly one frame
  // therefore also fails if two frames are pixel-identical and the shown frame is ambiguous.
  std::vector<int> matching;
  for (int frame = 1; frame <= c.frames; ++frame)
    if (Region(strip, 0, (frame - 1) * frameHeight, w, h) == shown)
      matching.push_back(frame);
  EXPECT_EQ(matching, std::vector<int>{c.expectedFrame});
}

// Worked traces of the rounding: 60 * 0.0083 + 0.5 = 0.998 gives frame 1, and 60 * 0.0084 + 0.5 =
// 1.004 gives frame 2. 60 * 0.52 + 0.5 = 31.7 gives frame 32. For 100 frames, 99 * 0.994 + 0.5 =
// 98.906 gives frame 99, and 99 * 0.995 + 0.5 = 99.005 gives frame 100.
INSTANTIATE_TEST_SUITE_P(
  Values, KnobFrame,
  testing::Values(FrameCase{kParamFreq, "Knob@2x.png", 61, 0.0, 1}, FrameCase{kParamFreq, "Knob@2x.png", 61, 0.5, 31},
                  FrameCase{kParamFreq, "Knob@2x.png", 61, 1.0, 61},
                  FrameCase{kParamThresh, "KnobRev@2x.png", 61, 0.0, 1},
                  FrameCase{kParamThresh, "KnobRev@2x.png", 61, 0.5, 31},
                  FrameCase{kParamThresh, "KnobRev@2x.png", 61, 1.0, 61},
                  FrameCase{kParamXRelease, "SpeedKnob@2x.png", 100, 0.0, 1},
                  FrameCase{kParamXRelease, "SpeedKnob@2x.png", 100, 0.5, 51},
                  FrameCase{kParamXRelease, "SpeedKnob@2x.png", 100, 1.0, 100},
                  // Rounding: 60 v + 0.5 truncated; ties go up; outside 0..1 the end frames.
                  FrameCase{kParamRatio, "Knob@2x.png", 61, 0.0083, 1},
                  FrameCase{kParamRatio, "Knob@2x.png", 61, 0.0084, 2},
                  FrameCase{kParamRatio, "Knob@2x.png", 61, 0.52, 32},
                  FrameCase{kParamRatio, "Knob@2x.png", 61, -0.3, 1},
                  FrameCase{kParamRatio, "Knob@2x.png", 61, 1.4, 61},
                  FrameCase{kParamXRelease, "SpeedKnob@2x.png", 100, 0.994, 99},
                  FrameCase{kParamXRelease, "SpeedKnob@2x.png", 100, 0.995, 100}),
  [](const testing::TestParamInfo<FrameCase>& info) {
    // The value goes into the name so that several cases on the same knob get distinct test names.
    return KnobTestName(info.param.paramIdx) + "_Value" + NumberForTestName(info.param.value);
  });

// The text strip of the release knob below its picture, at screen scale 1, the knob alone.
std::vector<uint32_t> ReleaseTextPixels(HushkiteEditor& editor, double controlValue)
{
  // Each call hides every other control and re-renders at scale 1. Calls can follow one another on
  // the same editor, since only the control value differs between them.
  IControl* knob = editor.Control(kParamXRelease);
  editor.ShowOnly(knob);
  knob->SetValueFromDelegate(controlValue);
  const IGraphicsImage render = editor.ui()->RenderOffscreen(1.0f);
  // Spans x 130 to 210 and y 40 to 58, reaching past both sides of the release knob's text strip
  // (146 to 189) and down to its bottom at 58.
  return Region(render, 130, 40, 80, 18);
}

TEST(KnobControlS, ShowsOutBelowTwoHundredthsInSinglePrecision)
{
  HushkiteEditor editor;
  ASSERT_TRUE(editor.Open());
  // The parameter holds 1 ms, whose text is "1 mS".
  editor.plug->GetParam(kParamXRelease)->Set(1.0);
  // These two renders are the references. They must differ, and "Out" must draw something, or the
  // equalities below would prove nothing.
  const std::vector<uint32_t> out = ReleaseTextPixels(editor, 0.0);
  const std::vector<uint32_t> valueText = ReleaseTextPixels(editor, 0.5);
  ASSERT_NE(out, valueText);
  ASSERT_NE(out, std::vector<uint32_t>(out.size(), 0u));

  // Both values lie just under two hundredths, and both still show "Out".
  EXPECT_EQ(ReleaseTextPixels(editor, 0.0199999), out);
  EXPECT_EQ(ReleaseTextPixels(editor, 0.0199999995), out);
  // The single-precision 0.02 widened to double gives the value text, as does the double 0.02. The
  // change happens between these values and the two above.
  EXPECT_EQ(ReleaseTextPixels(editor, static_cast<double>(0.02f)), valueText);
  EXPECT_EQ(ReleaseTextPixels(editor, 0.02), valueText);
}

TEST(KnobControlS, ValueTextFollowsTheParameterAndOutTheControl)
{
  HushkiteEditor editor;
  ASSERT_TRUE(editor.Open());
  editor.plug->GetParam(kParamXRelease)->Set(1.0);
  // Both renders use control value 0.5, so any difference between them comes only from the
  // parameter holding 1 ms or 37 ms.
  const std::vector<uint32_t> oneMs = ReleaseTextPixels(editor, 0.5);
  editor.plug->GetParam(kParamXRelease)->Set(37.0);
  const std::vector<uint32_t> thirtySevenMs = ReleaseTextPixels(editor, 0.5);
  EXPECT_NE(thirtySevenMs, oneMs);
  // Whatever the parameter holds, a control value near 0 reads "Out".
  EXPECT_EQ(ReleaseTextPixels(editor, 0.01), ReleaseTextPixels(editor, 0.0));
  // Confirms that the shared "Out" at 0.01 is not the 37 ms text drawn again.
  EXPECT_NE(ReleaseTextPixels(editor, 0.01), thirtySevenMs);
}

TEST(KnobControl, ValueTextLiesInItsStripAndAnEmptyTextDrawsTheFrameOnly)
{
  // A knob on a parameter whose first value shows as nothing.
  // Five frames of 20 x 20 units, each solid in its upper half and clear below.
  TestResources resources;
  // 40 x 200 pixels is 20 x 100 units at the 2x image density, giving five frames of 40 pixel
  // rows. Each rectangle fills only the top 20 rows of its frame.
  cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 200);
  cairo_t* cr = cairo_create(strip);
  for (int frame = 0; frame < 5; ++frame)
    cairo_rectangle(cr, 0, 40 * frame, 40, 20);
  cairo_set_source_rgb(cr, 0.2, 0.6, 0.9);
  cairo_fill(cr);
  cairo_destroy(cr);
  resources.AddPNG("KNOB@2X.PNG", strip);
  cairo_surface_destroy(strip);
  resources.AddFile("POPPINS-MEDIUM.TTF", "TTF", HUSHKITE_FONT_FILE);
  TestDelegate delegate;
  // Value 0 of the choice parameter shows an empty string, so the first render below has no text
  // to draw.
  delegate.GetParam(kChoice)->SetDisplayText(0, "");
  IGraphics g(delegate, 100, 80);
  g.SetModuleResources(resources.Table());
  g.LoadFont("Poppins-Medium", "Poppins-Medium.ttf");
  const IBitmap bitmap = g.LoadBitmap("Knob.png", 5, false);
  const IText text(17.0f, COLOR_RED, "Poppins-Medium", EAlign::Center, EVAlign::Bottom);
  // A 20 x 20 unit rectangle, the size of one frame.
  auto* knob = static_cast<IKnobControl*>(g.AttachControl(new IKnobControl(IRECT(30, 10, 50, 30), bitmap, kChoice, text)));

  const IGraphicsImage empty = g.RenderOffscreen(2.0f);
  // Only the frame: every drawn pixel lies in its solid upper half.
  EXPECT_EQ(InkBox(empty, 0u).GetScaled(0.5f), IRECT(30, 10, 50, 20));

  delegate.GetParam(kChoice)->Set(3.0); // "D"
  const IGraphicsImage withText = g.RenderOffscreen(2.0f);
  const IRECT ink = InkBox(withText, 0u).GetScaled(0.5f);
  const IRECT textRect = knob->GetTextRect();
  // The text strip keeps the layout offsets: from 18 above the knob's bottom at 30 down to 4 below
  // it.
  EXPECT_EQ(textRect, IRECT(30, 12, 50, 34));
  // The text adds ink below the frame's solid half, inside the text strip.
  EXPECT_GT(ink.B, 24.0f);
  EXPECT_LE(ink.B, textRect.B);
  EXPECT_GE(ink.L, textRect.L);
  EXPECT_LE(ink.R, textRect.R);
}

TEST(KnobControl, DragMovesTheParameterGearedFourToOneAndFinerWithControl)
{
  HushkiteEditor editor;
  ASSERT_TRUE(editor.Open());
  IGraphics& g = *editor.ui();
  // The Freq knob, 80 units high, at its default 4500 Hz.
  g.OnMouseDown(43, 60, IMouseMod(true));
  // Up by the full 80-unit height moves a quarter of the range. The range runs 2000 to 8000 Hz
  // (compare 4000 / 6000 in the next test), so the value goes from 4500 + 1500 to 6000.
  g.OnMouseDrag(43, 20, 0, -80, IMouseMod(true));
  EXPECT_EQ(editor.plug->GetParam(kParamFreq)->Value(), 6000.0);
  // The fourth modifier is Control, which makes the drag ten times finer. Each 80-unit drag adds
  // 150 Hz, so two of them give 6300.
  g.OnMouseDrag(43, 0, 0, -80, IMouseMod(true, false, false, true));
  g.OnMouseDrag(43, 0, 0, -80, IMouseMod(true, false, false, true));
  EXPECT_NEAR(editor.plug->GetParam(kParamFreq)->Value(), 6300.0, 1e-9);
  g.OnMouseUp(43, 0, IMouseMod(true));

  // The three drags make one gesture: a single begin and a single end, both for Freq.
  const auto begins = editor.NotesFor(audioMasterBeginEdit);
  const auto ends = editor.NotesFor(audioMasterEndEdit);
  ASSERT_EQ(begins.size(), 1u);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(begins[0].index, kParamFreq);
  EXPECT_EQ(ends[0].index, kParamFreq);
  const auto automations = editor.NotesFor(audioMasterAutomate);
  // One automation per drag. The last one carries the final normalised value, rounded to float.
  ASSERT_EQ(automations.size(), 3u);
  EXPECT_FLOAT_EQ(automations.back().value, static_cast<float>(editor.plug->GetParam(kParamFreq)->GetNormalized()));
  // The gesture brackets the changes.
  EXPECT_EQ(HostNotes().front().opcode, audioMasterBeginEdit);
  EXPECT_EQ(HostNotes().back().opcode, audioMasterEndEdit);
}

TEST(KnobControl, AltPressResetsToTheDefaultAndADragMovesOnFromTheValueBefore)
{
  HushkiteEditor editor;
  ASSERT_TRUE(editor.Open());
  // 6000 Hz normalises to (6000 - 2000) / 6000.
  editor.SetFromHost(kParamFreq, 6000.0);
  IGraphics& g = *editor.ui();
  IControl* knob = editor.Control(kParamFreq);
  ASSERT_DOUBLE_EQ(knob->GetValue(), 4000.0 / 6000.0);

  // The fifth modifier is Alt. The press alone resets Freq to its 4500 Hz default, normalised as
  // 2500 / 6000.
  g.OnMouseDown(43, 60, IMouseMod(true, false, false, false, true));
  EXPECT_EQ(editor.plug->GetParam(kParamFreq)->Value(), 4500.0);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 2500.0 / 6000.0);
  // Up by a quarter of the knob's height: a sixteenth of the range on from 6000 Hz.
  g.OnMouseDrag(43, 40, 0, -20, IMouseMod(true));
  EXPECT_NEAR(editor.plug->GetParam(kParamFreq)->Value(), 6375.0, 1e-9);
  g.OnMouseUp(43, 40, IMouseMod(true));

  // The release knob resets to 0, which it shows as "Out".
  editor.SetFromHost(kParamXRelease, 20.0);
  IControl* release = editor.Control(kParamXRelease);
  // Alt-press inside the release knob's bounds (146 to 189, 18 to 56).
  g.OnMouseDown(167, 28, IMouseMod(true, false, false, false, true));
  g.OnMouseUp(167, 28, IMouseMod(true));
  EXPECT_EQ(editor.plug->GetParam(kParamXRelease)->Value(), 0.0);
  EXPECT_EQ(release->GetValue(), 0.0);

  // A press without Alt changes nothing.
  g.OnMouseDown(43, 60, IMouseMod(true));
  g.OnMouseUp(43, 60, IMouseMod(true));
  EXPECT_NEAR(editor.plug->GetParam(kParamFreq)->Value(), 6375.0, 1e-9);
}

TEST(KnobControl, DoubleClickOpensTheValueEntryAtOneAndAQuarterTimesTheTextSize)
{
  HushkiteEditor editor;
  ASSERT_TRUE(editor.Open());
  editor.SetFromHost(kParamFreq, 6000.0);
  IGraphics& g = *editor.ui();
  IControl* knob = editor.Control(kParamFreq);

  // A down and up before the double-click, in the order the test feeds them to the editor.
  g.OnMouseDown(43, 60, IMouseMod(true));
  g.OnMouseUp(43, 60, IMouseMod(true));
  g.OnMouseDblClick(43, 60, IMouseMod(true));
  ITextEntryControl* entry = g.GetTextEntry();
  ASSERT_NE(entry, nullptr);
  // 21.25 = 17 * 1.25.
  EXPECT_EQ(entry->GetText().mSize, 21.25f);
  EXPECT_EQ(entry->GetText().mFGColor, COLOR_RED);
  // Only the entry is enlarged; the knob keeps its own 17-unit style.
  EXPECT_EQ(knob->GetText().mSize, 17.0f);
  EXPECT_EQ(entry->GetString(), "6000");
  // No reset to the default.
  EXPECT_EQ(editor.plug->GetParam(kParamFreq)->Value(), 6000.0);

  // The result of 3200 shows that the typed characters replace the shown "6000" rather than being
  // appended to it.
  for (const char* c : {"3", "2", "0", "0"})
  {
    IKeyPress key;
    key.mUTF8 = c;
    g.OnKeyDown(0, 0, key);
  }
  IKeyPress enter;
  enter.mKey = IKeyPress::kEnter;
  g.OnKeyDown(0, 0, enter);
  EXPECT_EQ(editor.plug->GetParam(kParamFreq)->Value(), 3200.0);
  // (3200 - 2000) / 6000 = 0.2, which is also the automated value checked next.
  EXPECT_DOUBLE_EQ(knob->GetValue(), 1200.0 / 6000.0);
  ASSERT_FALSE(editor.NotesFor(audioMasterAutomate).empty());
  EXPECT_FLOAT_EQ(editor.NotesFor(audioMasterAutomate).back().value, 0.2f);
}

TEST(KnobControl, HoveringCausesNoRedrawWhileASwitchIsRedrawn)
{
  HushkiteEditor editor;
  ASSERT_TRUE(editor.Open());
  IGraphics& g = *editor.ui();
  // A fixed start time. The first tick must draw the opened editor and leave nothing dirty, so any
  // later dirtiness comes from the hover alone.
  const auto t0 = IGraphics::Clock::time_point() + std::chrono::hours(1);
  ASSERT_TRUE(g.OnFrameTick(t0));
  ASSERT_FALSE(g.IsDirty());

  for (int paramIdx : {kParamFreq, kParamXRelease})
  {
    IControl* knob = editor.Control(paramIdx);
    // The editor does track which knob is under the pointer, but the knob neither sets its own
    // over flag nor asks for a redraw.
    g.OnMouseOver(knob->GetRECT().MW(), knob->GetRECT().MH(), IMouseMod());
    EXPECT_EQ(g.GetMouseOverControl(), knob);
    EXPECT_FALSE(knob->GetMouseIsOver());
    EXPECT_FALSE(g.IsDirty()) << paramIdx;
  }
  g.OnMouseOut();
  EXPECT_FALSE(g.IsDirty());
  // A full second later, nothing is drawn at all.
  EXPECT_FALSE(g.OnFrameTick(t0 + std::chrono::seconds(1)));

  // The toolkit's own switch does redraw for the pointer.
  IControl* bypass = editor.Control(kParamBypass);
  // The bypass switch is used as a contrast, so that the hover check is not silently disabled for
  // the whole editor.
  g.OnMouseOver(bypass->GetRECT().MW(), bypass->GetRECT().MH(), IMouseMod());
  EXPECT_TRUE(g.IsDirty());
}

TEST(KnobControl, DisabledDrawsTheFrameGreyedAndTheTextUnchanged)
{
  HushkiteEditor editor;
  ASSERT_TRUE(editor.Open());
  IControl* knob = editor.Control(kParamFreq);
  editor.ShowOnly(knob);
  const IGraphicsImage enabled = editor.ui()->RenderOffscreen(1.0f);
  // Disabled by parameter index, which reaches the Freq knob.
  editor.ui()->DisableControl(kParamFreq, true);
  const IGraphicsImage disabled = editor.ui()->RenderOffscreen(1.0f);

  // The text strip below the picture (rows 90 to 110) is the same.
  EXPECT_EQ(Region(disabled, 0, 90, 100, 20), Region(enabled, 0, 90, 100, 20));
  // The picture is drawn at a quarter of its opacity.
  int compared = 0;
  // Rows 26 to 80 are the picture above the text strip, and columns 15 to 72 span the Freq bounds,
  // at scale 1.
  for (int y = 26; y < 80; ++y)
    for (int x = 15; x < 72; ++x)
    {
      const uint32_t full = enabled.At(x, y);
      // Only nearly opaque pixels are compared, so the quarter ratio is measured on values large
      // enough that the tolerance of 1 is small beside them.
      if (Channel(full, 24) < 200)
        continue;
      ++compared;
      EXPECT_NEAR(Channel(disabled.At(x, y), 24), 0.25 * Channel(full, 24), 1.0);
      EXPECT_NEAR(Channel(disabled.At(x, y), 16), 0.25 * Channel(full, 16), 1.0);
    }
  // Requires enough compared pixels that the loop cannot pass by skipping almost everything.
  EXPECT_GT(compared, 500);
}

} // namespace
