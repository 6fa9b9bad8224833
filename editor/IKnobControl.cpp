/*
 * Implements the bitmap knob. The constructor fixes the frame rectangle and a text strip across
 * the knob's bottom edge. The mouse handlers add an Alt reset and a double-click value entry, and
 * Draw picks the frame from the normalized value.
 */
#include "editor/IKnobControl.h"

#include "editor/KnobDrawing.h"
#include "iplug/igraphics/IGraphics.h"

using namespace iplug::igraphics;

IKnobControl::IKnobControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, const IText& text)
  : IBKnobControl(bounds, bitmap, paramIdx, EDirection::Vertical, 4.0)
{
  mText = text;
  SetRECT(bounds);
  // The strip runs from 18 above the bounds' bottom to 4 below it: a bottom of 87 gives text from
  // 69 to 91.
  mTextRect = IRECT(bounds.L, bounds.B - 18.0f, bounds.R, bounds.B + 4.0f);
  mBitmapRect = knobdrawing::FrameRect(mRECT.L, mRECT.T, mBitmap);
  SetPromptUserInputEnabled(true);
}

IKnobControl::~IKnobControl() = default;

void IKnobControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseDown = true;
  mMouseDragValue = GetValue();
  if (mod.A)
    SetValueToDefault(GetValIdxForPos(x, y));
}

void IKnobControl::OnMouseDblClick(float x, float y, const IMouseMod& /*mod*/)
{
#if defined(__APPLE__)
  PromptUserInput(GetValIdxForPos(x, y));
#else
  // The value entry opens with text 1.25 times the knob's; the knob keeps its own size.
  const float size = mText.mSize;
  mText.mSize = static_cast<float>(static_cast<double>(size) * 1.25);
  PromptUserInput(GetValIdxForPos(x, y));
  mText.mSize = size;
#endif
}

void IKnobControl::OnMouseOver(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) {}

void IKnobControl::Draw(IGraphics& g)
{
  const double value = GetValue();
  // FrameForValue returns a frame from 1 to N. With 61 frames, a value of 0.5 gives 60 × 0.5 + 0.5
  // = 30.5, truncated to 30, plus 1, so frame 31.
  g.DrawBitmap(mBitmap, mBitmapRect, knobdrawing::FrameForValue(value, mBitmap.N()), &mBlend);
  WDL_String text;
  if (const iplug::IParam* param = GetParam())
    param->GetDisplayWithLabel(text, true);
  // The value text is never greyed.
  if (text.GetLength() > 0)
    g.DrawText(mText, text.Get(), mTextRect);
}
