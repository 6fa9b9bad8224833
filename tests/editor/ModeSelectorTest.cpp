// The channel-mode selector in the laid-out editor: its labels and squares fit its 15-unit
// row, all of each square takes a click, and on the panel's strip the chosen option's square
// stands out while the others do not, under labels that read.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "HushkiteEditorHarness.h"
#include "iplug/igraphics/ICornerResizerControl.h"
#include "iplug/igraphics/IVRadioButtonControl.h"

using namespace edtest;

namespace {

// A pixel of a square (grey or white, its frame grey), not of a label (black): opaque enough,
// and light and colourless.
bool IsSquarePixel(uint32_t pixel)
{
  const int alpha = Channel(pixel, 24);
  const int r = Channel(pixel, 16);
  return alpha >= 128 && 5 * r >= 2 * alpha && std::abs(Channel(pixel, 8) - r) <= 3 && std::abs(Channel(pixel, 0) - r) <= 3;
}

// The square's pixels in a cell (pixels) of a render of the selector alone.
IRECT SquareBox(const IGraphicsImage& image, const IRECT& cell)
{
  int l = image.mWidth, t = image.mHeight, r = -1, b = -1;
  for (int y = static_cast<int>(cell.T); y < static_cast<int>(cell.B); ++y)
    for (int x = static_cast<int>(cell.L); x < static_cast<int>(cell.R); ++x)
      if (IsSquarePixel(image.At(x, y)))
      {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x + 1);
        b = std::max(b, y + 1);
      }
  return r < 0 ? IRECT() : IRECT(static_cast<float>(l), static_cast<float>(t), static_cast<float>(r), static_cast<float>(b));
}

struct Selector
{
  HushkiteEditor editor;
  IVRadioButtonControl* control = nullptr;

  Selector()
  {
    EXPECT_TRUE(editor.Open());
    control = dynamic_cast<IVRadioButtonControl*>(editor.Control(kParamMode));
  }
  // The selector drawn alone, over nothing.
  IGraphicsImage RenderAlone(float scale)
  {
    editor.ShowOnly(control);
    editor.ui()->GetCornerResizer()->Hide(true);
    IGraphicsImage image = editor.ui()->RenderOffscreen(scale);
    ShowAll();
    return image;
  }
  void ShowAll()
  {
    for (int i = 0; i < editor.ui()->NControls(); ++i)
      editor.ui()->GetControl(i)->Hide(false);
    editor.ui()->GetCornerResizer()->Hide(false);
  }
};

class ModeSelectorRow : public testing::TestWithParam<float>
{
};

TEST_P(ModeSelectorRow, HoldsItsLabelsAndSquaresAndTheTopOfEachSquareTakesAClick)
{
  const float scale = GetParam();
  Selector selector;
  ASSERT_NE(selector.control, nullptr);
  const IRECT row = selector.control->GetRECT();
  ASSERT_EQ(row, IRECT(90, 124, 450, 139));

  const IGraphicsImage image = selector.RenderAlone(scale);
  const IRECT ink = InkBox(image, 0u).GetScaled(1.0f / scale);
  EXPECT_GE(ink.L, row.L);
  EXPECT_LE(ink.R, row.R);
  EXPECT_GE(ink.T, row.T);
  EXPECT_LE(ink.B, row.B);

  // A click on the middle of a square's top row of pixels chooses its option.
  IGraphics& g = *selector.editor.ui();
  for (int option : {3, 1, 4, 0, 2})
  {
    const IRECT square = SquareBox(image, selector.control->GetCellRect(option).GetScaled(scale));
    ASSERT_FALSE(square.Empty()) << "no square in option " << option;
    const float x = square.MW() / scale;
    const float y = (square.T + 0.5f) / scale;
    g.OnMouseDown(x, y, IMouseMod(true));
    g.OnMouseUp(x, y, IMouseMod(true));
    EXPECT_EQ(selector.editor.plug->GetParam(kParamMode)->Int(), option) << "click at " << x << ", " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, ModeSelectorRow, testing::Values(1.0f, 2.0f),
                         [](const testing::TestParamInfo<float>& info) { return "Scale" + NumberForTestName(info.param); });

TEST(ModeSelectorLooks, ChosenSquareStandsOutOfTheStripAndTheOthersDoNotUnderReadableLabels)
{
  const float scale = 2.0f;
  Selector selector;
  ASSERT_NE(selector.control, nullptr);
  selector.editor.SetFromHost(kParamMode, 2.0); // "Side"
  const IGraphicsImage alone = selector.RenderAlone(scale);
  const IGraphicsImage editor = selector.editor.ui()->RenderOffscreen(scale);

  for (int option = 0; option < selector.control->NOptions(); ++option)
  {
    const IRECT cell = selector.control->GetCellRect(option).GetScaled(scale);
    const IRECT square = SquareBox(alone, cell);
    ASSERT_FALSE(square.Empty());
    // The strip: the cell's pixels where the selector draws nothing, at their median.
    std::vector<double> strip;
    double darkest = 1.0;
    for (int y = static_cast<int>(cell.T); y < static_cast<int>(cell.B); ++y)
      for (int x = static_cast<int>(cell.L); x < static_cast<int>(cell.R); ++x)
      {
        const double luminance = RelativeLuminance(editor.At(x, y));
        if (Channel(alone.At(x, y), 24) == 0)
          strip.push_back(luminance);
        else if (!square.Contains(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f))
          darkest = std::min(darkest, luminance); // the label
      }
    std::nth_element(strip.begin(), strip.begin() + static_cast<long>(strip.size() / 2), strip.end());
    const double stripLuminance = strip[strip.size() / 2];
    const double squareLuminance =
      RelativeLuminance(editor.At(static_cast<int>(square.MW()), static_cast<int>(square.MH())));

    const double squareContrast = ContrastRatio(squareLuminance, stripLuminance);
    if (option == 2)
      EXPECT_GE(squareContrast, 3.0) << "chosen square";
    else
      EXPECT_LT(squareContrast, 1.5) << "square of option " << option;
    EXPECT_GE(ContrastRatio(darkest, stripLuminance), 4.5) << "label of option " << option;
  }
}

} // namespace
