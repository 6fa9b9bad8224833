/*
 * Owns the editor's graphics object from open to close, and keeps the size and scale of the last
 * close so that a reopened or unopened editor regains and reports them. OpenWindow makes the
 * object with the installed factory when there is none, restores the remembered size and scale,
 * and opens it. CloseWindow records size and scale before destroying it. Parameter values from the
 * plug-in reach every bound control before the base class hears of them.
 */
#include "iplug/igraphics/IGEditorDelegate.h"

#include <cmath>

#include "iplug/igraphics/IGraphics.h"

namespace iplug {
namespace igraphics {

IGEditorDelegate::IGEditorDelegate(int nParams) : IEditorDelegate(nParams) {}

IGEditorDelegate::~IGEditorDelegate()
{
  // The controls may call back into the delegate while they go; do it while it is whole.
  mGraphics.reset();
}

IGraphics* IGEditorDelegate::CreateGraphics()
{
  return mMakeGraphicsFunc ? mMakeGraphicsFunc() : nullptr;
}

void IGEditorDelegate::LayoutUI(IGraphics* graphics)
{
  if (mLayoutFunc && graphics)
    mLayoutFunc(graphics);
}

bool IGEditorDelegate::OpenWindow(void* parent)
{
  // Closing also destroys the graphics object, so the next step makes a fresh one with freshly
  // laid out controls.
  if (mGraphics && mGraphics->WindowIsOpen())
    CloseWindow();
  if (!mGraphics)
  {
    mGraphics.reset(CreateGraphics());
    if (!mGraphics)
      return false;
    // All three are non-zero only after a close; before that the size and scale the factory chose
    // stand.
    if (mLastWidth != 0 && mLastHeight != 0 && mLastScale != 0.0f)
      mGraphics->Resize(mLastWidth, mLastHeight, mLastScale);
  }
  if (!mGraphics->OpenWindow(parent))
  {
    // A failed open drops the object, so GetUI returns null and a later open starts anew.
    mGraphics.reset();
    return false;
  }
  return true;
}

void IGEditorDelegate::CloseWindow()
{
  if (!mGraphics)
    return;
  // OnUIClose runs while the controls still exist.
  OnUIClose();
  mLastWidth = mGraphics->Width();
  mLastHeight = mGraphics->Height();
  mLastScale = mGraphics->GetDrawScale();
  mGraphics->CloseWindow();
  mGraphics.reset();
}

bool IGEditorDelegate::RenderEditorToPNG(const char* path, float screenScale)
{
  if (!path || !*path || !std::isfinite(screenScale) || !(screenScale > 0.0f))
    return false;
  // Only an editor made here is closed again afterwards; an editor that was already open stays as
  // it was.
  const bool madeHere = !mGraphics;
  if (madeHere && !OpenWindow(nullptr))
    return false;
  const bool written = mGraphics->WritePNG(path, screenScale);
  if (madeHere)
    CloseWindow();
  return written;
}

void IGEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized)
{
  if (mGraphics)
  {
    const IParam* param = GetParam(paramIdx);
    // Controls hold normalised values. A plain value is converted through its parameter; with no
    // parameter found, it passes on unchanged.
    const double normalizedValue = normalized || !param ? value : param->ToNormalized(value);
    mGraphics->ForControlWithParam(paramIdx, [paramIdx, normalizedValue](IControl& control) {
      control.SetValueFromDelegate(normalizedValue, control.GetValIdxForParam(paramIdx));
    });
  }
  IEditorDelegate::SendParameterValueFromDelegate(paramIdx, value, normalized);
}

void IGEditorDelegate::EditorResizeFromUI(int width, int height)
{
  SetEditorSize(width, height);
}

void IGEditorDelegate::SetEditorSize(int width, int height)
{
  mEditorWidth = width;
  mEditorHeight = height;
}

int IGEditorDelegate::GetEditorWidth() const
{
  if (mGraphics)
    return mGraphics->WindowWidth();
  if (mLastWidth != 0 && mLastScale != 0.0f)
    return static_cast<int>(std::lround(static_cast<float>(mLastWidth) * mLastScale));
  return mEditorWidth;
}

int IGEditorDelegate::GetEditorHeight() const
{
  if (mGraphics)
    return mGraphics->WindowHeight();
  if (mLastHeight != 0 && mLastScale != 0.0f)
    return static_cast<int>(std::lround(static_cast<float>(mLastHeight) * mLastScale));
  return mEditorHeight;
}

} // namespace igraphics
} // namespace iplug
