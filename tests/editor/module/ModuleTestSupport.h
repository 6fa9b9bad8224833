#pragma once
// Helpers for tests that load the built plug-in module as a host does: the editor requests of
// the VST2 interface and images read back from PNG files.

#include <cairo.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/VST2TestHost.h"

namespace edmodule {

// Opaque pixels as 0x00RRGGBB, rows top to bottom.
struct Image
{
  int mWidth = 0;
  int mHeight = 0;
  std::vector<uint32_t> mPixels;
  uint32_t At(int x, int y) const { return mPixels[static_cast<size_t>(y * mWidth + x)]; }
};

inline Image ReadPNG(const std::string& path)
{
  Image image;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
  {
    cairo_surface_flush(surface);
    image.mWidth = cairo_image_surface_get_width(surface);
    image.mHeight = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < image.mHeight; ++y)
      for (int x = 0; x < image.mWidth; ++x)
        image.mPixels.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0x00FFFFFFu);
  }
  cairo_surface_destroy(surface);
  return image;
}

// A file name in the temporary folder of this test program alone (tests run in parallel).
inline std::string TempPNG(const std::string& name)
{
  return testing::TempDir() + name + "_" + std::to_string(getpid()) + ".png";
}

// Asks the plug-in to render its editor to a PNG file and reads it back.
inline Image RenderEditor(testhost::VST2Instance& plug, const std::string& path, float scale = 1.0f)
{
  const intptr_t written = plug.Dispatch(iplug::vst2::effVendorSpecific, iplug::vst2::kVendorSpecificRenderEditorPNG,
                                         0, const_cast<char*>(path.c_str()), scale);
  return written == 1 ? ReadPNG(path) : Image();
}

inline int CountDifferences(const Image& a, const Image& b)
{
  if (a.mWidth != b.mWidth || a.mHeight != b.mHeight)
    return -1;
  int n = 0;
  for (size_t i = 0; i < a.mPixels.size(); ++i)
    n += a.mPixels[i] != b.mPixels[i] ? 1 : 0;
  return n;
}

} // namespace edmodule
