#pragma once
// What the two bitmap knobs share: which frame shows a value, and the rectangle of one frame.

#include "iplug/igraphics/IBitmap.h"
#include "iplug/igraphics/IGraphicsStructs.h"

namespace knobdrawing {

// The nearest of n frames to v, a tie going to the higher one: (n - 1) * v + 0.5 in double
// precision, truncated toward zero; frame 1 below 0, else that plus 1, at most n.
inline int FrameForValue(double v, int n)
{
  const double t = static_cast<double>(n - 1) * v + 0.5;
  if (!(t >= 0.0))
    return 1;
  if (t >= static_cast<double>(n))
    return n;
  const int frame = static_cast<int>(t) + 1;
  return frame < n ? frame : n;
}

// One frame of the bitmap with its top-left corner at (left, top); frame sizes by integer
// division of the bitmap's size by its frame count along the frame direction.
inline iplug::igraphics::IRECT FrameRect(float left, float top, const iplug::igraphics::IBitmap& bitmap)
{
  const int n = bitmap.N();
  const int frameWidth = bitmap.GetFramesAreHorizontal() ? bitmap.W() / n : bitmap.W();
  const int frameHeight = bitmap.GetFramesAreHorizontal() ? bitmap.H() : bitmap.H() / n;
  return iplug::igraphics::IRECT(left, top, left + static_cast<float>(frameWidth), top + static_cast<float>(frameHeight));
}

} // namespace knobdrawing
