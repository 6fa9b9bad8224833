#pragma once
// Helpers for the editor's tests: a delegate with a few parameters that records what the
// controls send it, resource tables made at run time (solid-coloured filmstrips and the real
// font), and pixel reading. PNG files are read with testsupport::ReadPNG.

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "iplug/igraphics/IGEditorDelegate.h"
#include "iplug/igraphics/IGraphics.h"
#include "support/PNGImage.h"

namespace edtest {

using namespace iplug::igraphics;
using testsupport::ReadPNG;

enum EDelegateParam
{
  kGain = 0,   // continuous, -10..10 dB in steps of 0.1, default 0
  kSwitch,     // "Off", "On"
  kChoice,     // five options "A".."E"
  kNumTestParams
};

// A number as part of a test's name: "0_5" for 0.5, "Minus0_3" for -0.3.
inline std::string NumberForTestName(double value)
{
  std::ostringstream text;
  text << std::fabs(value);
  std::string name = text.str();
  std::replace(name.begin(), name.end(), '.', '_');
  return (value < 0.0 ? "Minus" : "") + name;
}

// A file name as part of a test's name: the letters and digits before its extension.
inline std::string FileForTestName(const std::string& file)
{
  std::string name;
  for (char c : file.substr(0, file.find('.')))
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += c;
  return name;
}

// What the controls told the delegate, in order.
struct DelegateEvent
{
  enum Kind
  {
    kBegin,
    kValue,
    kEnd
  };
  Kind mKind;
  int mParamIdx;
  double mValue;
  bool operator==(const DelegateEvent& other) const
  {
    return mKind == other.mKind && mParamIdx == other.mParamIdx && mValue == other.mValue;
  }
};

class TestDelegate : public IGEditorDelegate
{
public:
  TestDelegate() : IGEditorDelegate(kNumTestParams)
  {
    GetParam(kGain)->InitDouble("Gain", 0.0, -10.0, 10.0, 0.1, "dB");
    GetParam(kSwitch)->InitEnum("Switch", 0, 2, "", 0, "", "Off", "On");
    GetParam(kChoice)->InitEnum("Choice", 0, 5, "", 0, "", "A", "B", "C", "D", "E");
  }

  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override
  {
    GetParam(paramIdx)->SetNormalized(normalizedValue);
    mEvents.push_back({DelegateEvent::kValue, paramIdx, normalizedValue});
  }
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override { mEvents.push_back({DelegateEvent::kBegin, paramIdx, 0.0}); }
  void EndInformHostOfParamChangeFromUI(int paramIdx) override { mEvents.push_back({DelegateEvent::kEnd, paramIdx, 0.0}); }
  void OnParamChangeUI(int paramIdx, iplug::EParamSource source) override { mParamChangesUI.emplace_back(paramIdx, source); }
  void OnUIOpen() override
  {
    mCalls.push_back("OnUIOpen");
    IGEditorDelegate::OnUIOpen();
  }
  void OnUIClose() override { mCalls.push_back("OnUIClose"); }

  void SetFactory(MakeGraphicsFunc make) { mMakeGraphicsFunc = std::move(make); }
  void SetLayout(LayoutFunc layout) { mLayoutFunc = std::move(layout); }

  std::vector<DelegateEvent> mEvents;
  std::vector<std::pair<int, iplug::EParamSource>> mParamChangesUI;
  std::vector<std::string> mCalls;
};

// Draws one line of text in its rectangle with its own style.
class TextControl : public IControl
{
public:
  TextControl(const IRECT& bounds, const IText& text, const char* str) : IControl(bounds), mString(str) { mText = text; }
  void Draw(IGraphics& g) override { g.DrawText(mText, mString.c_str(), mRECT); }

private:
  std::string mString;
};

inline std::vector<unsigned char> ReadFileBytes(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A resource table built at run time. Entries stay valid as long as the object lives.
class TestResources
{
public:
  void AddPNG(const std::string& name, cairo_surface_t* surface)
  {
    std::vector<unsigned char> bytes;
    cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<unsigned char>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
    Add(name, "PNG", std::move(bytes));
  }
  void AddFile(const std::string& name, const char* type, const std::string& path) { Add(name, type, ReadFileBytes(path)); }
  void AddBytes(const std::string& name, const char* type, std::vector<unsigned char> bytes)
  {
    Add(name, type, std::move(bytes));
  }
  const IResourceTable* Table()
  {
    mEntries.clear();
    for (size_t i = 0; i < mData.size(); ++i)
      mEntries.push_back(IResource{mNames[i].c_str(), mTypes[i].c_str(), mData[i].data(), mData[i].size()});
    mTable.mResources = mEntries.data();
    mTable.mCount = static_cast<int>(mEntries.size());
    return &mTable;
  }

private:
  void Add(const std::string& name, const char* type, std::vector<unsigned char> bytes)
  {
    mNames.push_back(name);
    mTypes.push_back(type);
    mData.push_back(std::move(bytes));
  }
  std::deque<std::string> mNames;
  std::deque<std::string> mTypes;
  std::deque<std::vector<unsigned char>> mData;
  std::vector<IResource> mEntries;
  IResourceTable mTable;
};

// An opaque colour, as Cairo stores it (0xAARRGGBB).
inline uint32_t FrameColor(int frame)
{
  return 0xFF000000u | (static_cast<uint32_t>((frame * 53 + 20) % 256) << 16) |
         (static_cast<uint32_t>((frame * 97 + 60) % 256) << 8) | static_cast<uint32_t>((frame * 29 + 140) % 256);
}

// A filmstrip of solid frames (frame i, counted from 1, in FrameColor(i)), each frameW x frameH
// pixels, side by side or stacked. The caller destroys the surface.
inline cairo_surface_t* MakeStrip(int frameW, int frameH, int frames, bool horizontal,
                                  const std::function<uint32_t(int)>& color = FrameColor)
{
  const int w = horizontal ? frameW * frames : frameW;
  const int h = horizontal ? frameH : frameH * frames;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  for (int i = 0; i < frames; ++i)
  {
    const uint32_t c = color(i + 1);
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          ((c >> 24) & 0xFF) / 255.0);
    if (horizontal)
      cairo_rectangle(cr, frameW * i, 0, frameW, frameH);
    else
      cairo_rectangle(cr, 0, frameH * i, frameW, frameH);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  return surface;
}

// A solid image of one colour.
inline cairo_surface_t* MakeSolid(int w, int h, uint32_t color)
{
  return MakeStrip(w, h, 1, false, [color](int) { return color; });
}

inline int Channel(uint32_t pixel, int shift)
{
  return static_cast<int>((pixel >> shift) & 0xFF);
}

// The largest difference between two pixels over the four channels.
inline int PixelDistance(uint32_t a, uint32_t b)
{
  int largest = 0;
  for (int shift : {0, 8, 16, 24})
    largest = std::max(largest, std::abs(Channel(a, shift) - Channel(b, shift)));
  return largest;
}

// The relative luminance of an opaque pixel, as the web's contrast guidelines define it: the
// sRGB channels made linear and weighted 0.2126, 0.7152 and 0.0722.
inline double RelativeLuminance(uint32_t pixel)
{
  auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(Channel(pixel, 16)) + 0.7152 * linear(Channel(pixel, 8)) + 0.0722 * linear(Channel(pixel, 0));
}

// The contrast ratio of two luminances: the lighter plus 0.05 over the darker plus 0.05.
inline double ContrastRatio(double a, double b)
{
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The bounding box (in pixels) of the pixels that differ from `background`; empty if none.
inline IRECT InkBox(const IGraphicsImage& image, uint32_t background)
{
  int l = image.mWidth, t = image.mHeight, r = -1, b = -1;
  for (int y = 0; y < image.mHeight; ++y)
    for (int x = 0; x < image.mWidth; ++x)
      if (PixelDistance(image.At(x, y), background) > 0)
      {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x + 1);
        b = std::max(b, y + 1);
      }
  return r < 0 ? IRECT() : IRECT(static_cast<float>(l), static_cast<float>(t), static_cast<float>(r), static_cast<float>(b));
}

} // namespace edtest
