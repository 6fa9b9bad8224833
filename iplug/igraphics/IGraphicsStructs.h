#pragma once
// Plain value types of the graphics toolkit: colours, rectangles, blends, mouse modifiers,
// text styles, key presses and the style of the vector controls. All coordinates are in the
// editor's design units (points); the graphics object scales them to pixels when it draws.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace iplug {
namespace igraphics {

constexpr int kNoParameter = -1;
constexpr int kNoValIdx = -1;
constexpr int kNoTag = -1;

// A colour written (alpha, red, green, blue), each 0 to 255.
struct IColor
{
  int A = 255;
  int R = 0;
  int G = 0;
  int B = 0;

  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}
  bool operator==(const IColor& other) const { return A == other.A && R == other.R && G == other.G && B == other.B; }
  bool operator!=(const IColor& other) const { return !(*this == other); }
};

constexpr IColor COLOR_TRANSPARENT(0, 0, 0, 0);
constexpr IColor COLOR_BLACK(255, 0, 0, 0);
constexpr IColor COLOR_WHITE(255, 255, 255, 255);
constexpr IColor COLOR_GRAY(255, 127, 127, 127);
constexpr IColor COLOR_LIGHT_GRAY(255, 240, 240, 240);
constexpr IColor COLOR_DARK_GRAY(255, 70, 70, 70);
constexpr IColor COLOR_RED(255, 255, 0, 0);
constexpr IColor COLOR_GREEN(255, 0, 255, 0);
constexpr IColor COLOR_BLUE(255, 0, 0, 255);

constexpr IColor DEFAULT_BGCOLOR = COLOR_TRANSPARENT;
constexpr IColor DEFAULT_FGCOLOR = COLOR_GRAY;
constexpr IColor DEFAULT_PRCOLOR = COLOR_WHITE;
constexpr IColor DEFAULT_FRCOLOR = COLOR_DARK_GRAY;
constexpr IColor DEFAULT_HLCOLOR(10, 0, 0, 0);
constexpr IColor DEFAULT_SHCOLOR(60, 0, 0, 0);
constexpr IColor DEFAULT_X1COLOR = COLOR_RED;
constexpr IColor DEFAULT_X2COLOR = COLOR_GREEN;
constexpr IColor DEFAULT_X3COLOR = COLOR_BLUE;
constexpr IColor DEFAULT_TEXT_FGCOLOR = COLOR_BLACK;
constexpr IColor DEFAULT_TEXTENTRY_BGCOLOR = COLOR_WHITE;
constexpr IColor DEFAULT_TEXTENTRY_FGCOLOR = COLOR_BLACK;
constexpr float DEFAULT_TEXT_SIZE = 14.0f;

// A rectangle (left, top, right, bottom); y grows downwards.
struct IRECT
{
  float L = 0.0f;
  float T = 0.0f;
  float R = 0.0f;
  float B = 0.0f;

  constexpr IRECT() = default;
  constexpr IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}

  float W() const { return R - L; }
  float H() const { return B - T; }
  float MW() const { return 0.5f * (L + R); }
  float MH() const { return 0.5f * (T + B); }
  bool Empty() const { return !(R > L) || !(B > T); }
  bool Contains(float x, float y) const { return x >= L && x < R && y >= T && y < B; }
  bool Intersects(const IRECT& other) const
  {
    return !Empty() && !other.Empty() && L < other.R && other.L < R && T < other.B && other.T < B;
  }
  IRECT Intersect(const IRECT& other) const
  {
    if (!Intersects(other))
      return IRECT();
    return IRECT(std::max(L, other.L), std::max(T, other.T), std::min(R, other.R), std::min(B, other.B));
  }
  IRECT Union(const IRECT& other) const
  {
    if (Empty())
      return other;
    if (other.Empty())
      return *this;
    return IRECT(std::min(L, other.L), std::min(T, other.T), std::max(R, other.R), std::max(B, other.B));
  }
  IRECT GetPadded(float pad) const { return IRECT(L - pad, T - pad, R + pad, B + pad); }
  IRECT GetTranslated(float dx, float dy) const { return IRECT(L + dx, T + dy, R + dx, B + dy); }
  IRECT GetScaled(float scale) const { return IRECT(L * scale, T * scale, R * scale, B * scale); }
  // The smallest rectangle of whole numbers that holds this one.
  IRECT GetPixelAligned() const { return IRECT(std::floor(L), std::floor(T), std::ceil(R), std::ceil(B)); }
  // A rectangle of the given size centred in this one.
  IRECT GetCentredInside(float w, float h) const
  {
    const float l = MW() - 0.5f * w;
    const float t = MH() - 0.5f * h;
    return IRECT(l, t, l + w, t + h);
  }
  bool operator==(const IRECT& other) const { return L == other.L && T == other.T && R == other.R && B == other.B; }
  bool operator!=(const IRECT& other) const { return !(*this == other); }
};

// How a drawing is composed over what lies beneath: its weight (opacity) 0..1.
struct IBlend
{
  float mWeight = 1.0f;

  constexpr IBlend() = default;
  constexpr explicit IBlend(float weight) : mWeight(weight) {}
};

// The weight at which disabled controls are drawn.
constexpr float kGrayedBlendWeight = 0.25f;

// Mouse buttons and modifier keys at a mouse event.
struct IMouseMod
{
  bool L = false; // left button
  bool R = false; // right button
  bool S = false; // shift
  bool C = false; // control
  bool A = false; // alt (option on macOS)

  constexpr IMouseMod() = default;
  constexpr IMouseMod(bool l, bool r = false, bool s = false, bool c = false, bool a = false)
    : L(l), R(r), S(s), C(c), A(a)
  {
  }
};

// A key typed on the keyboard while the editor has the focus.
struct IKeyPress
{
  enum EKey
  {
    kNone,
    kBackspace,
    kDelete,
    kEnter,
    kEscape,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kTab
  };

  EKey mKey = kNone;
  std::string mUTF8; // the characters the key types, empty for the keys above
  bool S = false;
  bool C = false;
  bool A = false;
};

enum class EAlign
{
  Near,
  Center,
  Far
};

enum class EVAlign
{
  Top,
  Middle,
  Bottom
};

enum class EDirection
{
  Vertical = 0,
  Horizontal = 1
};

// The shape of a vector control's buttons: a rectangle, its corners rounded by the style's
// roundness.
enum class EVShape
{
  Rectangle = 0
};

// What the corner resizer changes: the scale (the layout keeps its design size).
enum class EUIResizerMode
{
  Scale = 0
};

// A text style. An empty font name means the toolkit's default font.
struct IText
{
  float mSize = DEFAULT_TEXT_SIZE;
  IColor mFGColor = DEFAULT_TEXT_FGCOLOR;
  std::string mFont;
  EAlign mAlign = EAlign::Center;
  EVAlign mVAlign = EVAlign::Middle;
  float mAngle = 0.0f;
  IColor mTextEntryBGColor = DEFAULT_TEXTENTRY_BGCOLOR;
  IColor mTextEntryFGColor = DEFAULT_TEXTENTRY_FGCOLOR;

  IText() = default;
  IText(float size, const IColor& color, const char* font = nullptr, EAlign align = EAlign::Center,
        EVAlign valign = EVAlign::Middle, float angle = 0.0f, const IColor& textEntryBGColor = DEFAULT_TEXTENTRY_BGCOLOR,
        const IColor& textEntryFGColor = DEFAULT_TEXTENTRY_FGCOLOR)
    : mSize(size), mFGColor(color), mFont(font ? font : ""), mAlign(align), mVAlign(valign), mAngle(angle),
      mTextEntryBGColor(textEntryBGColor), mTextEntryFGColor(textEntryFGColor)
  {
  }
};

const IText DEFAULT_TEXT = IText();
const IText DEFAULT_LABEL_TEXT = IText(DEFAULT_TEXT_SIZE + 5.0f, DEFAULT_TEXT_FGCOLOR, nullptr, EAlign::Center,
                                       EVAlign::Top);
const IText DEFAULT_VALUE_TEXT = IText(17.0f, DEFAULT_TEXT_FGCOLOR, nullptr, EAlign::Center, EVAlign::Bottom);

// The nine colours of a vector control, in this order.
enum EVColor
{
  kBG = 0, // background
  kFG,     // foreground: a control's body when off
  kPR,     // pressed: a control's body when on or held
  kFR,     // frame
  kHL,     // highlight under the mouse
  kSH,     // shadow
  kX1,     // extra colours
  kX2,
  kX3,
  kNumVColors
};

struct IVColorSpec
{
  std::array<IColor, kNumVColors> mColors{{DEFAULT_BGCOLOR, DEFAULT_FGCOLOR, DEFAULT_PRCOLOR, DEFAULT_FRCOLOR,
                                           DEFAULT_HLCOLOR, DEFAULT_SHCOLOR, DEFAULT_X1COLOR, DEFAULT_X2COLOR,
                                           DEFAULT_X3COLOR}};

  IVColorSpec() = default;
  IVColorSpec(const IColor& bg, const IColor& fg, const IColor& pr, const IColor& fr, const IColor& hl,
              const IColor& sh, const IColor& x1, const IColor& x2, const IColor& x3)
    : mColors{{bg, fg, pr, fr, hl, sh, x1, x2, x3}}
  {
  }
  const IColor& GetColor(EVColor color) const { return mColors[static_cast<size_t>(color)]; }
};

// The style of a vector control.
struct IVStyle
{
  bool hideCursor = true;
  bool showLabel = true;
  bool showValue = true;
  bool drawFrame = true;
  bool drawShadows = true;
  bool emboss = false;
  float roundness = 0.0f;
  float frameThickness = 1.0f;
  float shadowOffset = 3.0f;
  float widgetFrac = 1.0f;
  float angle = 0.0f;
  IVColorSpec colorSpec;
  IText labelText = DEFAULT_LABEL_TEXT;
  IText valueText = DEFAULT_VALUE_TEXT;
};

const IVStyle DEFAULT_STYLE = IVStyle();

} // namespace igraphics
} // namespace iplug
