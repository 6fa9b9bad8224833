// Draws the editor's ten images, at double resolution, with Cairo: the panel, the knob
// filmstrips, the LEDs, the meter strips and the switches. Run at build time:
//
//   DrawArtwork OUTPUT_DIR FONT_FILE
//
// Every image is drawn in the editor's units with two pixels to the unit, at the pixel size,
// frame count and frame order that the layout expects of it. The output is the same for the
// same font: the panel's grain comes from a fixed pseudo-random sequence.

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kScale = 2.0; // pixels per unit

// Knob sweep: from 7:30 to 4:30 o'clock, clockwise (Cairo's angles grow clockwise, y down).
constexpr double kSweepStart = 0.75 * kPi;
constexpr double kSweepRange = 1.5 * kPi;

struct RGB
{
  double r, g, b;
};

RGB Hex(uint32_t rgb)
{
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

RGB Mix(const RGB& a, const RGB& b, double t)
{
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void SetColor(cairo_t* cr, const RGB& c, double alpha = 1.0)
{
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

const RGB kAccent = Hex(0xFF3B2F);      // the red of the value texts, LEDs and lit rings
const RGB kAccentHot = Hex(0xFFB7A6);
const RGB kLabel = Hex(0xB6BCC6);       // the knobs' scale ticks
const RGB kLabelDim = Hex(0x7D848F);
const RGB kCaption = Hex(0xD2D6DD);     // captions on the panel
const RGB kCaptionDim = Hex(0xA6ACB6);  // section names under their controls

cairo_font_face_t* gFont = nullptr;
// The height of the font's capitals for an em of 1 (OS/2 table), set when the font is read.
double gCapHeightPerEm = 0.7;

// The em size whose capitals are capHeight units high.
double Caps(double capHeight)
{
  return capHeight / gCapHeightPerEm;
}

// ---- drawing helpers, in units -------------------------------------------------------------

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
  r = std::min({r, 0.5 * w, 0.5 * h});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -0.5 * kPi, 0.0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0.0, 0.5 * kPi);
  cairo_arc(cr, x + r, y + h - r, r, 0.5 * kPi, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
  cairo_close_path(cr);
}

enum class Align
{
  Left,
  Centre,
  Right
};

// Text with extra space between the letters; x is the left, centre or right of the line.
void SpacedText(cairo_t* cr, const std::string& text, double x, double baseline, double size, double spacing,
                Align align, const RGB& color, double alpha = 1.0)
{
  cairo_save(cr);
  cairo_set_font_face(cr, gFont);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);

  double width = 0.0;
  for (size_t i = 0; i < text.size(); ++i)
  {
    const char letter[2] = {text[i], 0};
    cairo_text_extents_t extents;
    cairo_text_extents(cr, letter, &extents);
    width += extents.x_advance + (i + 1 < text.size() ? spacing : 0.0);
  }
  double pen = align == Align::Left ? x : (align == Align::Centre ? x - 0.5 * width : x - width);
  SetColor(cr, color, alpha);
  for (char c : text)
  {
    const char letter[2] = {c, 0};
    cairo_text_extents_t extents;
    cairo_text_extents(cr, letter, &extents);
    cairo_move_to(cr, pen, baseline);
    cairo_show_text(cr, letter);
    pen += extents.x_advance + spacing;
  }
  cairo_restore(cr);
}

// A soft shadow: concentric fills of falling opacity.
void SoftCircleShadow(cairo_t* cr, double cx, double cy, double r, double spread, double alpha)
{
  const int steps = 8;
  for (int i = steps; i >= 1; --i)
  {
    const double t = static_cast<double>(i) / steps;
    cairo_arc(cr, cx, cy, r + spread * t, 0.0, 2.0 * kPi);
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, alpha * (1.0 - t) * 0.5);
    cairo_fill(cr);
  }
}

// A recessed area of the panel: darker, with a shadow along its top and light along its foot.
void Recess(cairo_t* cr, double x, double y, double w, double h, double r, double depth)
{
  RoundedRect(cr, x, y, w, h, r);
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, depth);
  cairo_fill(cr);
  cairo_save(cr);
  RoundedRect(cr, x, y, w, h, r);
  cairo_clip(cr);
  cairo_pattern_t* top = cairo_pattern_create_linear(0.0, y, 0.0, y + 6.0);
  cairo_pattern_add_color_stop_rgba(top, 0.0, 0.0, 0.0, 0.0, 0.45);
  cairo_pattern_add_color_stop_rgba(top, 1.0, 0.0, 0.0, 0.0, 0.0);
  cairo_set_source(cr, top);
  cairo_paint(cr);
  cairo_pattern_destroy(top);
  cairo_restore(cr);
  RoundedRect(cr, x + 0.25, y + 0.25, w - 0.5, h - 0.5, r);
  cairo_set_line_width(cr, 0.5);
  cairo_pattern_t* edge = cairo_pattern_create_linear(0.0, y, 0.0, y + h);
  cairo_pattern_add_color_stop_rgba(edge, 0.0, 0.0, 0.0, 0.0, 0.55);
  cairo_pattern_add_color_stop_rgba(edge, 1.0, 1.0, 1.0, 1.0, 0.10);
  cairo_set_source(cr, edge);
  cairo_stroke(cr);
  cairo_pattern_destroy(edge);
}

// ---- the knob ------------------------------------------------------------------------------

struct KnobGeometry
{
  double cx, cy;     // centre
  double body;       // radius of the knob body
  double ring;       // radius of the value ring's centre line
  double ringWidth;
  bool ticks;
};

// One frame of a knob at position t (0..1). A reversed knob lights its ring from the pointer
// to the end of the sweep instead of from the start.
void DrawKnob(cairo_t* cr, const KnobGeometry& k, double t, bool reversed)
{
  const double angle = kSweepStart + kSweepRange * t;
  const double sweepEnd = kSweepStart + kSweepRange;

  // Scale ticks just outside the ring.
  if (k.ticks)
  {
    for (int i = 0; i <= 10; ++i)
    {
      const double a = kSweepStart + kSweepRange * i / 10.0;
      const bool major = i == 0 || i == 5 || i == 10;
      const double r0 = k.ring + 0.5 * k.ringWidth + 1.0;
      const double r1 = r0 + (major ? 2.6 : 1.6);
      cairo_move_to(cr, k.cx + r0 * std::cos(a), k.cy + r0 * std::sin(a));
      cairo_line_to(cr, k.cx + r1 * std::cos(a), k.cy + r1 * std::sin(a));
      SetColor(cr, major ? kLabel : kLabelDim, major ? 0.9 : 0.7);
      cairo_set_line_width(cr, major ? 0.9 : 0.6);
      cairo_stroke(cr);
    }
  }

  // The ring's groove, then its lit part with a glow.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_arc(cr, k.cx, k.cy, k.ring, kSweepStart, sweepEnd);
  cairo_set_source_rgba(cr, 0.03, 0.035, 0.045, 0.95);
  cairo_set_line_width(cr, k.ringWidth + 0.8);
  cairo_stroke(cr);
  const double litFrom = reversed ? angle : kSweepStart;
  const double litTo = reversed ? sweepEnd : angle;
  if (litTo - litFrom > 1e-6)
  {
    cairo_arc(cr, k.cx, k.cy, k.ring, litFrom, litTo);
    SetColor(cr, kAccent, 0.25);
    cairo_set_line_width(cr, k.ringWidth + 2.4);
    cairo_stroke(cr);
    cairo_arc(cr, k.cx, k.cy, k.ring, litFrom, litTo);
    SetColor(cr, kAccent, 1.0);
    cairo_set_line_width(cr, k.ringWidth * 0.7);
    cairo_stroke(cr);
    cairo_arc(cr, k.cx, k.cy, k.ring, litFrom, litTo);
    SetColor(cr, kAccentHot, 0.55);
    cairo_set_line_width(cr, k.ringWidth * 0.25);
    cairo_stroke(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);

  // Shadow and body: a machined skirt with fine knurling, and a cap lit from the top left.
  SoftCircleShadow(cr, k.cx, k.cy + 1.2, k.body, 0.22 * k.body, 0.9);
  cairo_arc(cr, k.cx, k.cy, k.body, 0.0, 2.0 * kPi);
  cairo_pattern_t* skirt = cairo_pattern_create_linear(k.cx - k.body, k.cy - k.body, k.cx + k.body, k.cy + k.body);
  cairo_pattern_add_color_stop_rgb(skirt, 0.0, 0.42, 0.44, 0.48);
  cairo_pattern_add_color_stop_rgb(skirt, 0.5, 0.20, 0.21, 0.24);
  cairo_pattern_add_color_stop_rgb(skirt, 1.0, 0.09, 0.10, 0.11);
  cairo_set_source(cr, skirt);
  cairo_fill(cr);
  cairo_pattern_destroy(skirt);

  const int knurls = 40;
  for (int i = 0; i < knurls; ++i)
  {
    const double a = angle + 2.0 * kPi * i / knurls;
    const double r0 = k.body * 0.80;
    const double r1 = k.body * 0.98;
    cairo_move_to(cr, k.cx + r0 * std::cos(a), k.cy + r0 * std::sin(a));
    cairo_line_to(cr, k.cx + r1 * std::cos(a), k.cy + r1 * std::sin(a));
    // Light falls on the knurls that face the top left.
    const double facing = 0.5 + 0.5 * std::cos(a + 0.75 * kPi);
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.04 + 0.16 * facing);
    cairo_set_line_width(cr, std::max(0.35, k.body * 0.03));
    cairo_stroke(cr);
  }

  const double cap = k.body * 0.76;
  cairo_arc(cr, k.cx, k.cy, cap, 0.0, 2.0 * kPi);
  cairo_pattern_t* face =
    cairo_pattern_create_radial(k.cx - 0.35 * cap, k.cy - 0.45 * cap, 0.1 * cap, k.cx, k.cy, cap * 1.05);
  cairo_pattern_add_color_stop_rgb(face, 0.0, 0.36, 0.38, 0.42);
  cairo_pattern_add_color_stop_rgb(face, 0.6, 0.19, 0.20, 0.23);
  cairo_pattern_add_color_stop_rgb(face, 1.0, 0.12, 0.13, 0.15);
  cairo_set_source(cr, face);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(face);
  cairo_set_line_width(cr, std::max(0.4, 0.035 * k.body));
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.6);
  cairo_stroke(cr);
  cairo_arc(cr, k.cx, k.cy, cap - 0.6, 1.05 * kPi, 1.7 * kPi);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.16);
  cairo_set_line_width(cr, 0.5);
  cairo_stroke(cr);

  // The pointer: a white line from the cap's middle to its rim.
  const double p0 = cap * 0.30;
  const double p1 = cap * 0.92;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, k.cx + p0 * std::cos(angle), k.cy + p0 * std::sin(angle));
  cairo_line_to(cr, k.cx + p1 * std::cos(angle), k.cy + p1 * std::sin(angle));
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.5);
  cairo_set_line_width(cr, std::max(1.0, 0.16 * k.body));
  cairo_stroke(cr);
  cairo_move_to(cr, k.cx + p0 * std::cos(angle), k.cy + p0 * std::sin(angle));
  cairo_line_to(cr, k.cx + p1 * std::cos(angle), k.cy + p1 * std::sin(angle));
  cairo_set_source_rgb(cr, 0.96, 0.96, 0.95);
  cairo_set_line_width(cr, std::max(0.6, 0.09 * k.body));
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// ---- LEDs and switches ---------------------------------------------------------------------

void DrawLED(cairo_t* cr, double cx, double cy, double r, bool on)
{
  // Bezel.
  cairo_arc(cr, cx, cy, r + 1.3, 0.0, 2.0 * kPi);
  cairo_pattern_t* bezel = cairo_pattern_create_linear(0.0, cy - r, 0.0, cy + r);
  cairo_pattern_add_color_stop_rgb(bezel, 0.0, 0.05, 0.05, 0.06);
  cairo_pattern_add_color_stop_rgb(bezel, 1.0, 0.30, 0.31, 0.34);
  cairo_set_source(cr, bezel);
  cairo_fill(cr);
  cairo_pattern_destroy(bezel);

  if (on)
  {
    cairo_arc(cr, cx, cy, r + 2.2, 0.0, 2.0 * kPi);
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, r * 0.5, cx, cy, r + 2.2);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 0.25, 0.15, 0.7);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, 1.0, 0.25, 0.15, 0.0);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
  }
  cairo_arc(cr, cx, cy, r, 0.0, 2.0 * kPi);
  cairo_pattern_t* dome = cairo_pattern_create_radial(cx - 0.3 * r, cy - 0.3 * r, 0.1 * r, cx, cy, r);
  if (on)
  {
    cairo_pattern_add_color_stop_rgb(dome, 0.0, 1.0, 0.86, 0.80);
    cairo_pattern_add_color_stop_rgb(dome, 0.45, 1.0, 0.25, 0.16);
    cairo_pattern_add_color_stop_rgb(dome, 1.0, 0.70, 0.06, 0.03);
  }
  else
  {
    cairo_pattern_add_color_stop_rgb(dome, 0.0, 0.40, 0.10, 0.09);
    cairo_pattern_add_color_stop_rgb(dome, 1.0, 0.15, 0.03, 0.03);
  }
  cairo_set_source(cr, dome);
  cairo_fill(cr);
  cairo_pattern_destroy(dome);
  cairo_save(cr);
  cairo_translate(cr, cx - 0.3 * r, cy - 0.42 * r);
  cairo_scale(cr, 1.0, 0.6);
  cairo_arc(cr, 0.0, 0.0, 0.42 * r, 0.0, 2.0 * kPi);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, on ? 0.55 : 0.22);
  cairo_fill(cr);
}

// A square push button with an indicator in its cap.
void DrawSquareButton(cairo_t* cr, double x, double y, double size, bool on)
{
  const double inset = 1.0;
  const double s = size - 2.0 * inset;
  RoundedRect(cr, x + inset, y + inset + 0.6, s, s, 2.6);
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.55);
  cairo_fill(cr);
  RoundedRect(cr, x + inset, y + inset, s, s, 2.6);
  cairo_pattern_t* bezel = cairo_pattern_create_linear(0.0, y, 0.0, y + size);
  cairo_pattern_add_color_stop_rgb(bezel, 0.0, 0.06, 0.06, 0.07);
  cairo_pattern_add_color_stop_rgb(bezel, 1.0, 0.22, 0.23, 0.25);
  cairo_set_source(cr, bezel);
  cairo_fill(cr);

  const double capInset = 1.6;
  RoundedRect(cr, x + inset + capInset, y + inset + capInset, s - 2.0 * capInset, s - 2.0 * capInset, 1.8);
  cairo_pattern_t* cap = cairo_pattern_create_linear(0.0, y, 0.0, y + size);
  cairo_pattern_add_color_stop_rgb(cap, 0.0, on ? 0.36 : 0.40, on ? 0.37 : 0.42, on ? 0.40 : 0.46);
  cairo_pattern_add_color_stop_rgb(cap, 1.0, on ? 0.17 : 0.20, on ? 0.18 : 0.21, on ? 0.20 : 0.24);
  cairo_set_source(cr, cap);
  cairo_fill(cr);
  cairo_pattern_destroy(cap);
  cairo_pattern_destroy(bezel);

  // Indicator bar across the cap's upper half.
  const double barW = s * 0.46;
  const double barH = std::max(1.6, s * 0.13);
  const double bx = x + 0.5 * size - 0.5 * barW;
  const double by = y + 0.5 * size - 0.5 * barH;
  if (on)
  {
    RoundedRect(cr, bx - 1.2, by - 1.2, barW + 2.4, barH + 2.4, 1.4);
    SetColor(cr, kAccent, 0.35);
    cairo_fill(cr);
  }
  RoundedRect(cr, bx, by, barW, barH, 0.8);
  if (on)
    SetColor(cr, Mix(kAccent, kAccentHot, 0.25));
  else
    cairo_set_source_rgb(cr, 0.12, 0.05, 0.05);
  cairo_fill(cr);
}

// A round push button with a light ring.
void DrawRoundButton(cairo_t* cr, double cx, double cy, double r, bool on)
{
  SoftCircleShadow(cr, cx, cy + 0.8, r, 1.2, 0.8);
  cairo_arc(cr, cx, cy, r, 0.0, 2.0 * kPi);
  cairo_pattern_t* bezel = cairo_pattern_create_linear(0.0, cy - r, 0.0, cy + r);
  cairo_pattern_add_color_stop_rgb(bezel, 0.0, 0.05, 0.05, 0.06);
  cairo_pattern_add_color_stop_rgb(bezel, 1.0, 0.27, 0.28, 0.30);
  cairo_set_source(cr, bezel);
  cairo_fill(cr);
  cairo_pattern_destroy(bezel);

  // The light ring.
  cairo_arc(cr, cx, cy, r * 0.80, 0.0, 2.0 * kPi);
  cairo_set_line_width(cr, r * 0.16);
  if (on)
    SetColor(cr, kAccent, 1.0);
  else
    cairo_set_source_rgb(cr, 0.16, 0.06, 0.06);
  cairo_stroke(cr);
  if (on)
  {
    cairo_arc(cr, cx, cy, r * 0.80, 0.0, 2.0 * kPi);
    cairo_set_line_width(cr, r * 0.05);
    SetColor(cr, kAccentHot, 0.8);
    cairo_stroke(cr);
  }

  const double cap = r * 0.64;
  cairo_arc(cr, cx, cy, cap, 0.0, 2.0 * kPi);
  cairo_pattern_t* face = cairo_pattern_create_radial(cx - 0.3 * cap, cy - 0.4 * cap, 0.1 * cap, cx, cy, cap);
  cairo_pattern_add_color_stop_rgb(face, 0.0, on ? 0.42 : 0.46, on ? 0.43 : 0.48, on ? 0.46 : 0.52);
  cairo_pattern_add_color_stop_rgb(face, 1.0, 0.16, 0.17, 0.19);
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
}

// ---- the meter -----------------------------------------------------------------------------

// The meter's ladder: 29 segments from the top (no reduction) down to 10 dB.
constexpr int kMeterSegments = 29;
constexpr double kMeterTop = 12.0;
constexpr double kMeterBottom = 172.0;
constexpr double kMeterBarLeft = 33.0;
constexpr double kMeterBarRight = 52.0;

void MeterSegmentRect(int i, double& y0, double& y1)
{
  const double h = (kMeterBottom - kMeterTop) / kMeterSegments;
  y0 = kMeterTop + h * i + 0.6;
  y1 = kMeterTop + h * (i + 1) - 0.6;
}

RGB MeterSegmentColor(int i)
{
  const double t = static_cast<double>(i) / (kMeterSegments - 1);
  return t < 0.5 ? Mix(Hex(0xFFC23A), Hex(0xFF7A2A), t * 2.0) : Mix(Hex(0xFF7A2A), kAccent, (t - 0.5) * 2.0);
}

// One frame of the reduction meter: the display, its dB scale, and `lit` segments lit from
// the top.
void DrawMeterFrame(cairo_t* cr, double x0, int lit)
{
  cairo_save(cr);
  cairo_translate(cr, x0, 0.0);
  RoundedRect(cr, 1.0, 1.0, 58.0, 178.0, 4.0);
  cairo_pattern_t* glass = cairo_pattern_create_linear(0.0, 0.0, 60.0, 0.0);
  cairo_pattern_add_color_stop_rgb(glass, 0.0, 0.035, 0.038, 0.045);
  cairo_pattern_add_color_stop_rgb(glass, 1.0, 0.055, 0.058, 0.068);
  cairo_set_source(cr, glass);
  cairo_fill(cr);
  cairo_pattern_destroy(glass);
  RoundedRect(cr, 1.25, 1.25, 57.5, 177.5, 4.0);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.07);
  cairo_set_line_width(cr, 0.5);
  cairo_stroke(cr);

  // Scale: 0 to 10 dB of reduction, every 2 dB.
  for (int db = 0; db <= 10; db += 2)
  {
    const double y = kMeterTop + (kMeterBottom - kMeterTop) * db / 10.0;
    cairo_move_to(cr, 27.0, y);
    cairo_line_to(cr, 30.5, y);
    SetColor(cr, kLabelDim, 0.9);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    SpacedText(cr, std::to_string(db), 25.5, y + 3.0, Caps(6.0), 0.2, Align::Right, kCaption);
  }

  for (int i = 0; i < kMeterSegments; ++i)
  {
    double y0, y1;
    MeterSegmentRect(i, y0, y1);
    const RGB color = MeterSegmentColor(i);
    if (i < lit)
    {
      RoundedRect(cr, kMeterBarLeft - 1.2, y0 - 0.8, kMeterBarRight - kMeterBarLeft + 2.4, y1 - y0 + 1.6, 1.0);
      SetColor(cr, color, 0.22);
      cairo_fill(cr);
      RoundedRect(cr, kMeterBarLeft, y0, kMeterBarRight - kMeterBarLeft, y1 - y0, 0.6);
      SetColor(cr, color, 1.0);
      cairo_fill(cr);
    }
    else
    {
      RoundedRect(cr, kMeterBarLeft, y0, kMeterBarRight - kMeterBarLeft, y1 - y0, 0.6);
      SetColor(cr, Mix(Hex(0x101116), color, 0.22), 1.0);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

// One frame of the held-peak meter, drawn over the reduction meter: clear but for one bright
// segment at the held level.
void DrawPeakFrame(cairo_t* cr, double x0, int peakSegment)
{
  if (peakSegment < 0)
    return;
  cairo_save(cr);
  cairo_translate(cr, x0, 0.0);
  double y0, y1;
  MeterSegmentRect(peakSegment, y0, y1);
  RoundedRect(cr, kMeterBarLeft - 2.0, y0 - 1.2, kMeterBarRight - kMeterBarLeft + 4.0, y1 - y0 + 2.4, 1.4);
  cairo_set_source_rgba(cr, 1.0, 0.93, 0.85, 0.30);
  cairo_fill(cr);
  RoundedRect(cr, kMeterBarLeft, y0, kMeterBarRight - kMeterBarLeft, y1 - y0, 0.6);
  cairo_set_source_rgb(cr, 1.0, 0.96, 0.90);
  cairo_fill(cr);
  // A small arrow pointing at the held level.
  const double ym = 0.5 * (y0 + y1);
  cairo_move_to(cr, kMeterBarRight + 1.5, ym);
  cairo_line_to(cr, kMeterBarRight + 4.5, ym - 2.2);
  cairo_line_to(cr, kMeterBarRight + 4.5, ym + 2.2);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1.0, 0.96, 0.90);
  cairo_fill(cr);
  cairo_restore(cr);
}

// ---- the panel -----------------------------------------------------------------------------

// Fine grain over the whole panel, from a fixed sequence so that every build draws the same.
void AddGrain(cairo_surface_t* surface)
{
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  uint32_t state = 0x2545F491u;
  for (int y = 0; y < height; ++y)
  {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x)
    {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const int noise = static_cast<int>(state % 7) - 3;
      uint32_t p = row[x];
      int r = static_cast<int>((p >> 16) & 0xFF) + noise;
      int g = static_cast<int>((p >> 8) & 0xFF) + noise;
      int b = static_cast<int>(p & 0xFF) + noise;
      r = std::clamp(r, 0, 255);
      g = std::clamp(g, 0, 255);
      b = std::clamp(b, 0, 255);
      row[x] = 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
    }
  }
  cairo_surface_mark_dirty(surface);
}

// The channel-mode selector's row, (90, 124) to (450, 139): the toolkit draws five black
// labels on it and a square per option, grey for the options not chosen and white for the
// chosen one. The strip is a mid slate, light enough for black labels and dark enough for a
// white square to stand out; each square sits in a dark socket so that the grey ones show
// as places to click without looking lit.
constexpr double kStripLeft = 90.0;
constexpr double kStripTop = 124.0;
constexpr double kStripRight = 450.0;
constexpr double kStripBottom = 139.0;
constexpr int kChannelModes = 5;

void DrawChannelModeStrip(cairo_t* cr)
{
  const double w = kStripRight - kStripLeft;
  const double h = kStripBottom - kStripTop;
  RoundedRect(cr, kStripLeft - 0.8, kStripTop - 0.8, w + 1.6, h + 1.6, 2.4);
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.65);
  cairo_fill(cr);
  RoundedRect(cr, kStripLeft, kStripTop, w, h, 1.8);
  cairo_pattern_t* strip = cairo_pattern_create_linear(0.0, kStripTop, 0.0, kStripBottom);
  cairo_pattern_add_color_stop_rgb(strip, 0.0, 0.515, 0.545, 0.580);
  cairo_pattern_add_color_stop_rgb(strip, 1.0, 0.470, 0.500, 0.535);
  cairo_set_source(cr, strip);
  cairo_fill(cr);
  cairo_pattern_destroy(strip);
  cairo_move_to(cr, kStripLeft + 1.5, kStripTop + 0.35);
  cairo_line_to(cr, kStripRight - 1.5, kStripTop + 0.35);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.15);
  cairo_set_line_width(cr, 0.5);
  cairo_stroke(cr);

  // The toolkit's square: 0.62 of the 17-unit label size, 0.3 of the row's height in from the
  // cell's left, centred on the middle of the label's line (bottom-aligned in the row).
  const double cellWidth = w / kChannelModes;
  const double square = 0.62 * 17.0;
  const double squareLeft = 0.3 * h;
  const double squareMiddle = kStripBottom - 0.5 * 17.0;
  for (int i = 0; i < kChannelModes; ++i)
  {
    const double cellLeft = kStripLeft + cellWidth * i;
    if (i > 0)
    {
      cairo_move_to(cr, cellLeft, kStripTop + 1.0);
      cairo_line_to(cr, cellLeft, kStripBottom - 1.0);
      cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.35);
      cairo_set_line_width(cr, 0.6);
      cairo_stroke(cr);
    }
    const double reach = 0.5 * square + 1.0;
    RoundedRect(cr, cellLeft + squareLeft - 1.0, squareMiddle - reach, square + 2.0, 2.0 * reach, 1.0);
    cairo_set_source_rgb(cr, 0.07, 0.075, 0.085);
    cairo_fill(cr);
  }
}

void DrawBackground(cairo_t* cr, cairo_surface_t* surface)
{
  // The faceplate: graphite, lighter at the top.
  cairo_pattern_t* plate = cairo_pattern_create_linear(0.0, 0.0, 0.0, 216.0);
  cairo_pattern_add_color_stop_rgb(plate, 0.0, 0.180, 0.192, 0.215);
  cairo_pattern_add_color_stop_rgb(plate, 1.0, 0.105, 0.113, 0.128);
  cairo_set_source(cr, plate);
  cairo_paint(cr);
  cairo_pattern_destroy(plate);
  AddGrain(surface);

  // Bevelled edge.
  cairo_rectangle(cr, 0.5, 0.5, 549.0, 215.0);
  cairo_set_line_width(cr, 1.0);
  cairo_pattern_t* bevel = cairo_pattern_create_linear(0.0, 0.0, 0.0, 216.0);
  cairo_pattern_add_color_stop_rgba(bevel, 0.0, 1.0, 1.0, 1.0, 0.16);
  cairo_pattern_add_color_stop_rgba(bevel, 1.0, 0.0, 0.0, 0.0, 0.6);
  cairo_set_source(cr, bevel);
  cairo_stroke(cr);
  cairo_pattern_destroy(bevel);

  // Sections: band split and detector filter, dynamics, the meter, the monitoring buttons.
  Recess(cr, 7.0, 5.0, 247.0, 109.0, 6.0, 0.16);
  Recess(cr, 257.0, 5.0, 202.0, 109.0, 6.0, 0.16);
  Recess(cr, 463.0, 5.0, 80.0, 205.0, 6.0, 0.22);
  Recess(cr, 300.0, 150.0, 159.0, 60.0, 6.0, 0.16);

  // Captions, sized by the height of their capitals (units, so pixels at scale 1): at least
  // 5 for the smallest, more where the panel leaves room.
  SpacedText(cr, "FREQ", 43.5, 22.0, Caps(6.5), 1.2, Align::Centre, kCaption);
  SpacedText(cr, "HF LIFT", 222.5, 22.0, Caps(6.5), 1.2, Align::Centre, kCaption);
  SpacedText(cr, "THRESH", 288.5, 22.0, Caps(6.5), 1.2, Align::Centre, kCaption);
  SpacedText(cr, "RATIO", 354.5, 22.0, Caps(6.5), 1.2, Align::Centre, kCaption);
  SpacedText(cr, "MAX ATTN", 418.5, 22.0, Caps(6.5), 1.0, Align::Centre, kCaption);
  SpacedText(cr, "RELEASE", 167.5, 15.5, Caps(5.5), 0.9, Align::Centre, kCaption);

  // Switch captions, under each switch. "LIN PH" stays clear of the release time's text,
  // which may reach 2 units into the release knob's rectangle (146 on).
  SpacedText(cr, "24 dB", 95.0, 47.5, Caps(5.5), 0.3, Align::Centre, kCaption);
  SpacedText(cr, "LIN PH", 131.5, 47.5, Caps(5.5), 0.3, Align::Centre, kCaption);
  SpacedText(cr, "EXT SC", 95.5, 98.0, Caps(5.5), 0.3, Align::Centre, kCaption);
  SpacedText(cr, "CUE", 131.5, 98.0, Caps(5.5), 0.3, Align::Centre, kCaption);
  SpacedText(cr, "SPLIT", 167.5, 98.0, Caps(5.5), 0.3, Align::Centre, kCaption);
  SpacedText(cr, "CROSSOVER", 113.5, 65.0, Caps(5.0), 1.0, Align::Centre, kCaptionDim);
  cairo_move_to(cr, 86.0, 57.0);
  cairo_line_to(cr, 141.0, 57.0);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.10);
  cairo_set_line_width(cr, 0.5);
  cairo_stroke(cr);

  DrawChannelModeStrip(cr);
  SpacedText(cr, "CHANNEL", 47.0, 130.0, Caps(5.5), 1.0, Align::Centre, kCaption);
  SpacedText(cr, "MODE", 47.0, 139.0, Caps(5.5), 1.0, Align::Centre, kCaption);
  SpacedText(cr, "GR dB", 498.0, 19.0, Caps(6.0), 1.2, Align::Centre, kCaption);

  // Monitoring buttons' captions, right of each button, and the section's name under them.
  SpacedText(cr, "DELTA", 341.0, 175.5, Caps(6.0), 1.0, Align::Left, kCaption);
  SpacedText(cr, "BYPASS", 417.0, 175.5, Caps(6.0), 0.8, Align::Left, kCaption);
  SpacedText(cr, "MONITOR", 379.5, 203.0, Caps(5.0), 1.4, Align::Centre, kCaptionDim);

  // The name plate.
  SpacedText(cr, "QUILLMARSH", 20.0, 165.0, Caps(5.0), 2.0, Align::Left, kCaptionDim);
  SpacedText(cr, "hushkite", 18.0, 192.0, 30.0, 1.0, Align::Left, Hex(0xECEEF2));
  cairo_rectangle(cr, 20.0, 199.0, 26.0, 1.6);
  SetColor(cr, kAccent, 1.0);
  cairo_fill(cr);
  SpacedText(cr, "DE-ESSER", 52.0, 201.6, Caps(5.0), 2.2, Align::Left, kCaption);
}

// ---- files ---------------------------------------------------------------------------------

struct Image
{
  cairo_surface_t* surface;
  cairo_t* cr;
};

Image NewImage(int pixelWidth, int pixelHeight)
{
  Image image;
  image.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
  image.cr = cairo_create(image.surface);
  cairo_scale(image.cr, kScale, kScale);
  return image;
}

bool SaveImage(Image& image, const std::string& dir, const char* name)
{
  cairo_destroy(image.cr);
  const std::string path = dir + "/" + name;
  const bool ok = cairo_surface_write_to_png(image.surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(image.surface);
  if (!ok)
    std::fprintf(stderr, "DrawArtwork: cannot write %s\n", path.c_str());
  return ok;
}

// A filmstrip of frames stacked top to bottom, each drawn by draw(cr, frameIndex, position 0..1).
template <typename DrawFrame>
bool StackedStrip(const std::string& dir, const char* name, int pixelWidth, int pixelHeight, int frames, DrawFrame draw)
{
  Image image = NewImage(pixelWidth, pixelHeight);
  const double frameHeight = static_cast<double>(pixelHeight) / frames / kScale;
  for (int i = 0; i < frames; ++i)
  {
    cairo_save(image.cr);
    cairo_rectangle(image.cr, 0.0, frameHeight * i, pixelWidth / kScale, frameHeight);
    cairo_clip(image.cr);
    cairo_translate(image.cr, 0.0, frameHeight * i);
    draw(image.cr, i, frames > 1 ? static_cast<double>(i) / (frames - 1) : 0.0);
    cairo_restore(image.cr);
  }
  return SaveImage(image, dir, name);
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: DrawArtwork OUTPUT_DIR FONT_FILE\n");
    return 2;
  }
  const std::string dir = argv[1];
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[2], 0, &face) != 0)
  {
    std::fprintf(stderr, "DrawArtwork: cannot read the font %s\n", argv[2]);
    return 1;
  }
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version >= 2 && os2->sCapHeight > 0 && face->units_per_EM > 0)
    gCapHeightPerEm = static_cast<double>(os2->sCapHeight) / face->units_per_EM;
  gFont = cairo_ft_font_face_create_for_ft_face(face, 0);

  bool ok = true;

  {
    Image background = NewImage(1100, 432);
    DrawBackground(background.cr, background.surface);
    ok &= SaveImage(background, dir, "Background@2x.png");
  }

  // Meters: 30 frames side by side, 120 x 360 pixels each.
  {
    Image meter = NewImage(3600, 360);
    for (int i = 0; i < 30; ++i)
      DrawMeterFrame(meter.cr, 60.0 * i, i);
    ok &= SaveImage(meter, dir, "Meter@2x.png");
    Image peak = NewImage(3600, 360);
    for (int i = 0; i < 30; ++i)
      DrawPeakFrame(peak.cr, 60.0 * i, i - 1);
    ok &= SaveImage(peak, dir, "PeakMeter@2x.png");
  }

  // LED: 2 frames stacked, 31 x 34 pixels each.
  ok &= StackedStrip(dir, "RedLED@2x.png", 31, 68, 2,
                     [](cairo_t* cr, int i, double) { DrawLED(cr, 7.5, 8.5, 4.6, i == 1); });

  // Knobs: 61 frames stacked, 115 x 160 pixels each; the value text goes below the knob.
  const KnobGeometry knob{28.5, 30.0, 16.5, 22.0, 2.6, true};
  ok &= StackedStrip(dir, "Knob@2x.png", 115, 9760, 61,
                     [&knob](cairo_t* cr, int, double t) { DrawKnob(cr, knob, t, false); });
  ok &= StackedStrip(dir, "KnobRev@2x.png", 115, 9760, 61,
                     [&knob](cairo_t* cr, int, double t) { DrawKnob(cr, knob, t, true); });
  // The release trim knob: 100 frames stacked, 86 x 76 pixels each, its text below it.
  const KnobGeometry speed{21.5, 10.5, 6.6, 8.4, 1.6, false};
  ok &= StackedStrip(dir, "SpeedKnob@2x.png", 86, 7600, 100,
                     [&speed](cairo_t* cr, int, double t) { DrawKnob(cr, speed, t, false); });

  // Switches: 2 frames stacked, off then on.
  ok &= StackedStrip(dir, "Cue@2x.png", 34, 68, 2,
                     [](cairo_t* cr, int i, double) { DrawSquareButton(cr, 0.0, 0.0, 17.0, i == 1); });
  ok &= StackedStrip(dir, "Slope@2x.png", 32, 64, 2,
                     [](cairo_t* cr, int i, double) { DrawSquareButton(cr, 0.0, 0.0, 16.0, i == 1); });
  ok &= StackedStrip(dir, "Btn@2x.png", 42, 84, 2,
                     [](cairo_t* cr, int i, double) { DrawRoundButton(cr, 10.5, 10.5, 9.6, i == 1); });

  // The face stays with Cairo's font cache until the program ends.
  cairo_font_face_destroy(gFont);
  return ok ? 0 : 1;
}
