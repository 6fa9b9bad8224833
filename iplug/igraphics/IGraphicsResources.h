#pragma once
// Images and fonts that a module carries inside itself. A module hands its table to each new
// graphics object (IGraphics::SetModuleResources), and the toolkit finds its images and fonts
// there by name and type, as a Windows module's resources are found through its handle.

#include <cstddef>

namespace iplug {
namespace igraphics {

struct IResource
{
  const char* mName;          // e.g. "KNOB@2X.PNG"; compared without regard to case
  const char* mType;          // "PNG" or "TTF"
  const unsigned char* mData; // the file's bytes
  size_t mSize;
};

struct IResourceTable
{
  const IResource* mResources = nullptr;
  int mCount = 0;

  // The entry of that name and type, or null.
  const IResource* Find(const char* name, const char* type) const;
};

} // namespace igraphics
} // namespace iplug
