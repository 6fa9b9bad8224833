#include "editor/IKnobControlS.h"

#include "editor/KnobDrawing.h"
#include "iplug/igraphics/IGraphics.h"

using namespace iplug::igraphics;

namespace {

// Below this value the knob reads "Out": 0.02 in single precision, widened.
constexpr double kOutBelow = static_cast<double>(0.02f);

} // namespace

IKnobControlS::IKnobControlS(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, const IText& text)
  : IBKnobControl(bounds, bitmap, paramIdx, EDirection::Vertical, 4.0)
{
  mText = text;
  SetRECT(bounds);
  mTextRect = IRECT(bounds.L, bounds.B - 20.0f, bounds.R, bounds.B + 2.0f);
  mBitmapRect = knobdrawing::FrameRect(mRECT.L, mRECT.T, mBitmap);
  SetPromptUserInputEnabled(true);
}

IKnobControlS::~IKnobControlS() = default;

void IKnobControlS::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseDown = true;
  mMouseDragValue = GetValue();
  if (mod.A)
    SetValueToDefault(GetValIdxForPos(x, y));
}

void IKnobControlS::OnMouseDblClick(float x, float y, const IMouseMod& /*mod*/)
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

void IKnobControlS::OnMouseOver(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) {}

void IKnobControlS::Draw(IGraphics& g)
{
  const double value = GetValue();
  g.DrawBitmap(mBitmap, mBitmapRect, knobdrawing::FrameForValue(value, mBitmap.N()), &mBlend);
  WDL_String text;
  if (value >= kOutBelow)
  {
    if (const iplug::IParam* param = GetParam())
      param->GetDisplayWithLabel(text, true);
  }
  else
    text.Set("Out");
  // The value text is never greyed.
  if (text.GetLength() > 0)
    g.DrawText(mText, text.Get(), mTextRect);
}
