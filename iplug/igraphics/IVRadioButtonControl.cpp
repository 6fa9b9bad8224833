/*
 * Draws a row or column of options bound to one parameter, and turns presses and hovers into
 * option indices. The normalised value is spread evenly over the options. GetSelectedIdx rounds
 * value times (n - 1), and OnMouseDown writes idx / (n - 1) back, so each undoes the other.
 * GetCellRect splits the bounds into equal cells, and hit testing, highlighting and drawing all
 * use it. mMouseOverIdx is set by OnMouseOver, cleared by OnMouseOut and read by Draw.
 */
#include "iplug/igraphics/IVRadioButtonControl.h"

#include <algorithm>
#include <cmath>

#include "iplug/igraphics/IGraphics.h"

namespace iplug {
namespace igraphics {

IVRadioButtonControl::IVRadioButtonControl(const IRECT& bounds, int paramIdx, const std::vector<std::string>& options,
                                           const char* label, const IVStyle& style, EVShape /*shape*/,
                                           EDirection direction, float buttonSize)
  : IControl(bounds, paramIdx), mOptions(options), mLabel(label ? label : ""), mStyle(style), mDirection(direction),
    mButtonSize(buttonSize)
{
  mText = style.valueText;
  SetMouseDblAsSingleClick(true);
}

int IVRadioButtonControl::GetSelectedIdx() const
{
  const int n = NOptions();
  // With fewer than two options there is no spacing to divide by, so option 0 is reported.
  if (n < 2)
    return 0;
  // Example: with 4 options and value 0.5, 0.5 * 3 = 1.5 rounds to 2. The clamp keeps values
  // outside 0 to 1 within 0..3.
  const double position = std::round(GetValue() * static_cast<double>(n - 1));
  return static_cast<int>(std::clamp(position, 0.0, static_cast<double>(n - 1)));
}

IRECT IVRadioButtonControl::GetCellRect(int optionIdx) const
{
  // Taking at least 1 keeps an empty option list from dividing by zero, and the whole bounds then
  // act as one cell.
  const int n = std::max(NOptions(), 1);
  if (mDirection == EDirection::Horizontal)
  {
    // Example: width 300 with 3 options gives cells 100 wide, and option 1 spans L+100 to L+200.
    const float w = mRECT.W() / static_cast<float>(n);
    return IRECT(mRECT.L + w * static_cast<float>(optionIdx), mRECT.T, mRECT.L + w * static_cast<float>(optionIdx + 1),
                 mRECT.B);
  }
  const float h = mRECT.H() / static_cast<float>(n);
  return IRECT(mRECT.L, mRECT.T + h * static_cast<float>(optionIdx), mRECT.R, mRECT.T + h * static_cast<float>(optionIdx + 1));
}

int IVRadioButtonControl::GetOptionIdxForPos(float x, float y) const
{
  // The first cell that contains the point wins. A point outside every cell gives -1.
  for (int i = 0; i < NOptions(); ++i)
  {
    if (GetCellRect(i).Contains(x, y))
      return i;
  }
  return -1;
}

void IVRadioButtonControl::Draw(IGraphics& g)
{
  const IVColorSpec& colors = mStyle.colorSpec;
  const IBlend* blend = &mBlend;
  g.FillRect(colors.GetColor(kBG), mRECT, blend);
  // The label sits in a strip above the control's bounds, as tall as the label font plus 4.
  if (mStyle.showLabel && !mLabel.empty())
    g.DrawText(mStyle.labelText, mLabel.c_str(), IRECT(mRECT.L, mRECT.T - mStyle.labelText.mSize - 4.0f, mRECT.R, mRECT.T),
               blend);

  const int selected = GetSelectedIdx();
  for (int i = 0; i < NOptions(); ++i)
  {
    const IRECT cell = GetCellRect(i);
    if (i == mMouseOverIdx)
      g.FillRect(colors.GetColor(kHL), cell, blend);

    // The option's text, placed in the cell right of the button; the button is centred on
    // the text's line (the middle of its ascender-to-descender box, where the capitals'
    // middle lies), and kept inside the cell so that all of it takes a click.
    const float side = std::min(mButtonSize, cell.H()) * mStyle.widgetFrac;
    const float gap = 0.3f * side;
    IRECT textArea(cell.L + side + 2.0f * gap, cell.T, cell.R, cell.B);
    IRECT textBox = textArea;
    // Text is measured only when it will be drawn; otherwise the button centres on the cell.
    const bool showValue = mStyle.showValue && !mOptions[static_cast<size_t>(i)].empty();
    if (showValue)
      g.MeasureText(mText, mOptions[static_cast<size_t>(i)].c_str(), textBox);
    // Example: buttonSize 10, cell height 20, widgetFrac 1 and text size 12 give side 10, gap 3
    // and text from L+16. The button is 7.44 wide.
    const float buttonSide = std::min(side, 0.62f * mText.mSize);
    const float centreY = std::clamp(showValue ? textBox.MH() : cell.MH(), cell.T + 0.5f * buttonSide,
                                     cell.B - 0.5f * buttonSide);
    IRECT button(cell.L + gap, centreY - 0.5f * buttonSide, cell.L + gap + buttonSide, centreY + 0.5f * buttonSide);

    if (mStyle.drawShadows)
      g.FillRect(colors.GetColor(kSH), button.GetTranslated(mStyle.shadowOffset * 0.5f, mStyle.shadowOffset * 0.5f), blend);
    const IColor& body = i == selected ? colors.GetColor(kPR) : colors.GetColor(kFG);
    g.FillRoundRect(body, button, mStyle.roundness * 0.5f * buttonSide, blend);
    if (mStyle.drawFrame)
      g.DrawRect(colors.GetColor(kFR), button, blend, mStyle.frameThickness);
    if (showValue)
      g.DrawText(mText, mOptions[static_cast<size_t>(i)].c_str(), textArea, blend);
  }
}

void IVRadioButtonControl::OnMouseDown(float x, float y, const IMouseMod& /*mod*/)
{
  const int idx = GetOptionIdxForPos(x, y);
  // The count check also keeps the division below from dividing by zero when there is a single
  // option.
  if (idx < 0 || NOptions() < 2)
    return;
  // Example: with 5 options, idx 2 writes 2/4 = 0.5, which GetSelectedIdx maps back to 2.
  SetValue(static_cast<double>(idx) / static_cast<double>(NOptions() - 1));
  SetDirty(true);
}

void IVRadioButtonControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  IControl::OnMouseOver(x, y, mod);
  const int idx = GetOptionIdxForPos(x, y);
  // A redraw happens only when the hovered option changes, not on every move within a cell.
  if (idx != mMouseOverIdx)
  {
    mMouseOverIdx = idx;
    SetDirty(false);
  }
}

void IVRadioButtonControl::OnMouseOut()
{
  // Clearing the index stops Draw from highlighting a cell after the pointer leaves.
  mMouseOverIdx = -1;
  IControl::OnMouseOut();
}

} // namespace igraphics
} // namespace iplug
