// The module's embedded resources. The assembler copies each file's bytes into the read-only
// data of this object (.incbin), between a start and an end symbol that stay inside the module.
// HUSHKITE_ART_DIR (the drawn images) and HUSHKITE_FONT_DIR (the fetched font) are set by the
// build.

#include "resources/EmbeddedResources.h"

// Emits, at file scope, an assembler block that places the file's bytes in .rodata on a 16-byte
// boundary between the labels symbol and symbol_end. It then declares both labels as extern "C"
// byte arrays so that C++ can take their addresses without name mangling. Both labels are hidden,
// so they stay inside the module and two modules built from this file do not clash. The ".byte 0"
// after the end label adds one terminating zero that the end label does not count. The path is
// pasted into the assembly string, so it and the build's directory macros must be string literals.
#define HUSHKITE_EMBED(symbol, path)                                                                                   \
  asm(".pushsection .rodata\n"                                                                                         \
      ".balign 16\n"                                                                                                   \
      ".hidden " #symbol "\n"                                                                                          \
      ".hidden " #symbol "_end\n" #symbol ":\n"                                                                        \
      ".incbin \"" path "\"\n" #symbol "_end:\n"                                                                       \
      ".byte 0\n"                                                                                                      \
      ".popsection\n");                                                                                                \
  extern "C" const unsigned char symbol[];                                                                             \
  extern "C" const unsigned char symbol##_end[];

// One line per file; the assembler fails the build if a path does not exist.
HUSHKITE_EMBED(hushkite_background_png, HUSHKITE_ART_DIR "/Background@2x.png")
HUSHKITE_EMBED(hushkite_meter_png, HUSHKITE_ART_DIR "/Meter@2x.png")
HUSHKITE_EMBED(hushkite_peakmeter_png, HUSHKITE_ART_DIR "/PeakMeter@2x.png")
HUSHKITE_EMBED(hushkite_redled_png, HUSHKITE_ART_DIR "/RedLED@2x.png")
HUSHKITE_EMBED(hushkite_knob_png, HUSHKITE_ART_DIR "/Knob@2x.png")
HUSHKITE_EMBED(hushkite_knobrev_png, HUSHKITE_ART_DIR "/KnobRev@2x.png")
HUSHKITE_EMBED(hushkite_speedknob_png, HUSHKITE_ART_DIR "/SpeedKnob@2x.png")
HUSHKITE_EMBED(hushkite_cue_png, HUSHKITE_ART_DIR "/Cue@2x.png")
HUSHKITE_EMBED(hushkite_btn_png, HUSHKITE_ART_DIR "/Btn@2x.png")
HUSHKITE_EMBED(hushkite_slope_png, HUSHKITE_ART_DIR "/Slope@2x.png")
HUSHKITE_EMBED(hushkite_poppins_medium_ttf, HUSHKITE_FONT_DIR "/Poppins-Medium.ttf")
HUSHKITE_EMBED(hushkite_ofl_txt, HUSHKITE_FONT_DIR "/OFL.txt")

namespace {

using iplug::igraphics::IResource;

// Builds a table entry whose size is the distance between the two labels. A 1000-byte file gives
// 1000, because the trailing zero byte lies after the end label.
#define HUSHKITE_RESOURCE(name, type, symbol)                                                                          \
  IResource{name, type, symbol, static_cast<size_t>(symbol##_end - symbol)}

// The anonymous namespace keeps this array private to this file, so HushkiteResources is the only
// way to reach it. Each entry pairs an upper-case name and a type with the embedded bytes.
const IResource kResources[] = {
  HUSHKITE_RESOURCE("BACKGROUND@2X.PNG", "PNG", hushkite_background_png),
  HUSHKITE_RESOURCE("METER@2X.PNG", "PNG", hushkite_meter_png),
  HUSHKITE_RESOURCE("PEAKMETER@2X.PNG", "PNG", hushkite_peakmeter_png),
  HUSHKITE_RESOURCE("REDLED@2X.PNG", "PNG", hushkite_redled_png),
  HUSHKITE_RESOURCE("KNOB@2X.PNG", "PNG", hushkite_knob_png),
  HUSHKITE_RESOURCE("KNOBREV@2X.PNG", "PNG", hushkite_knobrev_png),
  HUSHKITE_RESOURCE("SPEEDKNOB@2X.PNG", "PNG", hushkite_speedknob_png),
  HUSHKITE_RESOURCE("CUE@2X.PNG", "PNG", hushkite_cue_png),
  HUSHKITE_RESOURCE("BTN@2X.PNG", "PNG", hushkite_btn_png),
  HUSHKITE_RESOURCE("SLOPE@2X.PNG", "PNG", hushkite_slope_png),
  HUSHKITE_RESOURCE("POPPINS-MEDIUM.TTF", "TTF", hushkite_poppins_medium_ttf),
  HUSHKITE_RESOURCE("OFL.TXT", "TXT", hushkite_ofl_txt),
};

} // namespace

// Returns the same table object on every call. It is a function-local static, so it is built on
// first use, and C++ makes that first initialisation thread-safe.
const iplug::igraphics::IResourceTable& HushkiteResources()
{
  // The count comes from sizeof, which is 12 here, so adding an entry to kResources needs no other
  // change.
  static const iplug::igraphics::IResourceTable table{kResources, static_cast<int>(sizeof(kResources) / sizeof(kResources[0]))};
  return table;
}
