// The toolkit's images and drawing, checked by the pixels of offscreen renders: the unit-size
// rule, the choice of image variant, frames by number and by value, the disabled blend, and
// text placed in its rectangle.

#include <gtest/gtest.h>

#include <cmath>

#include "EditorTestSupport.h"
#include "iplug/igraphics/IBitmapControls.h"

using namespace edtest;

namespace {

// One image resource and the bitmap size expected from it. For example, KNOB@2X is 115 x 9760
// pixels at scale 2: 115 / 2 = 57.5 is cut to 57, 9760 / 2 = 4880, and 61 stacked frames give a
// frame height of 4880 / 61 = 80.
struct SizeCase
{
  const char* resource;  // as stored in the module
  const char* name;      // as asked for
  int pixelW, pixelH, frames;
  bool horizontal;
  int w, h, fw, fh;      // expected, in units
};

// GoogleTest uses this overload to print the parameter in failure messages.
void PrintTo(const SizeCase& c, std::ostream* os)
{
  *os << c.name << " from " << c.resource << ", " << c.pixelW << "x" << c.pixelH << " pixels, " << c.frames
      << (c.horizontal ? " frames side by side" : " frames stacked");
}

class BitmapSize : public testing::TestWithParam<SizeCase>
{
};

// TALL@3X at 20 x 91 pixels gives 6 x 30 units (6.67 and 30.33 cut down), and 2 stacked frames of
// 15. STRIP.PNG has no suffix, so it is scale 1, and 25 units split into 3 side-by-side frames
// gives 8.
TEST_P(BitmapSize, IsThePixelSizeDividedByTheImageScaleCutToAnIntegerThenByTheFrames)
{
  const SizeCase& c = GetParam();
  TestResources resources;
  cairo_surface_t* image = MakeSolid(c.pixelW, c.pixelH, 0xFF808080u);
  // The resource is stored under an upper-case name with its scale suffix but requested by its
  // mixed-case name; the load must still find it.
  resources.AddPNG(c.resource, image);
  // The surface is destroyed before the bitmap is loaded, and the loaded bitmap is still expected
  // to be valid.
  cairo_surface_destroy(image);
  TestDelegate delegate;
  IGraphics g(delegate, 100, 100);
  g.SetModuleResources(resources.Table());

  const IBitmap bitmap = g.LoadBitmap(c.name, c.frames, c.horizontal);
  ASSERT_TRUE(bitmap.IsValid());
  EXPECT_EQ(bitmap.W(), c.w);
  EXPECT_EQ(bitmap.H(), c.h);
  EXPECT_EQ(bitmap.FW(), c.fw);
  EXPECT_EQ(bitmap.FH(), c.fh);
  EXPECT_EQ(bitmap.N(), c.frames);
}

INSTANTIATE_TEST_SUITE_P(
  Images, BitmapSize,
  testing::Values(SizeCase{"KNOB@2X.PNG", "Knob.png", 115, 9760, 61, false, 57, 4880, 57, 80},
                  SizeCase{"METER@2X.PNG", "Meter.png", 3600, 360, 30, true, 1800, 180, 60, 180},
                  SizeCase{"REDLED@2X.PNG", "RedLED.png", 31, 68, 2, false, 15, 34, 15, 17},
                  SizeCase{"SPEEDKNOB@2X.PNG", "SpeedKnob.png", 86, 7600, 100, false, 43, 3800, 43, 38},
                  SizeCase{"STRIP.PNG", "Strip.png", 25, 9, 3, true, 25, 9, 8, 9},
                  SizeCase{"TALL@3X.PNG", "Tall.png", 20, 91, 2, false, 6, 30, 6, 15}),
  [](const testing::TestParamInfo<SizeCase>& info) {
    const SizeCase& c = info.param;
    return FileForTestName(c.name) + "_" + std::to_string(c.pixelW) + "x" + std::to_string(c.pixelH);
  });

struct VariantCase
{
  const char* name;
  float screenScale;
  int targetScale;
  int expectedScale; // 0: nothing found
};

void PrintTo(const VariantCase& c, std::ostream* os)
{
  *os << c.name << " at screen scale " << c.screenScale << ", target scale " << c.targetScale;
}

class BitmapVariant : public testing::TestWithParam<VariantCase>
{
};

// All five resources are 12 x 12 pixels, so the width in units is 12 divided by the scale found:
// 12, 6 or 4.
TEST_P(BitmapVariant, TriesTheTargetScaleThenLargerThenSmaller)
{
  const VariantCase& c = GetParam();
  TestResources resources;
  for (const char* name : {"BOTH.PNG", "BOTH@2X.PNG", "ONLYTWO@2X.PNG", "ONLYONE.PNG", "THREE@3X.PNG"})
  {
    cairo_surface_t* image = MakeSolid(12, 12, 0xFF336699u);
    resources.AddPNG(name, image);
    cairo_surface_destroy(image);
  }
  TestDelegate delegate;
  IGraphics g(delegate, 100, 100);
  g.SetModuleResources(resources.Table());
  g.SetScreenScale(c.screenScale);

  const IBitmap bitmap = g.LoadBitmap(c.name, 1, false, c.targetScale);
  EXPECT_EQ(bitmap.IsValid(), c.expectedScale != 0);
  EXPECT_EQ(bitmap.GetScale(), c.expectedScale);
  if (c.expectedScale)
  {
    EXPECT_EQ(bitmap.W(), 12 / c.expectedScale);
  }
}

INSTANTIATE_TEST_SUITE_P(Lookups, BitmapVariant,
                         testing::Values(VariantCase{"Both.png", 1.0f, 0, 1}, VariantCase{"Both.png", 2.0f, 0, 2},
                                         VariantCase{"Both.png", 1.5f, 0, 2}, VariantCase{"Both.png", 1.0f, 2, 2},
                                         VariantCase{"OnlyTwo.png", 1.0f, 0, 2}, VariantCase{"OnlyOne.png", 2.0f, 0, 1},
                                         VariantCase{"Three.png", 1.0f, 0, 3}, VariantCase{"Missing.png", 1.0f, 0, 0}),
                         [](const testing::TestParamInfo<VariantCase>& info) {
                           const VariantCase& c = info.param;
                           return FileForTestName(c.name) + "_Screen" + NumberForTestName(c.screenScale) + "_Target" +
                                  std::to_string(c.targetScale);
                         });

TEST(BitmapVariant, ScreenScaleTwoDrawsTheDoubleResolutionImage)
{
  // Two variants of different colours: which one a render shows tells which was chosen.
  TestResources resources;
  cairo_surface_t* single = MakeSolid(20, 20, 0xFFCC2200u);
  cairo_surface_t* doubled = MakeSolid(40, 40, 0xFF0044CCu);
  resources.AddPNG("BOTH.PNG", single);
  resources.AddPNG("BOTH@2X.PNG", doubled);
  cairo_surface_destroy(single);
  cairo_surface_destroy(doubled);
  TestDelegate delegate;
  IGraphics g(delegate, 20, 20);
  g.SetModuleResources(resources.Table());
  // The bitmap is 20 x 20 units whichever variant is drawn.
  g.AttachControl(new IBitmapControl(0.0f, 0.0f, g.LoadBitmap("Both.png", 1, false)));

  const IGraphicsImage atOne = g.RenderOffscreen(1.0f);
  const IGraphicsImage atTwo = g.RenderOffscreen(2.0f);
  ASSERT_EQ(atOne.mWidth, 20);
  // A render at scale 2 is 40 pixels wide, so (39, 39) is its last pixel and must still show the
  // doubled image.
  ASSERT_EQ(atTwo.mWidth, 40);
  EXPECT_EQ(atOne.At(10, 10), 0xFFCC2200u);
  EXPECT_EQ(atTwo.At(20, 20), 0xFF0044CCu);
  EXPECT_EQ(atTwo.At(39, 39), 0xFF0044CCu);
  // Back at scale 1 the single-resolution image is drawn again.
  EXPECT_EQ(g.RenderOffscreen(1.0f).At(10, 10), 0xFFCC2200u);
}

struct FrameCase
{
  int frames;
  bool horizontal;
  double value;
  int expectedFrame;
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
  *os << "value " << c.value << " on " << c.frames << (c.horizontal ? " frames side by side" : " frames stacked");
}

class BitmapControlFrame : public testing::TestWithParam<FrameCase>
{
};

TEST_P(BitmapControlFrame, ShowsOnePlusValueTimesFramesLessOneRoundedWithinTheStrip)
{
  const FrameCase& c = GetParam();
  for (int imageScale : {1, 2})
  {
    SCOPED_TRACE(imageScale);
    TestResources resources;
    // Each frame is 10 x 6 units, made at the image scale in pixels, and rendered at that same
    // scale.
    cairo_surface_t* strip = MakeStrip(10 * imageScale, 6 * imageScale, c.frames, c.horizontal);
    resources.AddPNG(imageScale == 1 ? "STRIP.PNG" : "STRIP@2X.PNG", strip);
    cairo_surface_destroy(strip);
    TestDelegate delegate;
    IGraphics g(delegate, 30, 20);
    g.SetModuleResources(resources.Table());
    IControl* control = g.AttachControl(new IBitmapControl(5.0f, 4.0f, g.LoadBitmap("Strip.png", c.frames, c.horizontal)));
    // The control takes its size from one frame: 10 x 6 units placed at (5, 4).
    EXPECT_EQ(control->GetRECT(), IRECT(5.0f, 4.0f, 15.0f, 10.0f));
    control->SetValueFromDelegate(c.value);

    const IGraphicsImage image = g.RenderOffscreen(static_cast<float>(imageScale));
    // Every pixel of the control shows the one frame.
    for (int y = 4 * imageScale; y < 10 * imageScale; ++y)
      for (int x = 5 * imageScale; x < 15 * imageScale; ++x)
        ASSERT_EQ(image.At(x, y), FrameColor(c.expectedFrame)) << x << "," << y;
    // The pixels just left and just right of the control must stay 0, since nothing else is
    // attached to draw there.
    EXPECT_EQ(image.At(4 * imageScale, 4 * imageScale), 0u);
    EXPECT_EQ(image.At(15 * imageScale, 9 * imageScale), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Values, BitmapControlFrame,
                         testing::Values(FrameCase{30, true, 0.0, 1}, FrameCase{30, true, 0.5, 16},
                                         FrameCase{30, true, 1.0, 30}, FrameCase{30, true, 1.7, 30},
                                         FrameCase{30, true, -0.3, 1}, FrameCase{30, true, 0.49, 15},
                                         FrameCase{2, false, 0.0, 1}, FrameCase{2, false, 1.0, 2},
                                         FrameCase{2, false, 0.5, 2}, FrameCase{2, false, 0.49, 1},
                                         FrameCase{61, false, 0.5, 31}, FrameCase{100, false, 0.5, 51}),
                         [](const testing::TestParamInfo<FrameCase>& info) {
                           const FrameCase& c = info.param;
                           return std::to_string(c.frames) + (c.horizontal ? "SideBySide" : "Stacked") + "_Value" +
                                  NumberForTestName(c.value);
                         });

TEST(DisabledControl, IsDrawnAtAQuarterOfItsOpacityAndFullAgainWhenEnabled)
{
  const uint32_t backgroundColor = 0xFF204060u;
  TestResources resources;
  cairo_surface_t* background = MakeSolid(40, 30, backgroundColor);
  cairo_surface_t* strip = MakeStrip(10, 10, 2, false);
  resources.AddPNG("BG.PNG", background);
  resources.AddPNG("SWITCH.PNG", strip);
  cairo_surface_destroy(background);
  cairo_surface_destroy(strip);
  TestDelegate delegate;
  IGraphics g(delegate, 40, 30);
  g.SetModuleResources(resources.Table());
  g.AttachBackground("Bg.png");
  // The switch frames are 10 x 10 units at (10, 10), so (15, 15) lies inside the switch and (5, 5)
  // shows only the background.
  IControl* control = g.AttachControl(new IBSwitchControl(10.0f, 10.0f, g.LoadBitmap("Switch.png", 2, false), kSwitch));

  const uint32_t enabled = g.RenderOffscreen(1.0f).At(15, 15);
  ASSERT_EQ(enabled, FrameColor(1));
  g.DisableControl(kSwitch, true);
  EXPECT_TRUE(control->IsDisabled());
  const uint32_t disabled = g.RenderOffscreen(1.0f).At(15, 15);
  for (int shift : {0, 8, 16})
  {
    // Each colour channel should sit a quarter of the way from the background to the enabled
    // colour, within one step.
    const double expected = Channel(backgroundColor, shift) + 0.25 * (Channel(enabled, shift) - Channel(backgroundColor, shift));
    EXPECT_NEAR(Channel(disabled, shift), expected, 1.0) << shift;
  }
  // The top byte stays 255, so the blended pixel is still opaque.
  EXPECT_EQ(Channel(disabled, 24), 255);
  // The background around the control is untouched.
  EXPECT_EQ(g.RenderOffscreen(1.0f).At(5, 5), backgroundColor);

  g.DisableControl(kSwitch, false);
  // Enabling the control again restores the exact enabled pixel.
  EXPECT_EQ(g.RenderOffscreen(1.0f).At(15, 15), enabled);
}

struct AlignCase
{
  EAlign align;
  EVAlign valign;
};

// The same text is drawn three times with different alignments, and each time the ink and the
// measured box are checked against the rectangle.
TEST(DrawText, PlacesTheTextInsideItsRectangleByBothAlignments)
{
  TestResources resources;
  resources.AddFile("POPPINS-MEDIUM.TTF", "TTF", HUSHKITE_FONT_FILE);
  const IRECT rect(20.0f, 10.0f, 180.0f, 70.0f);
  const IText base(17.0f, COLOR_WHITE, "Poppins-Medium");
  const char* str = "20.0 : 1";

  struct Placed
  {
    IRECT ink;      // in units
    IRECT measured; // what MeasureText says
  };
  auto place = [&](EAlign align, EVAlign valign) {
    TestDelegate delegate;
    IGraphics g(delegate, 200, 80);
    g.SetModuleResources(resources.Table());
    EXPECT_TRUE(g.LoadFont("Poppins-Medium", "Poppins-Medium.ttf"));
    IText text = base;
    text.mAlign = align;
    text.mVAlign = valign;
    g.AttachControl(new TextControl(rect, text, str));
    Placed placed;
    // The measured box starts as the rectangle, and MeasureText rewrites it in place.
    placed.measured = rect;
    g.MeasureText(text, str, placed.measured);
    // The ink box is taken from a render at scale 2 and halved back into units.
    placed.ink = InkBox(g.RenderOffscreen(2.0f), 0u).GetScaled(0.5f);
    return placed;
  };

  const Placed topLeft = place(EAlign::Near, EVAlign::Top);
  const Placed centre = place(EAlign::Center, EVAlign::Middle);
  const Placed bottomRight = place(EAlign::Far, EVAlign::Bottom);
  for (const Placed* p : {&topLeft, &centre, &bottomRight})
  {
    ASSERT_FALSE(p->ink.Empty());
    EXPECT_GE(p->ink.L, rect.L);
    EXPECT_LE(p->ink.R, rect.R);
    EXPECT_GE(p->ink.T, rect.T);
    EXPECT_LE(p->ink.B, rect.B);
    // The measured box holds the ink.
    EXPECT_LE(p->measured.L - 0.5f, p->ink.L);
    EXPECT_GE(p->measured.R + 0.5f, p->ink.R);
  }
  // Horizontal: flush left, centred, flush right (glyph side bearings are under 2 units).
  EXPECT_NEAR(topLeft.ink.L, rect.L, 2.0f);
  EXPECT_NEAR(centre.ink.MW(), rect.MW(), 1.0f);
  EXPECT_NEAR(bottomRight.ink.R, rect.R, 2.0f);
  // Vertical: the line's box (ascent to descent) at the top, in the middle, at the bottom.
  EXPECT_NEAR(topLeft.measured.T, rect.T, 0.01f);
  EXPECT_NEAR(centre.measured.MH(), rect.MH(), 0.01f);
  EXPECT_NEAR(bottomRight.measured.B, rect.B, 0.01f);
  // The rectangle is 60 units tall, so a line box of, say, 24 units leaves 36 units of travel: the
  // centred ink should sit 18 below the top-aligned ink and the bottom-aligned ink 36 below it.
  const float travel = rect.H() - topLeft.measured.H();
  EXPECT_NEAR(centre.ink.T - topLeft.ink.T, 0.5f * travel, 1.0f);
  EXPECT_NEAR(bottomRight.ink.T - topLeft.ink.T, travel, 1.0f);
}

} // namespace
