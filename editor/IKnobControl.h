#pragma once
// The editor's bitmap knob: draws the frame of its value and, in a strip along the bottom of
// the knob image, its parameter's value text with the label. Alt (Option) with a press resets
// the parameter to its default, a double-click opens the value entry, hovering does nothing;
// dragging, the wheel and the release are the framework knob's (vertical, gearing 4).
// User-interface thread only; nothing here blocks or takes a lock.

#include "iplug/igraphics/IBitmapControls.h"

class IKnobControl : public iplug::igraphics::IBKnobControl
{
public:
  // bounds: one frame of the bitmap at the knob's place.
  IKnobControl(const iplug::igraphics::IRECT& bounds, const iplug::igraphics::IBitmap& bitmap, int paramIdx,
               const iplug::igraphics::IText& text);
  ~IKnobControl() override;

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

  const iplug::igraphics::IRECT& GetTextRect() const { return mTextRect; }
  const iplug::igraphics::IRECT& GetBitmapRect() const { return mBitmapRect; }

private:
  iplug::igraphics::IRECT mTextRect;
  iplug::igraphics::IRECT mBitmapRect;
};
