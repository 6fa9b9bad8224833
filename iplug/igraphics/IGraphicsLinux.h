#pragma once
// The Linux graphics object: the editor as an X11 child window of the host's parent window,
// drawn from the back buffer through Cairo.
//
// The window has its own connection to the X server. Its events are read on the host's
// user-interface thread, in the editor-idle call (OnEditorIdle); nothing here starts a thread.

#include <cstdint>

#include "iplug/igraphics/IGraphics.h"

namespace iplug {
namespace igraphics {

class IGraphicsLinux : public IGraphics
{
public:
  using IGraphics::IGraphics;
  // User-interface thread: closes the window if it is still open.
  ~IGraphicsLinux() override;

  // User-interface thread: parent is the host's X11 window id (as a pointer); null opens the
  // editor without a window. False when the display cannot be reached or the window not made.
  bool OpenWindow(void* parent) override;
  // User-interface thread: destroys the window and its connection.
  void CloseWindow() override;
  // The editor's X11 window id as a pointer, or null.
  void* GetWindow() const override;
  // User-interface thread, from the host's editor-idle call: reads every pending event of the
  // window, then runs the frame loop. Must not block: it reads only events already queued.
  void OnEditorIdle() override;

protected:
  void PlatformResize(int pixelWidth, int pixelHeight) override;
  void PlatformPresent(const std::vector<IRECT>& pixelRects) override;
  void PlatformTextEntryOpened() override;
  void PlatformTextEntryClosed() override;

private:
  void ProcessEvents();
  void HandleEvent(void* event);
  void DestroyWindow();

  void* mDisplay = nullptr;       // Display*
  unsigned long mWindow = 0;      // Window
  void* mVisual = nullptr;        // Visual*
  int mDepth = 0;
  void* mGC = nullptr;            // GC
  // The window takes the back buffer's pixels by XPutImage; otherwise through mWindowSurface.
  bool mDirectCopy = false;
  cairo_surface_t* mWindowSurface = nullptr;
  bool mWindowDestroyedByParent = false;
  unsigned long mParentWindow = 0; // Window: the host's
  // While the value entry holds the keyboard focus: the window that had it before (or
  // PointerRoot, or None), to be given it back when the entry closes.
  bool mHoldsFocus = false;
  unsigned long mFocusBeforeEntry = 0; // Window
  // Pointer state, in window pixels.
  int mLastX = 0;
  int mLastY = 0;
  bool mButtonHeld = false;
  // The last left press, to tell a double-click.
  unsigned long mLastClickTime = 0;
  int mLastClickX = -1000;
  int mLastClickY = -1000;
};

} // namespace igraphics
} // namespace iplug
