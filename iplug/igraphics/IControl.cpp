/*
 * Implements the base behaviour shared by controls, plus the two mixins the bitmap controls use. A
 * control holds one normalised value and one parameter index; changes mark it dirty, and
 * SetDirty(true) also pushes the value to the editor delegate reached through the attached
 * IGraphics, while SetValueFromDelegate brings values the other way. IBitmapBase maps values to
 * frames, and IKnobControlBase turns drags and wheel turns into clamped value changes.
 */
#include "iplug/igraphics/IControl.h"

#include "iplug/igraphics/IGEditorDelegate.h"
#include "iplug/igraphics/IGraphics.h"

namespace iplug {
namespace igraphics {

IControl::IControl(const IRECT& bounds, int paramIdx) : mRECT(bounds), mTargetRECT(bounds), mParamIdx(paramIdx) {}

void IControl::SetAttachment(IGraphics* graphics, int tag, const char* group)
{
  mGraphics = graphics;
  mTag = tag;
  mGroup = group ? group : "";
}

IGEditorDelegate* IControl::GetDelegate() const
{
  // Null until SetAttachment supplies a graphics context, so every path through the delegate does
  // nothing for an unattached control.
  return mGraphics ? &mGraphics->GetDelegate() : nullptr;
}

void IControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  if (mod.R)
    PromptUserInput(GetValIdxForPos(x, y));
}

void IControl::OnMouseDblClick(float x, float y, const IMouseMod& /*mod*/)
{
  SetValueToDefault(GetValIdxForPos(x, y));
}

void IControl::OnMouseOver(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  if (!mMouseIsOver)
  {
    mMouseIsOver = true;
    SetDirty(false);
  }
}

void IControl::OnMouseOut()
{
  if (mMouseIsOver)
  {
    mMouseIsOver = false;
    SetDirty(false);
  }
}

int IControl::GetValIdxForPos(float /*x*/, float /*y*/) const
{
  return 0;
}

double IControl::GetValue(int /*valIdx*/) const
{
  return mValue;
}

void IControl::SetValue(double value, int /*valIdx*/)
{
  mValue = value;
}

int IControl::GetParamIdx(int /*valIdx*/) const
{
  return mParamIdx;
}

const IParam* IControl::GetParam(int valIdx) const
{
  const IGEditorDelegate* delegate = GetDelegate();
  return delegate ? delegate->GetParam(GetParamIdx(valIdx)) : nullptr;
}

int IControl::GetValIdxForParam(int paramIdx) const
{
  // Base controls carry a single value, so a matching parameter maps to index 0; kNoParameter
  // never matches, even on a control without a parameter.
  return paramIdx != kNoParameter && paramIdx == mParamIdx ? 0 : kNoValIdx;
}

void IControl::SetValueFromDelegate(double value, int valIdx)
{
  // While the mouse holds this control, updates from the delegate are ignored so they do not fight
  // the user's gesture.
  if (IsHeldByMouse())
    return;
  if (value != GetValue(valIdx))
  {
    SetValue(value, valIdx);
    SetDirty(false);
  }
}

void IControl::SetValueToDefault(int valIdx)
{
  const int idx = valIdx == kNoValIdx ? 0 : valIdx;
  if (const IParam* param = GetParam(idx))
  {
    SetValue(param->GetDefault(true), idx);
    SetDirty(true, idx);
  }
}

void IControl::SetDirty(bool triggerAction, int valIdx)
{
  mDirty = true;
  // Only a triggered change on a control bound to a parameter reaches the delegate; hover, disable
  // and hide only redraw.
  if (!triggerAction || mParamIdx == kNoParameter)
    return;
  const int idx = valIdx == kNoValIdx ? 0 : valIdx;
  if (IGEditorDelegate* delegate = GetDelegate())
    delegate->SendParameterValueFromUI(mParamIdx, GetValue(idx));
}

void IControl::SetDisabled(bool disable)
{
  mDisabled = disable;
  mBlend.mWeight = disable ? kGrayedBlendWeight : 1.0f;
  SetDirty(false);
}

void IControl::Hide(bool hide)
{
  if (hide != mHidden)
  {
    mHidden = hide;
    // A hidden control leaves what lies beneath it, and beneath what it drew, to be drawn again.
    if (mGraphics)
      mGraphics->SetDirtyArea(mRECT.Union(mDrawnBounds));
    SetDirty(false);
  }
}

bool IControl::IsHeldByMouse() const
{
  return mGraphics && mGraphics->GetCapturedControl() == this;
}

void IControl::PromptUserInput(int valIdx)
{
  // A disabled, hidden or unattached control opens no text entry, and neither does one whose value
  // has no parameter.
  if (!mPromptUserInputEnabled || !mGraphics || mDisabled || mHidden)
    return;
  const int idx = valIdx == kNoValIdx ? 0 : valIdx;
  const IParam* param = GetParam(idx);
  if (!param)
    return;
  WDL_String display;
  param->GetDisplay(display, true);
  mGraphics->CreateTextEntry(*this, mText, mRECT, display.Get(), idx);
}

void IControl::OnTextEntryCompletion(const char* text, int valIdx)
{
  const IParam* param = GetParam(valIdx);
  double value = 0.0;
  // Text the parameter cannot parse leaves the value unchanged; a parsed value is normalised
  // before it is stored and sent.
  if (!param || !param->StringToValue(text, value))
    return;
  SetValue(param->ToNormalized(value), valIdx);
  SetDirty(true, valIdx);
}

int IBitmapBase::FrameForValue(double value, int nFrames)
{
  if (nFrames < 1)
    return 1;
  // Example: value 0.5 over 5 frames gives position 2.5 and frame 3; value 0.2 gives 1.3 and frame
  // 2.
  const double position = value * static_cast<double>(nFrames - 1) + 0.5;
  // Values far outside 0..1 (and NaN) are kept off the integer conversion.
  if (!(position > -1.0))
    return 1;
  if (position >= static_cast<double>(nFrames))
    return nFrames;
  const int frame = 1 + static_cast<int>(position);
  return frame < 1 ? 1 : (frame > nFrames ? nFrames : frame);
}

void IBitmapBase::RescaleBitmap(IGraphics& g)
{
  mBitmap = g.GetScaledBitmap(mBitmap);
}

IKnobControlBase::IKnobControlBase(const IRECT& bounds, int paramIdx, EDirection direction, double gearing)
  : IControl(bounds, paramIdx), mDirection(direction), mGearing(gearing)
{
}

void IKnobControlBase::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseDown = true;
  mMouseDragValue = GetValue();
  IControl::OnMouseDown(x, y, mod);
}

void IKnobControlBase::OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  mMouseDown = false;
  SetDirty(false);
}

void IKnobControlBase::OnMouseDrag(float /*x*/, float /*y*/, float dX, float dY, const IMouseMod& mod)
{
  // Control or Shift multiplies the gearing by ten: with a vertical drag area 100 units high and
  // gearing 4, dragging up 50 units adds 0.125, or 0.0125 with a modifier.
  const double gearing = (mod.C || mod.S) ? mGearing * 10.0 : mGearing;
  const IRECT dragBounds = GetKnobDragBounds();
  // Up and to the right raise the value.
  if (mDirection == EDirection::Vertical)
  {
    if (dragBounds.H() > 0.0f)
      mMouseDragValue += static_cast<double>(-dY) / static_cast<double>(dragBounds.H()) / gearing;
  }
  else if (dragBounds.W() > 0.0f)
    mMouseDragValue += static_cast<double>(dX) / static_cast<double>(dragBounds.W()) / gearing;
  mMouseDragValue = std::clamp(mMouseDragValue, 0.0, 1.0);
  SetValue(mMouseDragValue);
  SetDirty(true);
}

void IKnobControlBase::OnMouseWheel(float /*x*/, float /*y*/, const IMouseMod& mod, float d)
{
  // Each wheel unit moves the value by 0.01, or 0.001 with Control or Shift, clamped to 0..1.
  const double step = (mod.C || mod.S) ? 0.001 : 0.01;
  SetValue(std::clamp(GetValue() + step * static_cast<double>(d), 0.0, 1.0));
  SetDirty(true);
}

} // namespace igraphics
} // namespace iplug
