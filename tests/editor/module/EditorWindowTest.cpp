// The editor as a real window under Xvfb: a small host opens it in its own X11 window through
// the VST2 editor requests, drives it with editor-idle calls, compares a screenshot with the
// offscreen render, and clicks and drags on it with the X test extension.
//
// The test starts its own Xvfb on a free display. The X server answers asynchronously, so each
// step idles the editor until the expected state shows or a generous bound of tries runs out;
// nothing here measures time.

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "ModuleTestSupport.h"
#include "support/XvfbServer.h"

// Xlib last: its macros (None, Bool, ...) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace iplug::vst2;
using edmodule::Image;

namespace {

constexpr int kParamFreq = 0;
constexpr int kParamBypass = 8;

using testhost::XvfbServer;

class EditorWindow : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(XvfbServer::Get().Running()) << "Xvfb could not be started";
    mDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(mDisplay, nullptr);
    int eventBase, errorBase, major, minor;
    ASSERT_TRUE(XTestQueryExtension(mDisplay, &eventBase, &errorBase, &major, &minor));

    mPlug = std::make_unique<testhost::VST2Instance>();
    mPlug->Start();
    ERect* rect = nullptr;
    ASSERT_EQ(mPlug->Dispatch(effEditGetRect, 0, 0, &rect), 1);
    mWidth = rect->right - rect->left;
    mHeight = rect->bottom - rect->top;
    // The host's window, at the screen's top-left corner (there is no window manager).
    mParent = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, static_cast<unsigned>(mWidth),
                                  static_cast<unsigned>(mHeight), 0, 0, 0);
    XMapWindow(mDisplay, mParent);
    XSync(mDisplay, False);
    ASSERT_EQ(mPlug->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(mParent))), 1);
    mPath = edmodule::TempPNG("editor_window_test");
  }

  void TearDown() override
  {
    if (mPlug)
      mPlug->Dispatch(effEditClose);
    mPlug.reset();
    if (mDisplay)
    {
      if (mParent)
        XDestroyWindow(mDisplay, mParent);
      XCloseDisplay(mDisplay);
    }
    std::remove(mPath.c_str());
  }

  // What the host's window shows, as opaque pixels the way Cairo holds them (0xFFRRGGBB).
  Image Screenshot()
  {
    Image image;
    XImage* shot = XGetImage(mDisplay, mParent, 0, 0, static_cast<unsigned>(mWidth), static_cast<unsigned>(mHeight),
                             AllPlanes, ZPixmap);
    if (!shot)
      return image;
    image.mWidth = mWidth;
    image.mHeight = mHeight;
    for (int y = 0; y < mHeight; ++y)
      for (int x = 0; x < mWidth; ++x)
        image.mPixels.push_back((static_cast<uint32_t>(XGetPixel(shot, x, y)) & 0x00FFFFFFu) | 0xFF000000u);
    XDestroyImage(shot);
    return image;
  }

  // Idles the editor, as a host does from its user-interface loop, until `done` holds; false
  // if it never does within the bound of tries.
  bool IdleUntil(const std::function<bool()>& done)
  {
    for (int tries = 0; tries < 1000; ++tries)
    {
      mPlug->Dispatch(effEditIdle);
      XSync(mDisplay, False);
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // Idles until the window shows exactly what the offscreen render of the open editor shows
  // (events still queued may change both); returns the differing pixels of the last look.
  int IdleUntilWindowShowsTheRender()
  {
    int differences = -1;
    IdleUntil([&] {
      const Image render = edmodule::RenderEditor(*mPlug, mPath, 1.0f);
      EXPECT_EQ(render.mWidth, mWidth);
      mPlug->Dispatch(effEditIdle);
      XSync(mDisplay, False);
      differences = edmodule::CountDifferences(Screenshot(), render);
      return differences == 0;
    });
    return differences;
  }

  void MovePointer(int x, int y)
  {
    XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), x, y, CurrentTime);
    XFlush(mDisplay);
  }
  void Button(bool press)
  {
    XTestFakeButtonEvent(mDisplay, 1, press ? True : False, CurrentTime);
    XFlush(mDisplay);
  }

  void Type(KeySym keysym)
  {
    const KeyCode code = XKeysymToKeycode(mDisplay, keysym);
    XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
    XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
    XFlush(mDisplay);
  }

  int CountCalls(int32_t opcode, int32_t index)
  {
    int n = 0;
    for (const testhost::HostCall& call : mPlug->Calls())
      n += call.opcode == opcode && call.index == index ? 1 : 0;
    return n;
  }

  Display* mDisplay = nullptr;
  Window mParent = 0;
  int mWidth = 0;
  int mHeight = 0;
  std::unique_ptr<testhost::VST2Instance> mPlug;
  std::string mPath;
};

TEST_F(EditorWindow, IsAChildOfTheHostsWindowAndShowsWhatTheOffscreenRenderShows)
{
  EXPECT_EQ(mWidth, 550);
  EXPECT_EQ(mHeight, 216);
  Window root, parent, *children = nullptr;
  unsigned int nChildren = 0;
  ASSERT_TRUE(XQueryTree(mDisplay, mParent, &root, &parent, &children, &nChildren));
  EXPECT_EQ(nChildren, 1u);
  if (children)
    XFree(children);

  EXPECT_EQ(IdleUntilWindowShowsTheRender(), 0);

  // A render at another scale leaves the window as it is: not even resized and back.
  children = nullptr;
  ASSERT_TRUE(XQueryTree(mDisplay, mParent, &root, &parent, &children, &nChildren));
  ASSERT_EQ(nChildren, 1u);
  const Window editorWindow = children[0];
  XFree(children);
  XSelectInput(mDisplay, editorWindow, StructureNotifyMask);
  XSync(mDisplay, False);
  EXPECT_EQ(edmodule::RenderEditor(*mPlug, mPath, 2.0f).mWidth, 1100);
  XSync(mDisplay, False);
  XEvent event;
  EXPECT_FALSE(XCheckTypedWindowEvent(mDisplay, editorWindow, ConfigureNotify, &event));
  EXPECT_EQ(IdleUntilWindowShowsTheRender(), 0);

  // Closing takes the editor's window out of the host's.
  mPlug->Dispatch(effEditClose);
  XSync(mDisplay, False);
  children = nullptr;
  ASSERT_TRUE(XQueryTree(mDisplay, mParent, &root, &parent, &children, &nChildren));
  EXPECT_EQ(nChildren, 0u);
  if (children)
    XFree(children);
}

TEST_F(EditorWindow, ClickOnASwitchChangesTheParameterTheHostSees)
{
  ASSERT_EQ(IdleUntilWindowShowsTheRender(), 0);
  ASSERT_EQ(mPlug->GetParameter(kParamBypass), 0.0f);
  mPlug->ClearCalls();

  // The middle of the Bypass button.
  MovePointer(402, 172);
  Button(true);
  Button(false);
  EXPECT_TRUE(IdleUntil([&] { return mPlug->GetParameter(kParamBypass) == 1.0f && CountCalls(audioMasterEndEdit, kParamBypass) == 1; }));
  EXPECT_EQ(CountCalls(audioMasterBeginEdit, kParamBypass), 1);
  EXPECT_EQ(CountCalls(audioMasterAutomate, kParamBypass), 1);
  // The window shows the lit button, as the render does.
  EXPECT_EQ(IdleUntilWindowShowsTheRender(), 0);
}

TEST_F(EditorWindow, DragOnAKnobMovesItsParameterGearedAndTheHostFollows)
{
  ASSERT_EQ(IdleUntilWindowShowsTheRender(), 0);
  const float before = mPlug->GetParameter(kParamFreq);
  mPlug->ClearCalls();

  // Up by a quarter of the Freq knob's 80 units: a sixteenth of its range.
  MovePointer(43, 66);
  Button(true);
  MovePointer(43, 56);
  MovePointer(43, 46);
  Button(false);
  EXPECT_TRUE(IdleUntil([&] { return CountCalls(audioMasterEndEdit, kParamFreq) == 1; }));
  EXPECT_NEAR(mPlug->GetParameter(kParamFreq), before + 0.0625f, 1e-6f);
  EXPECT_EQ(CountCalls(audioMasterBeginEdit, kParamFreq), 1);
  EXPECT_GE(CountCalls(audioMasterAutomate, kParamFreq), 1);
  EXPECT_EQ(IdleUntilWindowShowsTheRender(), 0);
}

TEST_F(EditorWindow, DoubleClickOnAKnobOpensTheValueEntryThatTakesTypedKeys)
{
  ASSERT_EQ(IdleUntilWindowShowsTheRender(), 0);
  MovePointer(43, 66);
  for (int click = 0; click < 2; ++click)
  {
    Button(true);
    Button(false);
  }
  // The window shows the open value entry, as the render of the open editor does.
  ASSERT_EQ(IdleUntilWindowShowsTheRender(), 0);
  for (KeySym key : {XK_3, XK_2, XK_0, XK_0, XK_Return})
    Type(key);
  EXPECT_TRUE(IdleUntil([&] { return CountCalls(audioMasterAutomate, kParamFreq) == 1; }));
  EXPECT_NEAR(mPlug->GetParameter(kParamFreq), (3200.0f - 2000.0f) / 6000.0f, 1e-6f);
  EXPECT_EQ(IdleUntilWindowShowsTheRender(), 0);
}

// After a typed value the keyboard belongs to the host again: the focus goes back to the window
// that had it (to the host's window when that one is gone), and keys typed with the pointer over
// the editor reach the host's window, as its shortcuts need.
TEST_F(EditorWindow, ValueEntryHandsTheKeyboardFocusBackWhenItCloses)
{
  ASSERT_EQ(IdleUntilWindowShowsTheRender(), 0);
  Window root, parent, *children = nullptr;
  unsigned int nChildren = 0;
  ASSERT_TRUE(XQueryTree(mDisplay, mParent, &root, &parent, &children, &nChildren));
  ASSERT_EQ(nChildren, 1u);
  const Window editorWindow = children[0];
  XFree(children);
  auto focus = [&] {
    Window window = 0;
    int revertTo = 0;
    XGetInputFocus(mDisplay, &window, &revertTo);
    return window;
  };
  auto focusOn = [&](Window window) {
    XSetInputFocus(mDisplay, window, RevertToParent, CurrentTime);
    XSync(mDisplay, False);
    ASSERT_EQ(focus(), window);
  };
  // A double-click on the Freq knob; the entry takes the focus.
  auto openEntry = [&] {
    MovePointer(43, 66);
    for (int click = 0; click < 2; ++click)
    {
      Button(true);
      Button(false);
    }
    return IdleUntil([&] { return focus() == editorWindow; });
  };
  // The host's window has the focus and listens for its keys.
  XSelectInput(mDisplay, mParent, KeyPressMask);
  focusOn(mParent);

  // Enter sets the value and gives the focus back; a key typed over the editor then reaches the
  // host's window.
  ASSERT_TRUE(openEntry());
  for (KeySym key : {XK_3, XK_2, XK_0, XK_0, XK_Return})
    Type(key);
  ASSERT_TRUE(IdleUntil([&] { return CountCalls(audioMasterAutomate, kParamFreq) == 1; }));
  EXPECT_TRUE(IdleUntil([&] { return focus() == mParent; }));
  XEvent event;
  while (XCheckTypedWindowEvent(mDisplay, mParent, KeyPress, &event))
  {
  }
  Type(XK_space);
  EXPECT_TRUE(IdleUntil([&] { return XCheckTypedWindowEvent(mDisplay, mParent, KeyPress, &event) == True; }));

  // Escape closes the entry and gives the focus back.
  ASSERT_TRUE(openEntry());
  Type(XK_Escape);
  EXPECT_TRUE(IdleUntil([&] { return focus() == mParent; }));

  // The window that had the focus is gone when the entry closes: the host's window takes it.
  const Window other = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 600, 0, 50, 50, 0, 0, 0);
  XMapWindow(mDisplay, other);
  XSync(mDisplay, False);
  focusOn(other);
  ASSERT_TRUE(openEntry());
  XDestroyWindow(mDisplay, other);
  XSync(mDisplay, False);
  Type(XK_Escape);
  EXPECT_TRUE(IdleUntil([&] { return focus() == mParent; }));

  // Closing the editor while the entry is open gives the focus back too.
  ASSERT_TRUE(openEntry());
  mPlug->Dispatch(effEditClose);
  XSync(mDisplay, False);
  EXPECT_EQ(focus(), mParent);
}

TEST_F(EditorWindow, CornerResizerAsksTheHostForALargerWindow)
{
  ASSERT_EQ(IdleUntilWindowShowsTheRender(), 0);
  mPlug->ClearCalls();
  MovePointer(545, 210);
  Button(true);
  MovePointer(654, 252);
  auto sizeRequested = [&] {
    for (const testhost::HostCall& call : mPlug->Calls())
      if (call.opcode == audioMasterSizeWindow && call.index == 660 && call.value == 259)
        return true;
    return false;
  };
  EXPECT_TRUE(IdleUntil(sizeRequested));
  Button(false);
  IdleUntil([] { return true; });
  ERect* rect = nullptr;
  ASSERT_EQ(mPlug->Dispatch(effEditGetRect, 0, 0, &rect), 1);
  EXPECT_EQ(rect->right, 660);
  EXPECT_EQ(rect->bottom, 259);
  // No parameter moved.
  EXPECT_EQ(CountCalls(audioMasterAutomate, kParamFreq), 0);
}

} // namespace

// A host that hands over a window that does not exist (any more) gets a refusal, not the end of
// its process, and the editor still opens in a real window afterwards.
TEST_F(EditorWindow, AParentThatIsNoWindowIsRefused)
{
  mPlug->Dispatch(effEditClose);
  const Window gone = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(mDisplay, gone);
  XSync(mDisplay, False);
  EXPECT_EQ(mPlug->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(gone))), 0);
  EXPECT_EQ(mPlug->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(mParent))), 1);
  EXPECT_EQ(IdleUntilWindowShowsTheRender(), 0);
}

namespace {

// Writes a screenshot as PNG into the folder named by HUSHKITE_SCREENSHOT_DIR, when it is set:
// the pictures of the editor in docs/ are made this way.
void KeepScreenshot(const Image& image, const std::string& name)
{
  const char* folder = std::getenv("HUSHKITE_SCREENSHOT_DIR");
  if (!folder || image.mPixels.empty())
    return;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.mWidth, image.mHeight);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.mHeight; ++y)
    for (int x = 0; x < image.mWidth; ++x)
      reinterpret_cast<uint32_t*>(data + y * stride)[x] = image.At(x, y);
  cairo_surface_mark_dirty(surface);
  cairo_surface_write_to_png(surface, (std::string(folder) + "/" + name).c_str());
  cairo_surface_destroy(surface);
}

} // namespace

// Audio with loud sibilance lights the threshold light and moves the meter in the window,
// through the idle timer that the host's editor-idle calls drive.
TEST_F(EditorWindow, MetersFollowTheAudioInTheWindow)
{
  ASSERT_EQ(IdleUntilWindowShowsTheRender(), 0);
  const Image resting = Screenshot();
  KeepScreenshot(resting, "editor-window.png");

  mPlug->SetParameterText(2, "-30");
  const int frames = 4096;
  std::vector<std::vector<double>> in(4, std::vector<double>(frames)), out(2, std::vector<double>(frames));
  uint32_t noise = 1;
  for (int i = 0; i < frames; ++i)
  {
    noise = noise * 1664525u + 1013904223u;
    const double hiss = (static_cast<double>(noise >> 8) / 8388608.0 - 1.0) * 0.6;
    const double tone = 0.3 * std::sin(6.283185307179586 * 200.0 * i / 48000.0);
    for (int c = 0; c < 4; ++c)
      in[c][i] = tone + (i % 2 ? hiss : -hiss);
  }
  double* ins[4] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
  double* outs[2] = {out[0].data(), out[1].data()};
  mPlug->ProcessDouble(ins, outs, frames);

  // The threshold light (design rectangle 308, 21, 323, 38) changes once a tick has passed.
  ASSERT_TRUE(IdleUntil([&] {
    const Image now = Screenshot();
    return !now.mPixels.empty() && now.At(315, 29) != resting.At(315, 29);
  }));
  EXPECT_EQ(IdleUntilWindowShowsTheRender(), 0);
  const Image reducing = Screenshot();
  // The meter (468, 24, 528, 204) lights up.
  int meterChanges = 0;
  for (int y = 24; y < 204; ++y)
    for (int x = 468; x < 528; ++x)
      meterChanges += reducing.At(x, y) != resting.At(x, y) ? 1 : 0;
  EXPECT_GT(meterChanges, 500);
  KeepScreenshot(reducing, "editor-window-reducing.png");
}
