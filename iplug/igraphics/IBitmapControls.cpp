/*
 * Implements the bitmap controls on IControl and IBitmapBase: each draws the frame that
 * FrameForValue picks for its value, and on a rescale swaps its bitmap for the one the attached
 * graphics context supplies.
 */
#include "iplug/igraphics/IBitmapControls.h"

#include "iplug/igraphics/IGraphics.h"

namespace iplug {
namespace igraphics {

namespace {

IRECT FrameRectAt(float x, float y, const IBitmap& bitmap)
{
  // The rectangle is one frame in units, so a control placed by point is as big as the frame it
  // draws.
  return IRECT(x, y, x + static_cast<float>(bitmap.FW()), y + static_cast<float>(bitmap.FH()));
}

} // namespace

IBitmapControl::IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx, const IBlend& blend)
  : IBitmapControl(FrameRectAt(x, y, bitmap), bitmap, paramIdx, blend)
{
}

IBitmapControl::IBitmapControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, const IBlend& blend)
  : IControl(bounds, paramIdx), IBitmapBase(bitmap)
{
  mBlend = blend;
}

void IBitmapControl::Draw(IGraphics& g)
{
  g.DrawBitmap(mBitmap, mRECT, FrameForValue(GetValue(), mBitmap.N()), &mBlend);
}

void IBitmapControl::OnRescale()
{
  if (GetUI())
    RescaleBitmap(*GetUI());
}

IBSwitchControl::IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx)
  : IBitmapControl(x, y, bitmap, paramIdx)
{
  SetMouseDblAsSingleClick(true);
}

IBSwitchControl::IBSwitchControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx)
  : IBitmapControl(bounds, bitmap, paramIdx)
{
  SetMouseDblAsSingleClick(true);
}

void IBSwitchControl::OnMouseDown(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  const int nFrames = mBitmap.N();
  // With one frame there is nothing to step to, and nFrames - 1 below would be zero.
  if (nFrames < 2)
    return;
  // FrameForValue is 1-based, so its result modulo the count is the next frame's 0-based index:
  // with 3 frames, value 0.5 shows frame 2 and moves to 1.0, while 1.0 shows frame 3 and wraps to
  // 0.
  const int next = FrameForValue(GetValue(), nFrames) % nFrames; // 0-based index of the next frame
  SetValue(static_cast<double>(next) / static_cast<double>(nFrames - 1));
  SetDirty(true);
}

IBKnobControl::IBKnobControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, EDirection direction,
                             double gearing)
  : IKnobControlBase(bounds.GetCentredInside(static_cast<float>(bitmap.FW()), static_cast<float>(bitmap.FH())),
                     paramIdx, direction, gearing),
    IBitmapBase(bitmap)
{
}

void IBKnobControl::Draw(IGraphics& g)
{
  g.DrawBitmap(mBitmap, mRECT, FrameForValue(GetValue(), mBitmap.N()), &mBlend);
}

void IBKnobControl::OnRescale()
{
  if (GetUI())
    RescaleBitmap(*GetUI());
}

} // namespace igraphics
} // namespace iplug
