// IGraphics: controls, event routing, size and scale, the frame loop and the window's life.
// The drawing primitives, image and font loading and offscreen rendering are in
// IGraphicsCairo.cpp.

#include "iplug/igraphics/IGraphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "iplug/igraphics/IBitmapControls.h"
#include "iplug/igraphics/ICornerResizerControl.h"
#include "iplug/igraphics/IGEditorDelegate.h"
#include "iplug/igraphics/ITextEntryControl.h"

namespace iplug {
namespace igraphics {

// A non-positive fps falls back to 60 and a non-positive scale falls back to 1, so the frame
// period and the size products stay meaningful.
IGraphics::IGraphics(IGEditorDelegate& delegate, int width, int height, int fps, float scale)
  : mDelegate(delegate), mWidth(width), mHeight(height), mFPS(fps > 0 ? fps : 60),
    mDrawScale(scale > 0.0f ? scale : 1.0f)
{
}

IGraphics::~IGraphics()
{
  // Controls go first: they may hold bitmaps; then the images and fonts themselves.
  mTextEntry.reset();
  mCornerResizer.reset();
  mControls.clear();
  mBitmapCache.clear();
  if (mBackBuffer)
    cairo_surface_destroy(mBackBuffer);
  for (auto& font : mFonts)
    cairo_font_face_destroy(font.second.mFace);
}

int IGraphics::WindowWidth() const
{
  // Screen points are units times the draw scale: 300 units at 1.5 give 450.
  return static_cast<int>(std::lround(static_cast<float>(mWidth) * mDrawScale));
}

int IGraphics::WindowHeight() const
{
  return static_cast<int>(std::lround(static_cast<float>(mHeight) * mDrawScale));
}

int IGraphics::PixelWidth(float screenScale) const
{
  // Pixels add the screen scale on top: 300 units at draw scale 1.5 and screen scale 2 give 900.
  // The result is never below 1, so a surface can be made.
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(mWidth) * mDrawScale * screenScale)));
}

int IGraphics::PixelHeight(float screenScale) const
{
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(mHeight) * mDrawScale * screenScale)));
}

void IGraphics::Resize(int width, int height, float scale)
{
  // The negated test also rejects a NaN scale; empty sizes are ignored.
  if (!(scale > 0.0f) || width <= 0 || height <= 0)
    return;
  // Example: with constraints 0.5 to 2, a requested 3 becomes 2.
  scale = std::clamp(scale, mMinScale, mMaxScale);
  // The comparison comes after clamping, so a drag pushing past a limit leads to no repeated
  // resize.
  if (width == mWidth && height == mHeight && scale == mDrawScale)
    return;
  mWidth = width;
  mHeight = height;
  mDrawScale = scale;
  if (mCornerResizer)
    mCornerResizer->SetGraphicsBounds(GetBounds());
  if (mWindowOpen)
  {
    // The buffer, platform window and host size follow only while the window is open; a closed
    // editor just keeps the numbers for its next open.
    RemakeBackBuffer();
    PlatformResize(PixelWidth(mScreenScale), PixelHeight(mScreenScale));
    mDelegate.EditorResizeFromUI(WindowWidth(), WindowHeight());
  }
  SetAllControlsDirty();
}

void IGraphics::SetScaleConstraints(float lo, float hi)
{
  if (!(lo > 0.0f) || !(hi >= lo))
    return;
  mMinScale = lo;
  mMaxScale = hi;
  // Re-applies the current scale so it is clamped to the new range at once.
  Resize(mWidth, mHeight, mDrawScale);
}

void IGraphics::RescaleControls(float screenScale)
{
  // The scale is stored before the controls are told, so each one fetches its image for the new
  // value.
  mScreenScale = screenScale;
  for (auto& control : mControls)
    control->OnRescale();
}

void IGraphics::SetScreenScale(float scale)
{
  if (!(scale > 0.0f) || scale == mScreenScale)
    return;
  RescaleControls(scale);
  if (mWindowOpen)
  {
    RemakeBackBuffer();
    PlatformResize(PixelWidth(mScreenScale), PixelHeight(mScreenScale));
  }
  SetAllControlsDirty();
}

int IGraphics::GetRoundedScreenScale() const
{
  // Rounds the screen scale up to a whole number, with a small tolerance so that 2.00001 stays 2.
  // For example, 1.5 gives 2 and 0.5 gives 1.
  return std::max(1, static_cast<int>(std::ceil(mScreenScale - 1e-4f)));
}

IControl* IGraphics::AttachBackground(const char* fileName)
{
  const IBitmap bitmap = LoadBitmap(fileName, 1, false);
  auto background = std::make_unique<IBitmapControl>(0.0f, 0.0f, bitmap, kNoParameter);
  background->SetIgnoreMouse(true);
  background->SetAttachment(this, kNoTag, "");
  IControl* control = background.get();
  // Placed at the front of the list, which GetMouseControl searches last; it ignores the mouse as
  // well.
  mControls.insert(mControls.begin(), std::move(background));
  return control;
}

IControl* IGraphics::AttachControl(IControl* control, int ctrlTag, const char* group)
{
  if (!control)
    return nullptr;
  control->SetAttachment(this, ctrlTag, group);
  // The list takes ownership of the pointer, and the control is destroyed with the graphics
  // object.
  mControls.emplace_back(control);
  return control;
}

void IGraphics::AttachCornerResizer(EUIResizerMode /*mode*/, bool layoutOnResize, const IColor& color,
                                    const IColor& mouseOverColor, const IColor& dragColor, float size)
{
  mLayoutOnResize = layoutOnResize;
  // The resizer is held apart from the list. Presses and hovers test it before the controls, and
  // its dirty flag is checked on its own. A second call replaces it.
  mCornerResizer = std::make_unique<ICornerResizerControl>(GetBounds(), size, color, mouseOverColor, dragColor);
  mCornerResizer->SetAttachment(this, kNoTag, "");
}

IControl* IGraphics::GetControl(int idx) const
{
  return idx >= 0 && idx < NControls() ? mControls[static_cast<size_t>(idx)].get() : nullptr;
}

IControl* IGraphics::GetControlWithTag(int ctrlTag) const
{
  // Every untagged control shares kNoTag, so that tag never matches.
  if (ctrlTag == kNoTag)
    return nullptr;
  for (const auto& control : mControls)
  {
    if (control->GetTag() == ctrlTag)
      return control.get();
  }
  return nullptr;
}

void IGraphics::ForControlWithParam(int paramIdx, const std::function<void(IControl& control)>& func)
{
  if (paramIdx == kNoParameter)
    return;
  for (const auto& control : mControls)
  {
    // A control is visited when any of its values is bound to the parameter.
    if (control->GetValIdxForParam(paramIdx) != kNoValIdx)
      func(*control);
  }
}

void IGraphics::DisableControl(int paramIdx, bool disable)
{
  ForControlWithParam(paramIdx, [disable](IControl& control) { control.SetDisabled(disable); });
}

void IGraphics::SetDirtyArea(const IRECT& area)
{
  if (!area.Empty())
    mDirtyAreas.push_back(area);
}

void IGraphics::SetAllControlsDirty()
{
  SetDirtyArea(GetBounds());
}

std::vector<IRECT> IGraphics::GetDirtyRects()
{
  std::vector<IRECT> rects = mDirtyAreas;
  // A dirty control adds its rectangle joined with where it last drew and where it will draw now.
  // That way ink that shrinks or grows is repainted either way.
  auto add = [this, &rects](IControl* control) {
    if (control && control->IsDirty())
      rects.push_back(control->GetRECT().Union(control->mDrawnBounds).Union(MeasureDrawing(*control)));
  };
  for (const auto& control : mControls)
    add(control.get());
  add(mCornerResizer.get());
  add(mTextEntry.get());

  // Keep what lies inside the editor, and merge rectangles that overlap until none do.
  const IRECT bounds = GetBounds();
  std::vector<IRECT> merged;
  for (const IRECT& rect : rects)
  {
    // Rectangles are clipped to the editor, and those wholly outside it are dropped.
    IRECT r = rect.Intersect(bounds);
    if (r.Empty())
      continue;
    // r absorbs each merged rectangle it meets. The scan restarts after each erase, because the
    // iterator is spent and the grown r may now meet earlier entries. Example: (0,0,10,10) and
    // (5,5,20,20) become (0,0,20,20).
    bool grown = true;
    while (grown)
    {
      grown = false;
      for (auto it = merged.begin(); it != merged.end(); ++it)
      {
        if (it->Intersects(r))
        {
          r = r.Union(*it);
          merged.erase(it);
          grown = true;
          break;
        }
      }
    }
    // After this push, no two rectangles in merged intersect.
    merged.push_back(r);
  }
  return merged;
}

bool IGraphics::IsDirty() const
{
  auto dirty = [](const IControl* control) { return control && control->IsDirty(); };
  if (!mDirtyAreas.empty() || dirty(mCornerResizer.get()) || dirty(mTextEntry.get()))
    return true;
  for (const auto& control : mControls)
  {
    if (dirty(control.get()))
      return true;
  }
  return false;
}

bool IGraphics::OnFrameTick(Clock::time_point now)
{
  if (!mWindowOpen || !mBackBuffer)
    return false;
  // At 60 fps the period is 16666 microseconds, and ticks that come sooner are skipped. OpenWindow
  // resets mLastFrame to the epoch, so the first tick after opening passes this test.
  const auto period = std::chrono::microseconds(1000000 / mFPS);
  if (now - mLastFrame < period)
    return false;
  // Set before the dirty check, so a tick with nothing to draw still starts a new period.
  mLastFrame = now;

  const std::vector<IRECT> rects = GetDirtyRects();
  if (rects.empty())
    return false;
  // Flags and areas are cleared only after the rectangles are collected; anything marked dirty
  // from here on waits for the next frame.
  for (auto& control : mControls)
    control->SetClean();
  if (mCornerResizer)
    mCornerResizer->SetClean();
  if (mTextEntry)
    mTextEntry->SetClean();
  mDirtyAreas.clear();

  const float scale = GetTotalScale();
  cairo_t* context = cairo_create(mBackBuffer);
  std::vector<IRECT> pixelRects;
  for (const IRECT& rect : rects)
  {
    DrawRegion(context, rect, scale);
    // Rectangles are in units; for presenting, each is scaled to buffer pixels and aligned to
    // whole pixels.
    pixelRects.push_back(rect.GetScaled(scale).GetPixelAligned());
  }
  cairo_destroy(context);
  cairo_surface_flush(mBackBuffer);
  PlatformPresent(pixelRects);
  ++mFramesDrawn;
  return true;
}

void IGraphics::RemakeBackBuffer()
{
  if (mBackBuffer)
    cairo_surface_destroy(mBackBuffer);
  // The buffer is sized in pixels at the current screen scale. The whole editor is marked dirty
  // because the new surface is blank.
  mBackBuffer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, PixelWidth(mScreenScale), PixelHeight(mScreenScale));
  SetAllControlsDirty();
}

IControl* IGraphics::GetMouseControl(float x, float y) const
{
  // The search runs from the last attached control backwards, so later controls over earlier ones
  // take the mouse. Hidden, disabled and mouse-ignoring controls are passed over.
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it)
  {
    const IControl& control = **it;
    if (control.IsHidden() || control.IsDisabled() || control.GetIgnoreMouse())
      continue;
    if (control.IsHit(x, y))
      return it->get();
  }
  return nullptr;
}

void IGraphics::BeginGesture(IControl& control)
{
  // The resizer and controls without a parameter start no host gesture. Each BeginGesture is
  // matched by EndGesture on the same control.
  if (&control != mCornerResizer.get() && control.GetParamIdx() != kNoParameter)
    mDelegate.BeginInformHostOfParamChangeFromUI(control.GetParamIdx());
}

void IGraphics::EndGesture(IControl& control)
{
  if (&control != mCornerResizer.get() && control.GetParamIdx() != kNoParameter)
    mDelegate.EndInformHostOfParamChangeFromUI(control.GetParamIdx());
}

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // While the value entry is open it takes every press: a press on it goes nowhere else, and a
  // press outside it closes it.
  if (mTextEntry)
  {
    // A press outside the value entry closes it and does nothing else.
    if (!mTextEntry->IsHit(x, y))
      DismissTextEntry();
    return;
  }
  // A second press while a control is held is ignored, so the held control gets exactly one
  // release.
  if (mMouseCapture)
    return;
  if (mCornerResizer && mCornerResizer->IsHit(x, y))
  {
    mMouseCapture = mCornerResizer.get();
    mCornerResizer->OnMouseDown(x, y, mod);
    return;
  }
  IControl* control = GetMouseControl(x, y);
  if (!control)
    return;
  // Capture comes before the press, so drags and the release reach this control even off its
  // target.
  mMouseCapture = control;
  BeginGesture(*control);
  control->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  // The release goes to the held control wherever the pointer is; then the gesture ends and the
  // capture is dropped.
  IControl* control = mMouseCapture;
  if (!control)
    return;
  control->OnMouseUp(x, y, mod);
  EndGesture(*control);
  mMouseCapture = nullptr;
}

void IGraphics::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  // Drag events without movement are dropped.
  if (mMouseCapture && (dX != 0.0f || dY != 0.0f))
    mMouseCapture->OnMouseDrag(x, y, dX, dY, mod);
}

void IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  if (mTextEntry)
  {
    if (!mTextEntry->IsHit(x, y))
      DismissTextEntry();
    return;
  }
  if (mMouseCapture)
    return;
  if (mCornerResizer && mCornerResizer->IsHit(x, y))
  {
    // The resizer, and controls that count a double-click as a press, take the ordinary press path
    // with capture and gesture; the later release ends that gesture.
    OnMouseDown(x, y, mod);
    return;
  }
  IControl* control = GetMouseControl(x, y);
  if (!control)
    return;
  if (control->GetMouseDblAsSingleClick())
  {
    OnMouseDown(x, y, mod);
    return;
  }
  // A double-click handled by the control itself is one complete gesture.
  BeginGesture(*control);
  control->OnMouseDblClick(x, y, mod);
  EndGesture(*control);
}

void IGraphics::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  // Hover is not tracked while a control is held.
  if (!mMouseOverEnabled || mMouseCapture)
    return;
  IControl* target = nullptr;
  // The order of precedence is the value entry, then the resizer, then the controls, the same as
  // for presses.
  if (mTextEntry && mTextEntry->IsHit(x, y))
    target = mTextEntry.get();
  else if (mCornerResizer && mCornerResizer->IsHit(x, y))
    target = mCornerResizer.get();
  else
    target = GetMouseControl(x, y);
  // The old target hears OnMouseOut only when the target changes; the current target hears
  // OnMouseOver on each move.
  if (target != mMouseOver)
  {
    if (mMouseOver)
      mMouseOver->OnMouseOut();
    mMouseOver = target;
  }
  if (target)
    target->OnMouseOver(x, y, mod);
}

void IGraphics::OnMouseOut()
{
  if (mMouseOver)
  {
    mMouseOver->OnMouseOut();
    mMouseOver = nullptr;
  }
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float d)
{
  // The wheel does nothing while the value entry is open or a control is held.
  if (mTextEntry || mMouseCapture)
    return;
  IControl* control = GetMouseControl(x, y);
  if (!control)
    return;
  BeginGesture(*control);
  control->OnMouseWheel(x, y, mod, d);
  EndGesture(*control);
}

bool IGraphics::OnKeyDown(float /*x*/, float /*y*/, const IKeyPress& key)
{
  if (!mTextEntry)
    return false;
  // Enter commits the text to its owner and Escape discards it; other keys go to the field. With
  // no value entry open, keys are reported as not handled.
  if (key.mKey == IKeyPress::kEnter)
  {
    const std::string text = mTextEntry->GetString();
    SetControlValueAfterTextEdit(text.c_str());
    return true;
  }
  if (key.mKey == IKeyPress::kEscape)
  {
    DismissTextEntry();
    return true;
  }
  return mTextEntry->OnKeyDown(key);
}

void IGraphics::CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str, int valIdx)
{
  // Only one value entry exists at a time; an open one is discarded first.
  DismissTextEntry();
  // The field is one line high and wide enough for the proposed text, centred over the
  // control and kept inside the editor.
  IRECT measured;
  const float textWidth = MeasureText(text, str ? str : "", measured);
  const float height = std::max(text.mSize * 1.5f, 8.0f);
  // Example: 10-point text measuring 60 units, over a 40-unit-wide control in a 200-unit editor,
  // gives a field max(40, 70) = 70 wide and 15 high.
  const float width = std::min(std::max(bounds.W(), textWidth + text.mSize), static_cast<float>(mWidth));
  IRECT field = bounds.GetCentredInside(width, height);
  // A field poking out on the left moves right; otherwise any overflow on the right moves it left.
  // For example, a field from 180 to 250 in a 200-wide editor moves by -50. Vertical placement
  // works the same way.
  const float dx = field.L < 0.0f ? -field.L : std::min(0.0f, static_cast<float>(mWidth) - field.R);
  const float dy = field.T < 0.0f ? -field.T : std::min(0.0f, static_cast<float>(mHeight) - field.B);
  field = field.GetTranslated(dx, dy);

  mTextEntry = std::make_unique<ITextEntryControl>(field, text, str ? str : "");
  mTextEntry->SetAttachment(this, kNoTag, "");
  // The owner is kept as a raw pointer, which DismissTextEntry clears.
  mTextEntryOwner = &control;
  mTextEntryValIdx = valIdx;
  PlatformTextEntryOpened();
}

void IGraphics::SetControlValueAfterTextEdit(const char* str)
{
  // Owner, index and text are copied first, because DismissTextEntry clears the owner and destroys
  // the field before the value is applied.
  IControl* owner = mTextEntryOwner;
  const int valIdx = mTextEntryValIdx;
  const std::string text = str ? str : "";
  DismissTextEntry();
  if (!owner)
    return;
  // The edit is sent inside one gesture on the owner.
  BeginGesture(*owner);
  owner->OnTextEntryCompletion(text.c_str(), valIdx);
  EndGesture(*owner);
}

void IGraphics::DismissTextEntry()
{
  if (!mTextEntry)
    return;
  // The area under the field is repainted. A hover pointer to the field is cleared before the
  // field is destroyed, so that pointer never refers to a destroyed control.
  SetDirtyArea(mTextEntry->GetRECT());
  if (mMouseOver == mTextEntry.get())
    mMouseOver = nullptr;
  mTextEntry.reset();
  mTextEntryOwner = nullptr;
  PlatformTextEntryClosed();
}

bool IGraphics::OpenWindow(void* /*parent*/)
{
  mWindowOpen = true;
  // With the epoch as the last frame, the first tick after opening is not held back by the period.
  mLastFrame = Clock::time_point{};
  mFramesDrawn = 0;
  RemakeBackBuffer();
  // Layout runs on each open, after the back buffer exists. The whole editor is then marked dirty
  // so the first frame paints everything laid out.
  mDelegate.LayoutUI(this);
  mDelegate.OnUIOpen();
  SetAllControlsDirty();
  return true;
}

void IGraphics::CloseWindow()
{
  // The value entry is closed, and capture and hover are dropped, before the buffer goes, so later
  // events find no stale control.
  DismissTextEntry();
  mMouseCapture = nullptr;
  mMouseOver = nullptr;
  mWindowOpen = false;
  if (mBackBuffer)
  {
    cairo_surface_destroy(mBackBuffer);
    mBackBuffer = nullptr;
  }
}

void IGraphics::OnEditorIdle()
{
  // Called on each host idle; OnFrameTick decides whether enough time has passed and whether
  // anything needs drawing.
  OnFrameTick(Clock::now());
}

} // namespace igraphics
} // namespace iplug
