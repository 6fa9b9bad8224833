#pragma once
// A loaded image and how it divides into frames.
//
// An image is loaded for a scale: "Knob@2x.png" is drawn for scale 2, with two pixels to the
// unit. Its size in units is its pixel size divided by that scale, cut to an integer; a frame
// is that size divided by the frame count along the direction in which the frames lie.

#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace iplug {
namespace igraphics {

// The pixels of one image: a Cairo image surface, released with the last reference.
class APIBitmap
{
public:
  APIBitmap(cairo_surface_t* surface, int scale);
  ~APIBitmap();
  APIBitmap(const APIBitmap&) = delete;
  APIBitmap& operator=(const APIBitmap&) = delete;

  cairo_surface_t* GetSurface() const { return mSurface; }
  int PixelWidth() const { return mPixelWidth; }
  int PixelHeight() const { return mPixelHeight; }
  int GetScale() const { return mScale; }

private:
  cairo_surface_t* mSurface;
  int mPixelWidth;
  int mPixelHeight;
  int mScale;
};

class IBitmap
{
public:
  IBitmap() = default;
  IBitmap(std::shared_ptr<APIBitmap> bitmap, int nFrames, bool framesAreHorizontal, const std::string& name)
    : mBitmap(std::move(bitmap)), mFrames(nFrames > 0 ? nFrames : 1), mFramesAreHorizontal(framesAreHorizontal),
      mName(name)
  {
  }

  bool IsValid() const { return mBitmap != nullptr; }
  // Width and height in units.
  int W() const { return mBitmap ? mBitmap->PixelWidth() / mBitmap->GetScale() : 0; }
  int H() const { return mBitmap ? mBitmap->PixelHeight() / mBitmap->GetScale() : 0; }
  int N() const { return mFrames; }
  bool GetFramesAreHorizontal() const { return mFramesAreHorizontal; }
  // Size of one frame in units.
  int FW() const { return mFramesAreHorizontal ? W() / N() : W(); }
  int FH() const { return mFramesAreHorizontal ? H() : H() / N(); }
  // The scale the image was made for: 1, or 2 for an "@2x" image.
  int GetScale() const { return mBitmap ? mBitmap->GetScale() : 0; }
  // The name the image was asked for with ("Knob.png"), whatever variant was found.
  const std::string& GetName() const { return mName; }
  const APIBitmap* GetAPIBitmap() const { return mBitmap.get(); }

private:
  std::shared_ptr<APIBitmap> mBitmap;
  int mFrames = 1;
  bool mFramesAreHorizontal = false;
  std::string mName;
};

} // namespace igraphics
} // namespace iplug
