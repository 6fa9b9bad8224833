#include "iplug/igraphics/IGraphicsLinux.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace iplug {
namespace igraphics {

namespace {

// Two left presses this close in time (ms) and place (pixels) make a double-click.
constexpr unsigned long kDoubleClickTimeMs = 400;
constexpr int kDoubleClickDistance = 4;

Display* AsDisplay(void* display)
{
  return static_cast<Display*>(display);
}

IMouseMod ModFromState(unsigned int state, unsigned int button)
{
  IMouseMod mod;
  mod.L = button == Button1 || (button == 0 && (state & Button1Mask));
  mod.R = button == Button3 || (button == 0 && (state & Button3Mask));
  mod.S = (state & ShiftMask) != 0;
  mod.C = (state & ControlMask) != 0;
  mod.A = (state & Mod1Mask) != 0;
  return mod;
}

// XLookupString gives Latin-1; the value entry takes UTF-8.
std::string Latin1ToUTF8(const char* text, int length)
{
  std::string utf8;
  for (int i = 0; i < length; ++i)
  {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80)
      utf8 += static_cast<char>(c);
    else
    {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

IKeyPress KeyFromEvent(XKeyEvent& event)
{
  char buffer[32];
  KeySym keysym = NoSymbol;
  const int length = XLookupString(&event, buffer, sizeof(buffer), &keysym, nullptr);
  IKeyPress key;
  key.S = (event.state & ShiftMask) != 0;
  key.C = (event.state & ControlMask) != 0;
  key.A = (event.state & Mod1Mask) != 0;
  switch (keysym)
  {
    case XK_BackSpace: key.mKey = IKeyPress::kBackspace; break;
    case XK_Delete: case XK_KP_Delete: key.mKey = IKeyPress::kDelete; break;
    case XK_Return: case XK_KP_Enter: key.mKey = IKeyPress::kEnter; break;
    case XK_Escape: key.mKey = IKeyPress::kEscape; break;
    case XK_Left: case XK_KP_Left: key.mKey = IKeyPress::kLeft; break;
    case XK_Right: case XK_KP_Right: key.mKey = IKeyPress::kRight; break;
    case XK_Home: case XK_KP_Home: key.mKey = IKeyPress::kHome; break;
    case XK_End: case XK_KP_End: key.mKey = IKeyPress::kEnd; break;
    case XK_Tab: key.mKey = IKeyPress::kTab; break;
    default: key.mUTF8 = Latin1ToUTF8(buffer, length); break;
  }
  return key;
}

} // namespace

IGraphics* MakeGraphics(IGEditorDelegate& delegate, int width, int height, int fps, float scale)
{
  return new IGraphicsLinux(delegate, width, height, fps, scale);
}

IGraphicsLinux::~IGraphicsLinux()
{
  DestroyWindow();
}

namespace {

thread_local bool tXRequestFailed = false;

int NoteXError(Display* /*display*/, XErrorEvent* /*event*/)
{
  tXRequestFailed = true;
  return 0;
}

// Runs X requests under an error handler of its own, so that a request about a window that is
// gone (the host may destroy its windows at any time) reports a failure instead of ending the
// host's process, as Xlib's default handler does. The handler is removed again before the
// answer is returned. True when `requests` returned true and no request failed.
template <typename Requests>
bool TryRequests(Display* display, Requests requests)
{
  XSync(display, False);
  tXRequestFailed = false;
  const auto previous = XSetErrorHandler(NoteXError);
  const bool done = requests();
  XSync(display, False);
  XSetErrorHandler(previous);
  return done && !tXRequestFailed;
}

// Whether `window` is a window of the display.
bool IsWindow(Display* display, Window window)
{
  XWindowAttributes attributes;
  return TryRequests(display, [&] { return XGetWindowAttributes(display, window, &attributes) != 0; });
}

// Whether `window` exists and is on screen: only such a window can take the keyboard focus.
bool IsOnScreen(Display* display, Window window)
{
  XWindowAttributes attributes;
  return TryRequests(display, [&] {
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
  });
}

bool GiveFocus(Display* display, Window window)
{
  return TryRequests(display, [&] {
    XSetInputFocus(display, window, window == PointerRoot ? RevertToPointerRoot : RevertToParent, CurrentTime);
    return true;
  });
}

// The events the editor's window takes. Keys only while the value entry is open: otherwise
// they pass on to the host's window, whose shortcuts then work with the pointer over the
// editor too.
constexpr long kWindowEvents =
  ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask | StructureNotifyMask;
constexpr long kWindowEventsWithKeys = kWindowEvents | KeyPressMask;

bool SelectEvents(Display* display, Window window, long events)
{
  return TryRequests(display, [&] {
    XSelectInput(display, window, events);
    return true;
  });
}

} // namespace

bool IGraphicsLinux::OpenWindow(void* parent)
{
  if (!parent)
    return IGraphics::OpenWindow(nullptr);
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  const int width = PixelWidth(GetScreenScale());
  const int height = PixelHeight(GetScreenScale());
  const Window parentWindow = static_cast<Window>(reinterpret_cast<uintptr_t>(parent));
  if (!IsWindow(display, parentWindow))
  {
    XCloseDisplay(display);
    return false;
  }
  const Window window = XCreateSimpleWindow(display, parentWindow, 0, 0, static_cast<unsigned>(width),
                                            static_cast<unsigned>(height), 0, 0, BlackPixel(display, DefaultScreen(display)));
  XSelectInput(display, window, kWindowEvents);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  mDisplay = display;
  mWindow = window;
  mParentWindow = parentWindow;
  mWindowDestroyedByParent = false;
  mHoldsFocus = false;
  mVisual = attributes.visual;
  mDepth = attributes.depth;
  mGC = XCreateGC(display, window, 0, nullptr);
  // A true-colour window of 8 bits per channel shows the back buffer's pixels by a plain copy;
  // any other goes through Cairo's X11 surface.
  const Visual* visual = attributes.visual;
  mDirectCopy = (attributes.depth == 24 || attributes.depth == 32) && visual->c_class == TrueColor &&
                visual->red_mask == 0xFF0000 && visual->green_mask == 0x00FF00 && visual->blue_mask == 0x0000FF;
  if (!mDirectCopy)
    mWindowSurface = cairo_xlib_surface_create(display, window, attributes.visual, width, height);
  XMapWindow(display, window);
  XFlush(display);
  if (!IGraphics::OpenWindow(parent))
  {
    DestroyWindow();
    return false;
  }
  return true;
}

void IGraphicsLinux::CloseWindow()
{
  IGraphics::CloseWindow();
  DestroyWindow();
}

void IGraphicsLinux::DestroyWindow()
{
  if (!mDisplay)
    return;
  Display* display = AsDisplay(mDisplay);
  if (mWindowSurface)
  {
    cairo_surface_finish(mWindowSurface);
    cairo_surface_destroy(mWindowSurface);
    mWindowSurface = nullptr;
  }
  if (mGC)
    XFreeGC(display, static_cast<GC>(mGC));
  mGC = nullptr;
  if (mWindow && !mWindowDestroyedByParent)
    XDestroyWindow(display, mWindow);
  XCloseDisplay(display);
  mDisplay = nullptr;
  mWindow = 0;
}

void* IGraphicsLinux::GetWindow() const
{
  return mWindow ? reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow)) : nullptr;
}

void IGraphicsLinux::OnEditorIdle()
{
  ProcessEvents();
  IGraphics::OnEditorIdle();
}

void IGraphicsLinux::ProcessEvents()
{
  while (mDisplay && XPending(AsDisplay(mDisplay)) > 0)
  {
    XEvent event;
    XNextEvent(AsDisplay(mDisplay), &event);
    HandleEvent(&event);
  }
}

void IGraphicsLinux::HandleEvent(void* rawEvent)
{
  XEvent& event = *static_cast<XEvent*>(rawEvent);
  Display* display = AsDisplay(mDisplay);
  const float scale = GetTotalScale();
  switch (event.type)
  {
    case Expose:
    {
      const XExposeEvent& expose = event.xexpose;
      PlatformPresent({IRECT(static_cast<float>(expose.x), static_cast<float>(expose.y),
                             static_cast<float>(expose.x + expose.width), static_cast<float>(expose.y + expose.height))});
      break;
    }
    case ButtonPress:
    {
      const XButtonEvent& press = event.xbutton;
      const float x = static_cast<float>(press.x) / scale;
      const float y = static_cast<float>(press.y) / scale;
      const IMouseMod mod = ModFromState(press.state, press.button);
      if (press.button == Button4 || press.button == Button5)
      {
        OnMouseWheel(x, y, mod, press.button == Button4 ? 1.0f : -1.0f);
        break;
      }
      if (press.button != Button1 && press.button != Button3)
        break;
      mButtonHeld = true;
      mLastX = press.x;
      mLastY = press.y;
      const bool doubleClick = press.button == Button1 && mLastClickTime != 0 &&
                               press.time - mLastClickTime <= kDoubleClickTimeMs &&
                               std::abs(press.x - mLastClickX) <= kDoubleClickDistance &&
                               std::abs(press.y - mLastClickY) <= kDoubleClickDistance;
      if (doubleClick)
      {
        mLastClickTime = 0;
        OnMouseDblClick(x, y, mod);
      }
      else
      {
        if (press.button == Button1)
        {
          mLastClickTime = press.time;
          mLastClickX = press.x;
          mLastClickY = press.y;
        }
        OnMouseDown(x, y, mod);
      }
      break;
    }
    case ButtonRelease:
    {
      const XButtonEvent& release = event.xbutton;
      if (release.button != Button1 && release.button != Button3)
        break;
      mButtonHeld = false;
      OnMouseUp(static_cast<float>(release.x) / scale, static_cast<float>(release.y) / scale,
                ModFromState(release.state, release.button));
      break;
    }
    case MotionNotify:
    {
      // Of a run of moves queued one after the other, only the latest position matters; a
      // move after a press or a release is a move of its own.
      while (XEventsQueued(display, QueuedAlready) > 0)
      {
        XEvent next;
        XPeekEvent(display, &next);
        if (next.type != MotionNotify || next.xmotion.window != mWindow)
          break;
        XNextEvent(display, &event);
      }
      const XMotionEvent& motion = event.xmotion;
      const float x = static_cast<float>(motion.x) / scale;
      const float y = static_cast<float>(motion.y) / scale;
      const IMouseMod mod = ModFromState(motion.state, 0);
      if (mButtonHeld)
        OnMouseDrag(x, y, static_cast<float>(motion.x - mLastX) / scale, static_cast<float>(motion.y - mLastY) / scale,
                    mod);
      else
        OnMouseOver(x, y, mod);
      mLastX = motion.x;
      mLastY = motion.y;
      break;
    }
    case LeaveNotify:
      if (!mButtonHeld)
        OnMouseOut();
      break;
    case KeyPress:
      OnKeyDown(static_cast<float>(event.xkey.x) / scale, static_cast<float>(event.xkey.y) / scale,
                KeyFromEvent(event.xkey));
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == mWindow)
        mWindowDestroyedByParent = true;
      break;
    default:
      break;
  }
}

void IGraphicsLinux::PlatformResize(int pixelWidth, int pixelHeight)
{
  if (!mDisplay || mWindowDestroyedByParent)
    return;
  XResizeWindow(AsDisplay(mDisplay), mWindow, static_cast<unsigned>(pixelWidth), static_cast<unsigned>(pixelHeight));
  if (mWindowSurface)
    cairo_xlib_surface_set_size(mWindowSurface, pixelWidth, pixelHeight);
  XFlush(AsDisplay(mDisplay));
}

void IGraphicsLinux::PlatformPresent(const std::vector<IRECT>& pixelRects)
{
  cairo_surface_t* backBuffer = GetBackBuffer();
  if (!mDisplay || !backBuffer || mWindowDestroyedByParent)
    return;
  Display* display = AsDisplay(mDisplay);
  cairo_surface_flush(backBuffer);
  const int width = cairo_image_surface_get_width(backBuffer);
  const int height = cairo_image_surface_get_height(backBuffer);
  auto clamped = [width, height](const IRECT& rect, int& x, int& y, int& w, int& h) {
    x = std::max(0, static_cast<int>(rect.L));
    y = std::max(0, static_cast<int>(rect.T));
    w = std::min(width, static_cast<int>(rect.R)) - x;
    h = std::min(height, static_cast<int>(rect.B)) - y;
    return w > 0 && h > 0;
  };

  if (mDirectCopy)
  {
    // The window takes the back buffer's 32-bit pixels as they are.
    XImage* image = XCreateImage(display, static_cast<Visual*>(mVisual), static_cast<unsigned>(mDepth), ZPixmap, 0,
                                 reinterpret_cast<char*>(cairo_image_surface_get_data(backBuffer)),
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32,
                                 cairo_image_surface_get_stride(backBuffer));
    if (image)
    {
      image->byte_order = LSBFirst;
      for (const IRECT& rect : pixelRects)
      {
        int x, y, w, h;
        if (clamped(rect, x, y, w, h))
          XPutImage(display, mWindow, static_cast<GC>(mGC), image, x, y, x, y, static_cast<unsigned>(w),
                    static_cast<unsigned>(h));
      }
      image->data = nullptr; // the pixels belong to the back buffer
      XDestroyImage(image);
    }
  }
  else if (mWindowSurface)
  {
    cairo_t* context = cairo_create(mWindowSurface);
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(context, backBuffer, 0.0, 0.0);
    for (const IRECT& rect : pixelRects)
    {
      int x, y, w, h;
      if (clamped(rect, x, y, w, h))
      {
        cairo_rectangle(context, x, y, w, h);
        cairo_fill(context);
      }
    }
    cairo_destroy(context);
    cairo_surface_flush(mWindowSurface);
  }
  XFlush(display);
}

void IGraphicsLinux::PlatformTextEntryOpened()
{
  if (!mDisplay || mWindowDestroyedByParent)
    return;
  Display* display = AsDisplay(mDisplay);
  if (!SelectEvents(display, mWindow, kWindowEventsWithKeys) || !IsOnScreen(display, mWindow))
    return;
  Window focus = 0;
  int revertTo = 0;
  XGetInputFocus(display, &focus, &revertTo);
  mFocusBeforeEntry = focus;
  mHoldsFocus = GiveFocus(display, mWindow);
}

void IGraphicsLinux::PlatformTextEntryClosed()
{
  const bool heldFocus = mHoldsFocus;
  mHoldsFocus = false;
  if (!mDisplay || mWindowDestroyedByParent)
    return;
  Display* display = AsDisplay(mDisplay);
  if (!SelectEvents(display, mWindow, kWindowEvents) || !heldFocus)
    return;
  // If the focus has moved on since the entry took it, it stays where the user or the host put it.
  Window focus = 0;
  int revertTo = 0;
  XGetInputFocus(display, &focus, &revertTo);
  if (focus != mWindow)
    return;
  // Back to the window that had it, if it is still on screen; else to the host's window; else
  // to whatever window is under the pointer.
  const Window before = mFocusBeforeEntry;
  if (before == PointerRoot && GiveFocus(display, PointerRoot))
    return;
  if (before != None && before != PointerRoot && before != mWindow && IsOnScreen(display, before) &&
      GiveFocus(display, before))
    return;
  if (IsOnScreen(display, mParentWindow) && GiveFocus(display, mParentWindow))
    return;
  GiveFocus(display, PointerRoot);
}

} // namespace igraphics
} // namespace iplug
