/*
 * Draws the bottom-right corner handle and turns a drag on it into a new draw scale for the whole
 * editor. A press records the draw scale and the pointer's position in screen points. Each drag
 * step divides the pointer's current position by that start and asks the graphics object to resize
 * with the start scale times the smaller ratio. The release ends the drag. The mDragging flag
 * links the three calls and also picks the colour Draw uses.
 */
#include "iplug/igraphics/ICornerResizerControl.h"

#include <algorithm>

#include "iplug/igraphics/IGraphics.h"

namespace iplug {
namespace igraphics {

ICornerResizerControl::ICornerResizerControl(const IRECT& graphicsBounds, float size, const IColor& color,
                                             const IColor& mouseOverColor, const IColor& dragColor)
  : IControl(IRECT()), mSize(size), mColor(color), mMouseOverColor(mouseOverColor), mDragColor(dragColor)
{
  SetGraphicsBounds(graphicsBounds);
  // A double-click is treated as one more press, so the graphics object sends it down the normal
  // press path and a drag can start from it.
  SetMouseDblAsSingleClick(true);
}

void ICornerResizerControl::SetGraphicsBounds(const IRECT& graphicsBounds)
{
  SetTargetAndDrawRECTs(IRECT(graphicsBounds.R - mSize, graphicsBounds.B - mSize, graphicsBounds.R, graphicsBounds.B));
}

void ICornerResizerControl::Draw(IGraphics& g)
{
  const IColor& color = mDragging ? mDragColor : (GetMouseIsOver() ? mMouseOverColor : mColor);
  // A triangle filling the corner, with two engraved grip lines.
  g.FillTriangle(color, mRECT.L, mRECT.B, mRECT.R, mRECT.T, mRECT.R, mRECT.B, &mBlend);
  const IColor grip(90, 0, 0, 0);
  const float third = mRECT.W() / 3.0f;
  g.DrawLine(grip, mRECT.L + third, mRECT.B - 0.5f, mRECT.R - 0.5f, mRECT.T + third, &mBlend, 1.0f);
  g.DrawLine(grip, mRECT.L + 2.0f * third, mRECT.B - 0.5f, mRECT.R - 0.5f, mRECT.T + 2.0f * third, &mBlend, 1.0f);
}

void ICornerResizerControl::OnMouseDown(float x, float y, const IMouseMod& /*mod*/)
{
  IGraphics* g = GetUI();
  if (!g)
    return;
  mDragging = true;
  mStartScale = g->GetDrawScale();
  // Units become screen points with the scale at the press. The floor of 1 keeps the divisions in
  // OnMouseDrag away from zero when the press lands at the editor's edge.
  mStartX = std::max(x * mStartScale, 1.0f);
  mStartY = std::max(y * mStartScale, 1.0f);
  // false: only a redraw in the drag colour is wanted, since the handle has no parameter to pass a
  // value to.
  SetDirty(false);
}

void ICornerResizerControl::OnMouseDrag(float x, float y, float /*dX*/, float /*dY*/, const IMouseMod& /*mod*/)
{
  IGraphics* g = GetUI();
  if (!g || !mDragging)
    return;
  // The pointer in screen points, measured with the scale at which it was converted to units.
  const float scale = g->GetDrawScale();
  // Example: pressed at 400 x 300 points at scale 1 and now at 500 x 330 points gives ratios 1.25
  // and 1.1. The smaller, 1.1, wins, so the editor keeps its aspect and follows the nearer edge.
  const float factor = std::min(x * scale / mStartX, y * scale / mStartY);
  // The width and height in units stay the same; only the scale changes, and Resize clamps it to
  // the scale constraints.
  g->Resize(g->Width(), g->Height(), mStartScale * factor);
}

void ICornerResizerControl::OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  mDragging = false;
  SetDirty(false);
}

} // namespace igraphics
} // namespace iplug
