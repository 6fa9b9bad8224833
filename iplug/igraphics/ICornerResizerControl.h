#pragma once
// The handle in the editor's bottom-right corner: dragging it scales the whole editor.
// User-interface thread only.

#include "iplug/igraphics/IControl.h"

namespace iplug {
namespace igraphics {

class ICornerResizerControl : public IControl
{
public:
  // graphicsBounds: the editor in units; size: the handle's side in units.
  ICornerResizerControl(const IRECT& graphicsBounds, float size, const IColor& color, const IColor& mouseOverColor,
                        const IColor& dragColor);

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  // The scale follows the pointer: the drag start's scale times the smaller of the pointer's
  // moves, in screen points, from the editor's top-left corner (horizontal and vertical).
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDblClick(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) override {}

  // Keeps the handle in the corner of an editor of these bounds.
  void SetGraphicsBounds(const IRECT& graphicsBounds);
  bool IsDragging() const { return mDragging; }

private:
  float mSize;
  IColor mColor;
  IColor mMouseOverColor;
  IColor mDragColor;
  bool mDragging = false;
  float mStartScale = 1.0f;
  float mStartX = 0.0f; // screen points from the editor's top-left corner at the press
  float mStartY = 0.0f;
};

} // namespace igraphics
} // namespace iplug
