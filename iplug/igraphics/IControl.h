#pragma once
// The base of every control of the editor, and the two bases that bitmap controls and knobs
// share: IBitmapBase (holds the control's bitmap) and IKnobControlBase (drag, wheel, release).
//
// Threads: controls live on the user-interface thread. They are created by the layout
// function, driven by the graphics object's event routing and frame loop, and destroyed with
// the graphics object; none of their methods may be called from another thread.

#include "iplug/IPlugParameter.h"
#include "iplug/igraphics/IBitmap.h"
#include "iplug/igraphics/IGraphicsStructs.h"

namespace iplug {
namespace igraphics {

class IGraphics;
class IGEditorDelegate;

class IControl
{
public:
  // A control of one value, bound to the parameter paramIdx (or to none).
  explicit IControl(const IRECT& bounds, int paramIdx = kNoParameter);
  virtual ~IControl() = default;
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // User-interface thread, in a frame: draws the control in units. Must not change values.
  virtual void Draw(IGraphics& g) = 0;

  // Mouse events, routed by the graphics object on the user-interface thread; x and y in units.
  // A right-button press opens the value entry (when enabled for this control).
  virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
  virtual void OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) {}
  virtual void OnMouseDrag(float /*x*/, float /*y*/, float /*dX*/, float /*dY*/, const IMouseMod& /*mod*/) {}
  // Resets the value under the pointer to its parameter's default.
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  // Enters the hover state and redraws.
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  // Leaves the hover state; redraws only if the control was in it.
  virtual void OnMouseOut();
  virtual void OnMouseWheel(float /*x*/, float /*y*/, const IMouseMod& /*mod*/, float /*d*/) {}
  // The screen scale changed: a bitmap control fetches its image for the new scale.
  virtual void OnRescale() {}
  // The value entry closed with Enter: the text becomes the parameter's value.
  virtual void OnTextEntryCompletion(const char* text, int valIdx);

  // The value index under the pointer: 0 for a control of one value.
  virtual int GetValIdxForPos(float x, float y) const;
  // A value passed on from the delegate: unless the mouse holds the control, stores it and
  // flags a redraw when it differs from the value held.
  virtual void SetValueFromDelegate(double value, int valIdx = 0);
  // Whether a point in units lies on the control's mouse target.
  virtual bool IsHit(float x, float y) const { return mTargetRECT.Contains(x, y); }

  // Values. The value is the parameter's normalised value (or what the delegate sends for a
  // control without a parameter); it is stored as it comes, without clamping.
  int NVals() const { return 1; }
  double GetValue(int valIdx = 0) const;
  void SetValue(double value, int valIdx = 0);
  // Sets the value to the parameter's normalised default and passes it on as a user edit.
  void SetValueToDefault(int valIdx = kNoValIdx);
  int GetParamIdx(int valIdx = 0) const;
  const IParam* GetParam(int valIdx = 0) const;
  // The value index bound to paramIdx, or kNoValIdx.
  int GetValIdxForParam(int paramIdx) const;

  // Flags the control for redraw. With triggerAction the value is passed on to the parameter
  // (and the host) as a user edit.
  void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx);
  void SetClean() { mDirty = false; }
  bool IsDirty() const { return mDirty; }

  // A disabled control is drawn at a quarter of its opacity and gets no mouse events.
  void SetDisabled(bool disable);
  bool IsDisabled() const { return mDisabled; }
  void Hide(bool hide);
  bool IsHidden() const { return mHidden; }
  void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  bool GetIgnoreMouse() const { return mIgnoreMouse; }
  bool GetMouseIsOver() const { return mMouseIsOver; }
  // A control that takes a double-click as one more press (switches) rather than as a
  // double-click of its own.
  void SetMouseDblAsSingleClick(bool single) { mDblAsSingleClick = single; }
  bool GetMouseDblAsSingleClick() const { return mDblAsSingleClick; }
  // Whether the mouse holds this control (pressed and not yet released).
  bool IsHeldByMouse() const;

  // The value entry. Controls have it off until they switch it on.
  void SetPromptUserInputEnabled(bool enable) { mPromptUserInputEnabled = enable; }
  bool GetPromptUserInputEnabled() const { return mPromptUserInputEnabled; }
  // Opens the value entry for valIdx over the control, with the control's text style as it is
  // at this call.
  void PromptUserInput(int valIdx = 0);

  const IRECT& GetRECT() const { return mRECT; }
  void SetRECT(const IRECT& bounds) { mRECT = bounds; }
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  void SetTargetRECT(const IRECT& bounds) { mTargetRECT = bounds; }
  void SetTargetAndDrawRECTs(const IRECT& bounds) { mRECT = mTargetRECT = bounds; }
  const IText& GetText() const { return mText; }
  void SetText(const IText& text) { mText = text; }
  const IBlend& GetBlend() const { return mBlend; }
  int GetTag() const { return mTag; }
  const std::string& GetGroup() const { return mGroup; }

  IGraphics* GetUI() const { return mGraphics; }
  IGEditorDelegate* GetDelegate() const;

protected:
  IRECT mRECT;
  IRECT mTargetRECT;
  IText mText;
  IBlend mBlend;
  bool mMouseIsOver = false;

private:
  friend class IGraphics;
  void SetAttachment(IGraphics* graphics, int tag, const char* group);

  IGraphics* mGraphics = nullptr;
  // Where the control's last drawing put ink (it may reach beyond its rectangle, as a text
  // wider than the control does); kept by the graphics object so that a redraw clears it.
  IRECT mDrawnBounds;
  int mParamIdx;
  double mValue = 0.0;
  int mTag = kNoTag;
  std::string mGroup;
  bool mDirty = true;
  bool mDisabled = false;
  bool mHidden = false;
  bool mIgnoreMouse = false;
  bool mDblAsSingleClick = false;
  bool mPromptUserInputEnabled = false;
};

// Holds a control's bitmap and draws its frames.
class IBitmapBase
{
public:
  explicit IBitmapBase(const IBitmap& bitmap) : mBitmap(bitmap) {}
  const IBitmap& GetBitmap() const { return mBitmap; }

protected:
  // The frame (1..frames) that shows a value: 1 + (int)(value * (frames - 1) + 0.5), kept
  // within 1..frames.
  static int FrameForValue(double value, int nFrames);
  // Fetches the same image again for the graphics object's current screen scale.
  void RescaleBitmap(IGraphics& g);

  IBitmap mBitmap;
};

// A knob: a vertical or horizontal drag moves the value, geared down by mGearing (a drag
// across the control's height moves the value by 1 / gearing); the wheel moves it in small
// steps. Control or Shift gear ten times finer.
class IKnobControlBase : public IControl
{
public:
  IKnobControlBase(const IRECT& bounds, int paramIdx, EDirection direction = EDirection::Vertical,
                   double gearing = 4.0);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  // The rectangle whose height (or width) one full geared sweep corresponds to.
  virtual IRECT GetKnobDragBounds() const { return mRECT; }

  EDirection GetDirection() const { return mDirection; }
  double GetGearing() const { return mGearing; }
  bool GetMouseDown() const { return mMouseDown; }

protected:
  EDirection mDirection;
  double mGearing;
  bool mMouseDown = false;
  // The value the drag moves on from, set when the mouse goes down.
  double mMouseDragValue = 0.0;
};

} // namespace igraphics
} // namespace iplug
