// Text sizes are line heights: a style of size s draws its font with the ascender and the
// descender s units apart, as the loaded font itself gives them. At that size every value text
// a knob can show fits its knob, clear of its neighbours.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "EditorTestSupport.h"
#include "HushkiteEditorHarness.h"

using namespace edtest;

namespace {

// The editor's font with the ascender and descender of its horizontal header ('hhea')
// replaced, so that the same glyphs come with other line metrics.
std::vector<unsigned char> FontWithLineMetrics(int ascender, int descender)
{
  std::vector<unsigned char> font = ReadFileBytes(HUSHKITE_FONT_FILE);
  auto read16 = [&font](size_t at) { return static_cast<size_t>(font[at] << 8 | font[at + 1]); };
  auto write16 = [&font](size_t at, int value) {
    font[at] = static_cast<unsigned char>((value >> 8) & 0xFF);
    font[at + 1] = static_cast<unsigned char>(value & 0xFF);
  };
  const size_t tables = read16(4);
  for (size_t i = 0; i < tables; ++i)
  {
    const size_t record = 12 + 16 * i;
    if (std::memcmp(&font[record], "hhea", 4) != 0)
      continue;
    const size_t offset = read16(record + 8) << 16 | read16(record + 10);
    write16(offset + 4, ascender);
    write16(offset + 6, descender);
  }
  return font;
}

struct LineMetricsCase
{
  int ascender, descender; // font units; Poppins Medium has 1000 to the em, 1050 and -350
};

void PrintTo(const LineMetricsCase& c, std::ostream* os)
{
  *os << "ascender " << c.ascender << ", descender " << c.descender;
}

class TextLineHeight : public testing::TestWithParam<LineMetricsCase>
{
};

TEST_P(TextLineHeight, IsTheFontsOwnAscenderToDescender)
{
  const LineMetricsCase& c = GetParam();
  TestResources resources;
  resources.AddBytes("POPPINS-MEDIUM.TTF", "TTF", FontWithLineMetrics(c.ascender, c.descender));
  TestDelegate delegate;
  IGraphics g(delegate, 200, 80);
  g.SetModuleResources(resources.Table());
  ASSERT_TRUE(g.LoadFont("Poppins-Medium", "Poppins-Medium.ttf"));
  const IRECT rect(10.0f, 10.0f, 190.0f, 70.0f);
  const IText text(40.0f, COLOR_WHITE, "Poppins-Medium", EAlign::Near, EVAlign::Top);
  g.AttachControl(new TextControl(rect, text, "H"));

  IRECT box = rect;
  g.MeasureText(text, "H", box);
  EXPECT_FLOAT_EQ(box.T, rect.T);
  EXPECT_FLOAT_EQ(box.H(), 40.0f);

  // "H" stands on the baseline and is 697 font units high (the font's capital height).
  const float lineUnits = static_cast<float>(c.ascender - c.descender);
  const float baseline = rect.T + 40.0f * static_cast<float>(c.ascender) / lineUnits;
  const IRECT ink = InkBox(g.RenderOffscreen(2.0f), 0u).GetScaled(0.5f);
  EXPECT_NEAR(ink.B, baseline, 0.5f);
  EXPECT_NEAR(ink.H(), 40.0f * 697.0f / lineUnits, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextLineHeight,
                         testing::Values(LineMetricsCase{1050, -350}, LineMetricsCase{1400, -600},
                                         LineMetricsCase{800, -200}),
                         [](const testing::TestParamInfo<LineMetricsCase>& info) {
                           return "Ascender" + NumberForTestName(info.param.ascender) + "_Descender" +
                                  NumberForTestName(info.param.descender);
                         });

// The knob's value text for each value of its parameter, stepped through the whole range: the
// value whose text is the widest. The release knob shows "Out" instead of its lowest value's
// text ("Out mS"), so its range starts at the next step.
double WidestTextValue(HushkiteEditor& editor, int paramIdx)
{
  iplug::IParam& param = *editor.plug->GetParam(paramIdx);
  const IText& style = editor.Control(paramIdx)->GetText();
  const int steps = static_cast<int>(std::lround(param.GetRange() / param.GetStep()));
  double widestValue = param.GetMin();
  float widest = -1.0f;
  for (int i = paramIdx == kParamXRelease ? 1 : 0; i <= steps; ++i)
  {
    param.Set(param.GetMin() + param.GetStep() * i);
    WDL_String text;
    param.GetDisplayWithLabel(text, true);
    IRECT box;
    const float width = editor.ui()->MeasureText(style, text.Get(), box);
    if (width > widest)
    {
      widest = width;
      widestValue = param.Value();
    }
  }
  return widestValue;
}

// The most a pixel's red, green or blue goes over its alpha's share of black: how light a
// pixel of the background is.
float Lightness(uint32_t pixel)
{
  return static_cast<float>(std::max({Channel(pixel, 16), Channel(pixel, 8), Channel(pixel, 0)})) / 255.0f;
}

class KnobValueText : public testing::TestWithParam<std::tuple<int, float>>
{
};

TEST_P(KnobValueText, WidestLiesInsideItsKnobClearOfItsNeighbours)
{
  const int paramIdx = std::get<0>(GetParam());
  const float scale = std::get<1>(GetParam());
  HushkiteEditor editor;
  ASSERT_TRUE(editor.Open());
  IGraphics& g = *editor.ui();
  IControl* knob = editor.Control(paramIdx);
  editor.SetFromHost(paramIdx, WidestTextValue(editor, paramIdx));

  // The text's ink: what changes when the knob alone is drawn with its text made invisible.
  editor.ShowOnly(knob);
  const IGraphicsImage withText = g.RenderOffscreen(scale);
  const IText style = knob->GetText();
  IText invisible = style;
  invisible.mFGColor = COLOR_TRANSPARENT;
  knob->SetText(invisible);
  const IGraphicsImage withoutText = g.RenderOffscreen(scale);
  knob->SetText(style);
  int l = withText.mWidth, t = withText.mHeight, r = -1, b = -1;
  for (int y = 0; y < withText.mHeight; ++y)
    for (int x = 0; x < withText.mWidth; ++x)
      if (withText.At(x, y) != withoutText.At(x, y))
      {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x + 1);
        b = std::max(b, y + 1);
      }
  ASSERT_GE(r, 0) << "no text drawn";
  const IRECT pixels(static_cast<float>(l), static_cast<float>(t), static_cast<float>(r), static_cast<float>(b));
  const IRECT ink = pixels.GetScaled(1.0f / scale);

  const IRECT bounds = knob->GetRECT();
  EXPECT_GE(ink.L, bounds.L);
  EXPECT_LE(ink.R, bounds.R);
  EXPECT_LE(ink.B, bounds.B + 4.0f); // the bottom of the text strip
  // No other control under the text.
  for (int i = 1; i < g.NControls(); ++i)
  {
    IControl* other = g.GetControl(i);
    if (other != knob)
    {
      EXPECT_FALSE(other->GetRECT().Intersects(ink)) << "control " << i;
    }
  }
  // No caption of the panel under the text: the background there is dark.
  editor.ShowOnly(g.GetControl(0));
  const IGraphicsImage background = g.RenderOffscreen(scale);
  float lightest = 0.0f;
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x)
      lightest = std::max(lightest, Lightness(background.At(x, y)));
  EXPECT_LT(lightest, 0.35f);
}

INSTANTIATE_TEST_SUITE_P(Knobs, KnobValueText,
                         testing::Combine(testing::Values(kParamFreq, kParamHFLift, kParamThresh, kParamRatio,
                                                          kParamMaxAttn, kParamXRelease),
                                          testing::Values(1.0f, 2.0f)),
                         [](const testing::TestParamInfo<std::tuple<int, float>>& info) {
                           return KnobTestName(std::get<0>(info.param)) + "_Scale" +
                                  NumberForTestName(std::get<1>(info.param));
                         });

} // namespace
