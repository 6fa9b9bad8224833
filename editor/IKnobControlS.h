#pragma once
// The editor's release knob: the bitmap knob of IKnobControl with its value text 2 units
// higher, which shows "Out" instead of the value near the bottom of the range (below 0.02 in
// single precision). User-interface thread only; nothing here blocks or takes a lock.

#include "iplug/igraphics/IBitmapControls.h"

class IKnobControlS : public iplug::igraphics::IBKnobControl
{
public:
  // bounds: one frame of the bitmap at the knob's place.
  IKnobControlS(const iplug::igraphics::IRECT& bounds, const iplug::igraphics::IBitmap& bitmap, int paramIdx,
                const iplug::igraphics::IText& text);
  ~IKnobControlS() override;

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
