#pragma once
// The editor's drawing and event object: it holds the controls in attach order, routes the
// mouse and the keyboard to them, redraws what is dirty at its frame rate, and draws with
// Cairo (text with FreeType) into a back buffer, a window (IGraphicsLinux) or an offscreen
// image.
//
// Units and scales: controls are placed in the editor's design units. The draw scale is the
// user's zoom (the corner resizer changes it, within the scale constraints); the screen scale
// is the pixels per point of the screen or of an offscreen image. A unit is drawn as
// draw scale x screen scale pixels.
//
// Threads: a graphics object belongs to the user-interface thread. It is created, driven
// (events, editor idle, frame loop, offscreen rendering) and destroyed there only; none of its
// methods may be called from the audio thread, and none of them blocks.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "iplug/igraphics/IBitmap.h"
#include "iplug/igraphics/IControl.h"
#include "iplug/igraphics/IGraphicsResources.h"
#include "iplug/igraphics/IGraphicsStructs.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace iplug {
namespace igraphics {

class IGEditorDelegate;
class ICornerResizerControl;
class ITextEntryControl;

// Pixels of a rendered editor: Cairo's premultiplied ARGB, one 32-bit word per pixel, rows
// top to bottom.
struct IGraphicsImage
{
  int mWidth = 0;
  int mHeight = 0;
  std::vector<uint32_t> mPixels;

  uint32_t At(int x, int y) const { return mPixels[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)]; }
};

class IGraphics
{
public:
  using Clock = std::chrono::steady_clock;

  // User-interface thread. width and height in units, fps the frame rate of the frame loop,
  // scale the draw scale.
  IGraphics(IGEditorDelegate& delegate, int width, int height, int fps = 60, float scale = 1.0f);
  virtual ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  IGEditorDelegate& GetDelegate() const { return mDelegate; }

  // Size and scale.
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }
  float GetDrawScale() const { return mDrawScale; }
  float GetScreenScale() const { return mScreenScale; }
  float GetTotalScale() const { return mDrawScale * mScreenScale; }
  // The editor's size in screen points (units times the draw scale), rounded.
  int WindowWidth() const;
  int WindowHeight() const;
  IRECT GetBounds() const { return IRECT(0.0f, 0.0f, static_cast<float>(mWidth), static_cast<float>(mHeight)); }
  // Sets the size in units and the draw scale, the scale held within the scale constraints.
  // While the window is open the window follows and the delegate is told the new size.
  void Resize(int width, int height, float scale);
  void SetScaleConstraints(float lo, float hi);
  float GetMinScale() const { return mMinScale; }
  float GetMaxScale() const { return mMaxScale; }
  // Sets the screen scale; bitmap controls fetch their images again for it.
  void SetScreenScale(float scale);
  // The screen scale rounded up to a whole number: the image variant that suits the screen.
  int GetRoundedScreenScale() const;

  // Resources. The module's table of embedded images and fonts.
  void SetModuleResources(const IResourceTable* resources) { mResources = resources; }
  const IResourceTable* GetModuleResources() const { return mResources; }
  // Loads an image with nStates frames. targetScale 0 picks the variant for the screen: the
  // file name with "@<scale>x" before the extension ("%s@%dx%s"), scale 1 being the plain
  // name. The target scale is tried first, then the larger scales, then the smaller ones.
  // Returns an invalid bitmap when no variant exists.
  IBitmap LoadBitmap(const char* name, int nStates = 1, bool framesAreHorizontal = false, int targetScale = 0);
  // The same image, frames and frame direction, loaded for the current screen scale.
  IBitmap GetScaledBitmap(const IBitmap& bitmap);
  // Loads a TrueType font from the resources under the name fontID, with the vertical metrics
  // that turn a text size into its em size. False if not found.
  bool LoadFont(const char* fontID, const char* fileNameOrResID);
  // The font that texts naming no font use (set by the build); "" when none is configured.
  static const char* GetDefaultFontName();

  // Controls. The graphics object owns every control attached to it.
  // The background: a one-frame bitmap at the origin beneath every other control.
  IControl* AttachBackground(const char* fileName);
  IControl* AttachControl(IControl* control, int ctrlTag = kNoTag, const char* group = "");
  // The corner resizer, kept apart from the other controls in the bottom-right corner and drawn
  // over them. Only scaling is offered: dragging it changes the draw scale.
  void AttachCornerResizer(EUIResizerMode mode, bool layoutOnResize, const IColor& color,
                           const IColor& mouseOverColor, const IColor& dragColor, float size);
  ICornerResizerControl* GetCornerResizer() const { return mCornerResizer.get(); }
  bool GetLayoutOnResize() const { return mLayoutOnResize; }
  int NControls() const { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int idx) const;
  IControl* GetControlWithTag(int ctrlTag) const;
  // Every control bound to the parameter, in attach order.
  void ForControlWithParam(int paramIdx, const std::function<void(IControl& control)>& func);
  // Disables or enables every control bound to paramIdx and flags each for redraw.
  void DisableControl(int paramIdx, bool disable);
  void EnableMouseOver(bool enable) { mMouseOverEnabled = enable; }
  bool MouseOverEnabled() const { return mMouseOverEnabled; }
  // Flags everything drawn in an area (in units) for redraw.
  void SetDirtyArea(const IRECT& area);
  void SetAllControlsDirty();

  // Drawing, in units, for the controls' Draw (user-interface thread, inside a frame).
  // Draws frame (1..frames) of a bitmap at its own size, its top-left at the rectangle's
  // top-left, clipped to the rectangle.
  void DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame, const IBlend* blend = nullptr);
  // Text sizes are line heights: a style of size s draws its font so that the distance from
  // the font's ascender to its descender is s units (an em of s x unitsPerEm / (ascender -
  // descender)), the measure the layout's texts were sized for.
  // Draws a line of text placed in the rectangle by the style's alignments.
  void DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend = nullptr);
  // The rectangle that DrawText would give the text in `bounds` (advance width, from the
  // font's ascender line to its descender line, so text.mSize high). Returns its width.
  float MeasureText(const IText& text, const char* str, IRECT& bounds);
  void FillRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr);
  void DrawRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr, float thickness = 1.0f);
  void FillRoundRect(const IColor& color, const IRECT& bounds, float radius, const IBlend* blend = nullptr);
  void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                    const IBlend* blend = nullptr);
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend = nullptr,
                float thickness = 1.0f);

  // Frame loop. When a frame period (1 / fps) has passed since the last frame, draws what is
  // dirty into the back buffer and shows it. Returns true when it drew.
  bool OnFrameTick(Clock::time_point now);
  // Whether anything waits to be drawn, and where (in units): for a dirty control, its
  // rectangle and everything its last and its next drawing cover.
  bool IsDirty() const;
  std::vector<IRECT> GetDirtyRects();
  // True while a control's Draw runs only to find what it would cover: nothing is drawn.
  bool IsMeasuring() const { return mMeasureOnly; }
  // Number of frames that drew something since the window opened.
  int GetFramesDrawn() const { return mFramesDrawn; }

  // Offscreen rendering: the whole editor at the current draw scale and the given screen
  // scale. Leaves the frame loop's state as it was.
  IGraphicsImage RenderOffscreen(float screenScale);
  bool WritePNG(const char* path, float screenScale);

  // Events from the window (or from tests), in units; user-interface thread.
  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  // The pointer moved with no button held. Ignored unless mouse-over tracking is on.
  void OnMouseOver(float x, float y, const IMouseMod& mod);
  // The pointer left the editor.
  void OnMouseOut();
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  // A key typed while the editor has the focus; true if the editor used it.
  bool OnKeyDown(float x, float y, const IKeyPress& key);
  IControl* GetCapturedControl() const { return mMouseCapture; }
  IControl* GetMouseOverControl() const { return mMouseOver; }

  // The value entry: a text field inside the editor, over a control. Enter sets the value,
  // Escape or a click elsewhere closes it unchanged.
  void CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str, int valIdx);
  ITextEntryControl* GetTextEntry() const { return mTextEntry.get(); }
  // Called by the value entry: the text was confirmed (Enter), or the entry is to close.
  void SetControlValueAfterTextEdit(const char* str);
  void DismissTextEntry();

  // The window. The base class opens no window of its own (an editor without window, drawn
  // offscreen); IGraphicsLinux opens an X11 child window in the host's parent window.
  // Opening runs the delegate's layout and then its OnUIOpen.
  virtual bool OpenWindow(void* parent);
  virtual void CloseWindow();
  virtual void* GetWindow() const { return nullptr; }
  bool WindowIsOpen() const { return mWindowOpen; }
  // User-interface thread, from the host's editor-idle call: reads the window's events and
  // runs the frame loop.
  virtual void OnEditorIdle();

protected:
  // The window follows a new size (pixels); the back buffer has been made anew.
  virtual void PlatformResize(int /*pixelWidth*/, int /*pixelHeight*/) {}
  // Shows the back buffer's pixel rectangles in the window.
  virtual void PlatformPresent(const std::vector<IRECT>& /*pixelRects*/) {}
  // A text entry opened: the window takes the keyboard focus.
  virtual void PlatformTextEntryOpened() {}
  // The text entry closed (confirmed, cancelled, or with the window): the keyboard focus goes
  // back to where it was, so that the host's keys work again.
  virtual void PlatformTextEntryClosed() {}
  cairo_surface_t* GetBackBuffer() const { return mBackBuffer; }
  int PixelWidth(float screenScale) const;
  int PixelHeight(float screenScale) const;

private:
  // A loaded font: its Cairo face and, for a line one unit high (ascender to descender of the
  // font's horizontal header), its em size unitsPerEm / (ascender - descender) and the part
  // of it above the baseline, ascender / (ascender - descender).
  struct LoadedFont
  {
    cairo_font_face_t* mFace = nullptr;
    double mEmPerLineHeight = 1.0;
    double mAscentPerLineHeight = 0.75;
  };
  struct GestureScope;
  IControl* GetMouseControl(float x, float y) const;
  void BeginGesture(IControl& control);
  void EndGesture(IControl& control);
  void RemakeBackBuffer();
  // Sets the screen scale and lets the controls fetch their images for it; the window and the
  // back buffer are left as they are.
  void RescaleControls(float screenScale);
  // Draws every control that meets the region (units) into the context, which is set up to
  // draw in units.
  void DrawRegion(cairo_t* context, const IRECT& region, float totalScale);
  const LoadedFont* FindFont(const std::string& name) const;
  // Sets the font and the em size for a text of the style's size on the context.
  void SetTextFont(cairo_t* context, const LoadedFont& font, const IText& text) const;
  // What a control's Draw would cover, found by running it without drawing.
  IRECT MeasureDrawing(IControl& control);
  // Adds the bounds of a drawing call; true when the call is only to be measured.
  bool Measured(const IRECT& bounds);
  const IResource* FindResource(const std::string& name, const char* type) const;

  IGEditorDelegate& mDelegate;
  int mWidth;
  int mHeight;
  int mFPS;
  float mDrawScale;
  float mScreenScale = 1.0f;
  float mMinScale = 0.25f;
  float mMaxScale = 4.0f;
  const IResourceTable* mResources = nullptr;
  std::map<std::string, std::shared_ptr<APIBitmap>> mBitmapCache;
  std::map<std::string, LoadedFont> mFonts;

  std::vector<std::unique_ptr<IControl>> mControls;
  std::unique_ptr<ICornerResizerControl> mCornerResizer;
  std::unique_ptr<ITextEntryControl> mTextEntry;
  IControl* mTextEntryOwner = nullptr;
  int mTextEntryValIdx = 0;
  bool mLayoutOnResize = false;
  bool mMouseOverEnabled = false;
  IControl* mMouseCapture = nullptr;
  IControl* mMouseOver = nullptr;
  std::vector<IRECT> mDirtyAreas;

  bool mWindowOpen = false;
  cairo_surface_t* mBackBuffer = nullptr;
  // The context that drawing calls draw into, set for the length of a frame or a render.
  cairo_t* mContext = nullptr;
  // While a control draws (or is measured): the union of what its calls cover.
  IRECT* mDrawnBounds = nullptr;
  bool mMeasureOnly = false;
  Clock::time_point mLastFrame{};
  int mFramesDrawn = 0;
};

// The graphics object of this platform, for the delegate's graphics factory: on Linux an
// IGraphicsLinux, drawn with Cairo in an X11 child window.
IGraphics* MakeGraphics(IGEditorDelegate& delegate, int width, int height, int fps = 60, float scale = 1.0f);

} // namespace igraphics
} // namespace iplug
