#pragma once
// Helpers for tests that load the built plug-in module as a host does: the editor requests of
// the VST2 interface, and the pictures they write read back as images.

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/PNGImage.h"
#include "support/VST2TestHost.h"

namespace edmodule {

using testsupport::Image;
using testsupport::ReadPNG;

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
