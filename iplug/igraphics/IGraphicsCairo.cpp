// IGraphics on Cairo: images and fonts from the module's resources, the drawing primitives
// the controls use, region drawing and offscreen rendering.

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "iplug/igraphics/ICornerResizerControl.h"
#include "iplug/igraphics/IGraphics.h"
#include "iplug/igraphics/ITextEntryControl.h"

#ifndef IGRAPHICS_DEFAULT_FONT
// When the build defines no name, a text that names no font looks this value up in FindFont and,
// finding no match, is drawn with the loaded font whose ID sorts first.
#define IGRAPHICS_DEFAULT_FONT ""
#endif

namespace iplug {
namespace igraphics {

namespace {

// Images come in variants up to this scale ("@4x").
constexpr int kMaxImageScale = 4;

// Each byte goes through unsigned char before toupper, because a negative char value would be
// undefined behaviour there. Resource lookups and bitmap cache keys use this form, so "knob.png"
// and "KNOB.PNG" share one cache entry.
std::string ToUpper(std::string text)
{
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A read cursor over an embedded PNG for Cairo's stream reader: mPos of the mSize bytes have
// already been handed out.
struct PNGReader
{
  const unsigned char* mData;
  size_t mSize;
  size_t mPos;
};

// Cairo's read callback must deliver exactly length bytes or fail. The check subtracts mPos from
// mSize instead of adding length to mPos, so it cannot overflow. For example, size 100, position
// 96 and length 8 leave 4 < 8, so it reports a read error and LoadBitmap tries the next variant.
cairo_status_t ReadPNGBytes(void* closure, unsigned char* data, unsigned int length)
{
  auto* reader = static_cast<PNGReader*>(closure);
  if (reader->mSize - reader->mPos < length)
    return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->mData + reader->mPos, length);
  reader->mPos += length;
  return CAIRO_STATUS_SUCCESS;
}

// One FreeType library for the process, made on first use and kept: Cairo may release a font
// face after the graphics object that loaded it is gone.
FT_Library SharedFreeTypeLibrary()
{
  // A function-local static is initialised only once. If FreeType fails to start, the library
  // stays null for the rest of the process and every LoadFont returns false, with no retry.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
      lib = nullptr;
    return lib;
  }();
  return library;
}

// Only this key's address is used: it tags the FreeType face stored as user data on a Cairo font
// face.
cairo_user_data_key_t sFreeTypeFaceKey;

// Cairo calls this when it frees the font face, so the FreeType face lives exactly as long as
// Cairo's face does.
void DoneFreeTypeFace(void* face)
{
  FT_Done_Face(static_cast<FT_Face>(face));
}

// The vertical metrics of a line one unit high. Its ascender and descender are those of the
// font's horizontal header ('hhea'), the pair that sets a text's pixel height in stb_truetype
// and so in the NanoVG toolkit the layout was drawn for (for Poppins the typographic metrics
// of the OS/2 table are the same); a font without a usable header falls back to FreeType's own
// choice (typographic or Windows metrics).
void LineMetrics(FT_Face face, double& emPerLineHeight, double& ascentPerLineHeight)
{
  // FreeType's own values are kept unless the hhea pair spans a positive height. The descender is
  // negative, so ascender - descender is the full line. For example, ascender 1050, descender -350
  // and 1000 units per em give a line of 1400, an em per line height of 0.714 and an ascent of
  // 0.75.
  double ascender = face->ascender;
  double descender = face->descender;
  if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA)))
  {
    if (hhea->Ascender - hhea->Descender > 0)
    {
      ascender = hhea->Ascender;
      descender = hhea->Descender;
    }
  }
  const double lineHeight = ascender - descender;
  // Written as !(lineHeight > 0.0) so that NaN is rejected as well as zero and negatives.
  if (face->units_per_EM == 0 || !(lineHeight > 0.0))
    return; // no metrics to go by: the caller's defaults stay
  emPerLineHeight = face->units_per_EM / lineHeight;
  ascentPerLineHeight = ascender / lineHeight;
}

void SetSourceColor(cairo_t* context, const IColor& color, const IBlend* blend)
{
  // The blend's weight scales only the alpha. A null blend draws the colour's own alpha unchanged.
  const double weight = blend ? static_cast<double>(blend->mWeight) : 1.0;
  cairo_set_source_rgba(context, color.R / 255.0, color.G / 255.0, color.B / 255.0, color.A / 255.0 * weight);
}

// Text is laid out without hinting, so that it sits at the same place at every scale.
void SetTextOptions(cairo_t* context)
{
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(context, options);
  cairo_font_options_destroy(options);
}

} // namespace

// A linear scan, case-insensitive on both name and type; the first match wins, and a null argument
// finds nothing.
const IResource* IResourceTable::Find(const char* name, const char* type) const
{
  if (!name || !type)
    return nullptr;
  for (int i = 0; i < mCount; ++i)
  {
    const IResource& resource = mResources[i];
    if (strcasecmp(resource.mName, name) == 0 && strcasecmp(resource.mType, type) == 0)
      return &resource;
  }
  return nullptr;
}

// The pixel size is read from the surface. A non-positive scale becomes 1, so DrawBitmap's 1 /
// scale stays finite.
APIBitmap::APIBitmap(cairo_surface_t* surface, int scale)
  : mSurface(surface), mPixelWidth(cairo_image_surface_get_width(surface)),
    mPixelHeight(cairo_image_surface_get_height(surface)), mScale(scale > 0 ? scale : 1)
{
}

// The bitmap owns its surface; the cache and every IBitmap share it through shared_ptr, so it is
// freed with its last holder.
APIBitmap::~APIBitmap()
{
  cairo_surface_destroy(mSurface);
}

const char* IGraphics::GetDefaultFontName()
{
  return IGRAPHICS_DEFAULT_FONT;
}

const IResource* IGraphics::FindResource(const std::string& name, const char* type) const
{
  // Names are upper-cased before the lookup; with no resource table nothing is found.
  return mResources ? mResources->Find(ToUpper(name).c_str(), type) : nullptr;
}

IBitmap IGraphics::LoadBitmap(const char* name, int nStates, bool framesAreHorizontal, int targetScale)
{
  if (!name || !*name)
    return IBitmap();
  const std::string fileName = name;
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string base = hasExtension ? fileName.substr(0, dot) : fileName;
  const std::string extension = hasExtension ? fileName.substr(dot) : "";

  // For example, screen scale 1.5 rounds to 2, giving the order 2, 3, 4, 1. A targetScale of 7
  // clamps to 4, giving 4, 3, 2, 1.
  const int target = std::clamp(targetScale > 0 ? targetScale : GetRoundedScreenScale(), 1, kMaxImageScale);
  std::vector<int> order{target};
  for (int s = target + 1; s <= kMaxImageScale; ++s)
    order.push_back(s);
  for (int s = target - 1; s >= 1; --s)
    order.push_back(s);

  for (int scale : order)
  {
    std::string variant = fileName;
    if (scale > 1)
    {
      // snprintf truncates a variant name longer than 511 characters rather than overflowing.
      char buffer[512];
      std::snprintf(buffer, sizeof(buffer), "%s@%dx%s", base.c_str(), scale, extension.c_str());
      variant = buffer;
    }
    // The cache is keyed by the variant actually loaded, but each IBitmap carries the requested
    // name. That is what lets GetScaledBitmap look up a different variant later.
    const std::string key = ToUpper(variant);
    auto cached = mBitmapCache.find(key);
    if (cached != mBitmapCache.end())
      return IBitmap(cached->second, nStates, framesAreHorizontal, fileName);

    const IResource* resource = FindResource(variant, "PNG");
    if (!resource)
      continue;
    PNGReader reader{resource->mData, resource->mSize, 0};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPNGBytes, &reader);
    // A failed decode still returns a surface in an error state. It is destroyed, and the next
    // scale in the order is tried.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
      cairo_surface_destroy(surface);
      continue;
    }
    // The variant's scale is stored so that DrawBitmap shrinks by it: a 200-pixel-wide @2x image
    // draws 100 units wide.
    auto bitmap = std::make_shared<APIBitmap>(surface, scale);
    mBitmapCache[key] = bitmap;
    return IBitmap(bitmap, nStates, framesAreHorizontal, fileName);
  }
  return IBitmap();
}

IBitmap IGraphics::GetScaledBitmap(const IBitmap& bitmap)
{
  if (!bitmap.IsValid())
    return bitmap;
  // The image is reloaded by its stored name with the same frames and direction. If no variant
  // exists now, the old bitmap is kept so the control still draws.
  IBitmap scaled = LoadBitmap(bitmap.GetName().c_str(), bitmap.N(), bitmap.GetFramesAreHorizontal(), 0);
  return scaled.IsValid() ? scaled : bitmap;
}

bool IGraphics::LoadFont(const char* fontID, const char* fileNameOrResID)
{
  if (!fontID || !fileNameOrResID)
    return false;
  // An ID that is already loaded returns true without touching the file, so a second file under
  // the same ID is ignored.
  if (mFonts.count(fontID))
    return true;
  const IResource* resource = FindResource(fileNameOrResID, "TTF");
  FT_Library library = SharedFreeTypeLibrary();
  if (!resource || !library)
    return false;
  FT_Face face = nullptr;
  // FreeType reads the face from the resource's memory rather than copying it, so the embedded
  // data must outlive the face.
  if (FT_New_Memory_Face(library, resource->mData, static_cast<FT_Long>(resource->mSize), 0, &face) != 0)
    return false;
  LoadedFont font;
  LineMetrics(face, font.mEmPerLineHeight, font.mAscentPerLineHeight);
  cairo_font_face_t* fontFace = cairo_ft_font_face_create_for_ft_face(face, 0);
  // If the destroy callback cannot be attached, Cairo would never release the FreeType face. Both
  // are therefore freed here.
  if (cairo_font_face_set_user_data(fontFace, &sFreeTypeFaceKey, face, DoneFreeTypeFace) != CAIRO_STATUS_SUCCESS)
  {
    cairo_font_face_destroy(fontFace);
    FT_Done_Face(face);
    return false;
  }
  font.mFace = fontFace;
  mFonts[fontID] = font;
  return true;
}

const IGraphics::LoadedFont* IGraphics::FindFont(const std::string& name) const
{
  // An empty style font means the default font name. If that name is not loaded either, the
  // fallback is the map's first entry, which is the alphabetically first ID, not the first font
  // loaded.
  const std::string wanted = name.empty() ? std::string(GetDefaultFontName()) : name;
  auto found = mFonts.find(wanted);
  if (found != mFonts.end())
    return &found->second;
  // A style naming a font that was never loaded is drawn with a font that was.
  return mFonts.empty() ? nullptr : &mFonts.begin()->second;
}

void IGraphics::SetTextFont(cairo_t* context, const LoadedFont& font, const IText& text) const
{
  cairo_set_font_face(context, font.mFace);
  // The em size comes from the line height. For example, size 14 with 0.714 em per line height
  // sets a 10-unit em, and the context's scale turns units into pixels.
  cairo_set_font_size(context, static_cast<double>(text.mSize) * font.mEmPerLineHeight);
  SetTextOptions(context);
}

// Every drawing primitive calls this first. While a control's drawing is tracked, it widens the
// union. It returns true in measure mode, so the primitive stops before touching any context.
bool IGraphics::Measured(const IRECT& bounds)
{
  if (mDrawnBounds)
    *mDrawnBounds = mDrawnBounds->Union(bounds);
  return mMeasureOnly;
}

// A hidden control covers nothing, and its Draw is not run.
IRECT IGraphics::MeasureDrawing(IControl& control)
{
  if (control.IsHidden())
    return IRECT();
  IRECT bounds;
  // The previous tracking pointer and flag are saved and restored, so measuring inside a frame's
  // DrawRegion leaves that frame's tracking intact.
  IRECT* previousBounds = mDrawnBounds;
  const bool previousMeasureOnly = mMeasureOnly;
  mDrawnBounds = &bounds;
  mMeasureOnly = true;
  control.Draw(*this);
  mDrawnBounds = previousBounds;
  mMeasureOnly = previousMeasureOnly;
  return bounds;
}

void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame, const IBlend* blend)
{
  // Measured comes before the context check, so measuring works outside a frame, where mContext is
  // null.
  if (!bitmap.IsValid() || Measured(bounds) || !mContext)
    return;
  const int nFrames = bitmap.N();
  // Out-of-range frames are clamped to the first or last frame.
  frame = std::clamp(frame, 1, nFrames);
  const float srcX = bitmap.GetFramesAreHorizontal() ? static_cast<float>((frame - 1) * bitmap.FW()) : 0.0f;
  const float srcY = bitmap.GetFramesAreHorizontal() ? 0.0f : static_cast<float>((frame - 1) * bitmap.FH());
  const double imageScale = bitmap.GetScale();

  cairo_save(mContext);
  cairo_rectangle(mContext, bounds.L, bounds.T, bounds.W(), bounds.H());
  cairo_clip(mContext);
  // The translation is applied before the 1 / imageScale scale, so the frame offset is in units
  // while the surface's pixels shrink by the image's scale. The clip keeps neighbouring frames
  // out.
  cairo_translate(mContext, bounds.L - srcX, bounds.T - srcY);
  cairo_scale(mContext, 1.0 / imageScale, 1.0 / imageScale);
  cairo_set_source_surface(mContext, bitmap.GetAPIBitmap()->GetSurface(), 0.0, 0.0);
  // Good filtering matters when the image's scale differs from the total scale and Cairo must
  // resample.
  cairo_pattern_set_filter(cairo_get_source(mContext), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(mContext, blend ? static_cast<double>(blend->mWeight) : 1.0);
  cairo_restore(mContext);
}

float IGraphics::MeasureText(const IText& text, const char* str, IRECT& bounds)
{
  const LoadedFont* font = FindFont(text.mFont);
  if (!font || !str)
  {
    // With no font or no string, the rectangle collapses to an empty one at its top-left corner
    // and the width is 0.
    bounds = IRECT(bounds.L, bounds.T, bounds.L, bounds.T);
    return 0.0f;
  }
  // Outside a frame, text is measured in a scratch context.
  cairo_surface_t* scratch = nullptr;
  // Inside a frame, the frame's own context is used. The save and restore keep the font settings
  // from leaking into later drawing.
  cairo_t* context = mContext;
  if (!context)
  {
    scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    context = cairo_create(scratch);
  }
  cairo_save(context);
  SetTextFont(context, *font, text);
  cairo_text_extents_t extents;
  cairo_text_extents(context, str, &extents);
  cairo_restore(context);
  if (scratch)
  {
    cairo_destroy(context);
    cairo_surface_destroy(scratch);
  }

  // The line's box: the style's size from the ascender line down to the descender line.
  const float width = static_cast<float>(extents.x_advance);
  // For example, size 14 with an ascent ratio of 0.75 gives an ascent of 10.5 and a descent of
  // 3.5. Middle alignment puts the baseline 3.5 below the centre, so the box spans 7 units either
  // side of it.
  const float ascent = static_cast<float>(text.mSize * font->mAscentPerLineHeight);
  const float descent = text.mSize - ascent;
  float x = bounds.L;
  if (text.mAlign == EAlign::Center)
    x = bounds.MW() - 0.5f * width;
  else if (text.mAlign == EAlign::Far)
    x = bounds.R - width;
  float baseline = bounds.T + ascent;
  if (text.mVAlign == EVAlign::Middle)
    baseline = bounds.MH() + 0.5f * (ascent - descent);
  else if (text.mVAlign == EVAlign::Bottom)
    baseline = bounds.B - descent;
  bounds = IRECT(x, baseline - ascent, x + width, baseline + descent);
  return width;
}

void IGraphics::DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend)
{
  // An empty string neither draws nor records any coverage.
  if (!str || !*str)
    return;
  const LoadedFont* font = FindFont(text.mFont);
  if (!font)
    return;
  IRECT placed = bounds;
  MeasureText(text, str, placed);
  // Glyphs may overhang their advance a little; a rotated line may reach anywhere around its
  // rectangle's centre.
  IRECT covered = placed.GetPadded(0.1f * text.mSize);
  if (text.mAngle != 0.0f)
  {
    // Half the diagonal of the larger extents bounds any rotation of the line about the centre, so
    // the covered area is a square around the centre.
    const float reach = 0.5f * std::hypot(std::max(covered.W(), bounds.W()), std::max(covered.H(), bounds.H()));
    covered = IRECT(bounds.MW() - reach, bounds.MH() - reach, bounds.MW() + reach, bounds.MH() + reach);
  }
  // The covered area is computed before Measured, so measurement records the padded or rotated
  // area rather than the bare text box.
  if (Measured(covered) || !mContext)
    return;

  cairo_save(mContext);
  SetTextFont(mContext, *font, text);
  if (text.mAngle != 0.0f)
  {
    // The line is placed unrotated and then turned about the centre of bounds; the angle is
    // converted from degrees to radians.
    cairo_translate(mContext, bounds.MW(), bounds.MH());
    cairo_rotate(mContext, static_cast<double>(text.mAngle) * M_PI / 180.0);
    cairo_translate(mContext, -bounds.MW(), -bounds.MH());
  }
  SetSourceColor(mContext, text.mFGColor, blend);
  // The baseline is the placed box's top plus the ascent, the same baseline MeasureText computed.
  cairo_move_to(mContext, placed.L, placed.T + text.mSize * font->mAscentPerLineHeight);
  cairo_show_text(mContext, str);
  cairo_restore(mContext);
}

void IGraphics::FillRect(const IColor& color, const IRECT& bounds, const IBlend* blend)
{
  if (Measured(bounds) || !mContext)
    return;
  SetSourceColor(mContext, color, blend);
  cairo_rectangle(mContext, bounds.L, bounds.T, bounds.W(), bounds.H());
  cairo_fill(mContext);
}

void IGraphics::DrawRect(const IColor& color, const IRECT& bounds, const IBlend* blend, float thickness)
{
  if (Measured(bounds) || !mContext)
    return;
  // The stroke lies inside the rectangle.
  const float half = 0.5f * thickness;
  SetSourceColor(mContext, color, blend);
  cairo_set_line_width(mContext, thickness);
  cairo_rectangle(mContext, bounds.L + half, bounds.T + half, bounds.W() - thickness, bounds.H() - thickness);
  cairo_stroke(mContext);
}

void IGraphics::FillRoundRect(const IColor& color, const IRECT& bounds, float radius, const IBlend* blend)
{
  if (Measured(bounds) || !mContext)
    return;
  // The radius is clamped to half the smaller side; a radius of zero or less fills a plain
  // rectangle instead.
  const double r = std::min({static_cast<double>(radius), 0.5 * bounds.W(), 0.5 * bounds.H()});
  if (r <= 0.0)
  {
    FillRect(color, bounds, blend);
    return;
  }
  // A new sub-path keeps the first arc from joining any current point. The four arcs run clockwise
  // from the top-right corner.
  cairo_new_sub_path(mContext);
  cairo_arc(mContext, bounds.R - r, bounds.T + r, r, -M_PI / 2.0, 0.0);
  cairo_arc(mContext, bounds.R - r, bounds.B - r, r, 0.0, M_PI / 2.0);
  cairo_arc(mContext, bounds.L + r, bounds.B - r, r, M_PI / 2.0, M_PI);
  cairo_arc(mContext, bounds.L + r, bounds.T + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(mContext);
  SetSourceColor(mContext, color, blend);
  cairo_fill(mContext);
}

void IGraphics::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                             const IBlend* blend)
{
  const IRECT bounds(std::min({x1, x2, x3}), std::min({y1, y2, y3}), std::max({x1, x2, x3}), std::max({y1, y2, y3}));
  if (Measured(bounds) || !mContext)
    return;
  cairo_move_to(mContext, x1, y1);
  cairo_line_to(mContext, x2, y2);
  cairo_line_to(mContext, x3, y3);
  cairo_close_path(mContext);
  SetSourceColor(mContext, color, blend);
  cairo_fill(mContext);
}

void IGraphics::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend,
                         float thickness)
{
  // Padding by the full thickness covers the stroke's half-width on every side of the segment's
  // box.
  const IRECT bounds = IRECT(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)).GetPadded(thickness);
  if (Measured(bounds) || !mContext)
    return;
  cairo_move_to(mContext, x1, y1);
  cairo_line_to(mContext, x2, y2);
  SetSourceColor(mContext, color, blend);
  cairo_set_line_width(mContext, thickness);
  cairo_stroke(mContext);
}

void IGraphics::DrawRegion(cairo_t* context, const IRECT& region, float totalScale)
{
  // Clear and redraw whole pixels: everything that meets the pixel-aligned region is drawn,
  // in attach order, then the value entry and the corner resizer over it.
  const IRECT pixels = region.GetScaled(totalScale).GetPixelAligned();
  const IRECT area = pixels.GetScaled(1.0f / totalScale);
  cairo_save(context);
  cairo_rectangle(context, pixels.L, pixels.T, pixels.W(), pixels.H());
  cairo_clip(context);
  // CLEAR erases the clipped pixels to transparent; OVER is then restored so controls composite
  // normally.
  cairo_set_operator(context, CAIRO_OPERATOR_CLEAR);
  cairo_paint(context);
  cairo_set_operator(context, CAIRO_OPERATOR_OVER);
  cairo_scale(context, totalScale, totalScale);

  // mContext is swapped in for the duration of the drawing and restored afterwards, so an
  // enclosing frame or render gets its own context back.
  cairo_t* previous = mContext;
  mContext = context;
  auto draw = [this, &area, context](IControl* control) {
    // A control is drawn when its rectangle or what it drew last time meets the area, so an
    // overhang left from an earlier draw is repainted too. The null check covers a missing value
    // entry or resizer.
    if (!control || control->IsHidden() || !control->GetRECT().Union(control->mDrawnBounds).Intersects(area))
      return;
    IRECT drawn;
    IRECT* previousBounds = mDrawnBounds;
    mDrawnBounds = &drawn;
    // Saving around each Draw keeps one control's transforms, clip or line width from reaching the
    // next.
    cairo_save(context);
    control->Draw(*this);
    cairo_restore(context);
    mDrawnBounds = previousBounds;
    // This draw's coverage is stored for the next frame's intersection test and dirty rectangles.
    control->mDrawnBounds = drawn;
  };
  for (auto& control : mControls)
    draw(control.get());
  draw(mTextEntry.get());
  draw(mCornerResizer.get());
  mContext = previous;
  cairo_restore(context);
}

IGraphicsImage IGraphics::RenderOffscreen(float screenScale)
{
  IGraphicsImage image;
  // A zero, negative or NaN scale returns an empty image, which WritePNG reports as false.
  if (!(screenScale > 0.0f))
    return image;
  // The window keeps its size: only the controls' images follow the render's scale, and
  // return to the window's afterwards.
  const float previousScale = mScreenScale;
  if (screenScale != previousScale)
    RescaleControls(screenScale);

  image.mWidth = PixelWidth(screenScale);
  image.mHeight = PixelHeight(screenScale);
  // Cairo's ARGB32 is premultiplied, the format IGraphicsImage holds.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.mWidth, image.mHeight);
  cairo_t* context = cairo_create(surface);
  DrawRegion(context, GetBounds(), GetTotalScale());
  cairo_destroy(context);
  // The surface is flushed before its memory is read directly.
  cairo_surface_flush(surface);

  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  image.mPixels.resize(static_cast<size_t>(image.mWidth) * static_cast<size_t>(image.mHeight));
  // Rows are copied one at a time because Cairo's stride may exceed width times 4 bytes.
  for (int y = 0; y < image.mHeight; ++y)
    std::memcpy(&image.mPixels[static_cast<size_t>(y) * static_cast<size_t>(image.mWidth)], data + y * stride,
                static_cast<size_t>(image.mWidth) * sizeof(uint32_t));
  cairo_surface_destroy(surface);

  if (screenScale != previousScale)
    RescaleControls(previousScale);
  return image;
}

bool IGraphics::WritePNG(const char* path, float screenScale)
{
  if (!path)
    return false;
  IGraphicsImage image = RenderOffscreen(screenScale);
  if (image.mPixels.empty())
    return false;
  // The surface wraps the vector's memory; it is destroyed before the image goes out of scope.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
    reinterpret_cast<unsigned char*>(image.mPixels.data()), CAIRO_FORMAT_ARGB32, image.mWidth, image.mHeight,
    image.mWidth * static_cast<int>(sizeof(uint32_t)));
  const bool written = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

} // namespace igraphics
} // namespace iplug
