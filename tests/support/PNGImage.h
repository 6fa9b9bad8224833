#pragma once
// Images read back from PNG files, for the tests of the editor's pictures and of the windows
// that show them.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Pixels as Cairo holds them: 0xAARRGGBB, premultiplied, rows top to bottom.
struct Image
{
  int mWidth = 0;
  int mHeight = 0;
  std::vector<uint32_t> mPixels;
  uint32_t At(int x, int y) const { return mPixels[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)]; }
};

// The pixels of a PNG file, an opaque one with alpha 0xFF, into any image of that shape (the
// toolkit's offscreen render has it too); an empty image if the file cannot be read.
template <typename ImageType = Image>
ImageType ReadPNG(const std::string& path)
{
  ImageType image;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
  {
    cairo_surface_flush(surface);
    image.mWidth = cairo_image_surface_get_width(surface);
    image.mHeight = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const bool opaqueFormat = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    for (int y = 0; y < image.mHeight; ++y)
    {
      const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      for (int x = 0; x < image.mWidth; ++x)
        image.mPixels.push_back(opaqueFormat ? (row[x] | 0xFF000000u) : row[x]);
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

} // namespace testsupport
