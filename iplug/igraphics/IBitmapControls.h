#pragma once
// The toolkit's bitmap controls: an image that shows its value as a frame (IBitmapControl),
// a switch that steps through its frames on each press (IBSwitchControl), and a knob drawn as
// a filmstrip (IBKnobControl). User-interface thread only.

#include "iplug/igraphics/IControl.h"

namespace iplug {
namespace igraphics {

// Shows frame 1 + (int)(value * (frames - 1) + 0.5), within 1..frames.
class IBitmapControl : public IControl, public IBitmapBase
{
public:
  // Placed by its top-left point; the rectangle is one frame.
  IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter, const IBlend& blend = IBlend());
  IBitmapControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx = kNoParameter,
                 const IBlend& blend = IBlend());

  void Draw(IGraphics& g) override;
  void OnRescale() override;
};

// Each press moves to the next frame's value, from the last back to the first. A
// double-click counts as another press.
class IBSwitchControl : public IBitmapControl
{
public:
  IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter);
  IBSwitchControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx = kNoParameter);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
};

// A knob that draws the frame of its value, in a frame-sized rectangle centred in the bounds.
class IBKnobControl : public IKnobControlBase, public IBitmapBase
{
public:
  IBKnobControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, EDirection direction = EDirection::Vertical,
                double gearing = 4.0);

  void Draw(IGraphics& g) override;
  void OnRescale() override;
};

} // namespace igraphics
} // namespace iplug
