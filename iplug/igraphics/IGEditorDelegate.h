#pragma once
// The editor delegate of the graphics toolkit: it makes, lays out, opens, renders and closes
// the editor's graphics object, passes parameter values to the controls, and carries the
// controls' edits to the plug-in.
//
// Threads: everything here runs on the host's user-interface thread (the thread of the
// editor-open, editor-idle and editor-close calls and of the idle timer); none of it may be
// called from the audio thread.

#include <functional>
#include <memory>

#include "iplug/IPlugEditorDelegate.h"

namespace iplug {
namespace igraphics {

class IGraphics;

class IGEditorDelegate : public IEditorDelegate
{
public:
  using MakeGraphicsFunc = std::function<IGraphics*()>;
  using LayoutFunc = std::function<void(IGraphics* graphics)>;

  explicit IGEditorDelegate(int nParams);
  ~IGEditorDelegate() override;

  // User-interface thread: a new graphics object from the installed factory, owned by the
  // caller; null when no factory is installed.
  IGraphics* CreateGraphics();
  // User-interface thread, while the window opens: runs the installed layout function.
  void LayoutUI(IGraphics* graphics);

  // User-interface thread: opens the editor in the host's parent window (an X11 window id; null
  // opens the editor without a window, for offscreen rendering). Makes the graphics object if
  // there is none, gives it the size and scale of the last close, and opens its window, which
  // lays it out and sends it every parameter value. A second open closes the first. False when
  // no editor could be made or its window could not be opened.
  bool OpenWindow(void* parent);
  // User-interface thread: tells OnUIClose, remembers the size and scale, closes the window and
  // destroys the graphics object with all its controls.
  void CloseWindow();
  // The open editor's graphics object, or null.
  IGraphics* GetUI() const { return mGraphics.get(); }

  // User-interface thread: renders the editor to a PNG file at the given screen scale (pixels
  // per point). An open editor is rendered as it is; otherwise an editor is made and laid out
  // without a window, rendered with the current parameter values and closed again.
  bool RenderEditorToPNG(const char* path, float screenScale);

  // User-interface thread: passes the value to every control bound to the parameter (when an
  // editor is open), then calls OnParamChangeUI with the delegate source.
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override;

  // User-interface thread: an editor control changed a parameter (normalised value). The
  // plug-in API stores it, tells the host and reports it.
  virtual void SendParameterValueFromUI(int /*paramIdx*/, double /*normalizedValue*/) {}
  // User-interface thread: a gesture on a control bound to the parameter begins or ends.
  virtual void BeginInformHostOfParamChangeFromUI(int /*paramIdx*/) {}
  virtual void EndInformHostOfParamChangeFromUI(int /*paramIdx*/) {}
  // User-interface thread: the open editor changed its size (screen points). Format wrappers
  // also ask the host to resize its window.
  virtual void EditorResizeFromUI(int width, int height);

  // The editor's size in screen points, as the host asks for it before opening: the open
  // editor's, else that of the last close, else the size set by the format wrapper.
  int GetEditorWidth() const;
  int GetEditorHeight() const;
  void SetEditorSize(int width, int height);

  // The size and scale that the last close left behind (0 before any close).
  int GetLastWidth() const { return mLastWidth; }
  int GetLastHeight() const { return mLastHeight; }
  float GetLastScale() const { return mLastScale; }

protected:
  // Installed by the plug-in's constructor.
  MakeGraphicsFunc mMakeGraphicsFunc;
  LayoutFunc mLayoutFunc;

private:
  std::unique_ptr<IGraphics> mGraphics;
  int mLastWidth = 0;
  int mLastHeight = 0;
  float mLastScale = 0.0f;
  int mEditorWidth = 0;
  int mEditorHeight = 0;
};

} // namespace igraphics
} // namespace iplug
