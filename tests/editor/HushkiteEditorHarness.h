#pragma once
// A Hushkite object whose editor is opened without a window, as the offscreen render opens
// it, with the host's notifications recorded; and readers of the drawn images.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EditorTestSupport.h"
#include "plugin/Hushkite.h"
#include "plugin/HushkiteHarness.h"

namespace edtest {

struct HostNote
{
  int32_t opcode;
  int32_t index;
  float value;
};

// Notifications from every Hushkite made here reach this list (tests run one at a time).
inline std::vector<HostNote>& HostNotes()
{
  static std::vector<HostNote> notes;
  return notes;
}

inline intptr_t RecordHostCall(iplug::vst2::AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt)
{
  HostNotes().push_back({opcode, index, opt});
  return 0;
}

class HushkiteEditor
{
public:
  HushkiteEditor()
  {
    iplug::InstanceInfo info;
    info.mVSTHostCallback = RecordHostCall;
    plug = std::make_unique<Hushkite>(info);
    plug->OnParamReset(iplug::kReset);
    HostNotes().clear();
  }
  ~HushkiteEditor() { plug->CloseWindow(); }

  bool Open() { return plug->OpenWindow(nullptr); }
  IGraphics* ui() const { return plug->GetUI(); }

  // The first control bound to the parameter.
  IControl* Control(int paramIdx) const
  {
    IControl* found = nullptr;
    ui()->ForControlWithParam(paramIdx, [&found](IControl& control) {
      if (!found)
        found = &control;
    });
    return found;
  }

  // Hides every control but one, so that a render shows that control alone.
  void ShowOnly(const IControl* shown) const
  {
    for (int i = 0; i < ui()->NControls(); ++i)
      ui()->GetControl(i)->Hide(ui()->GetControl(i) != shown);
  }

  // A change from the host, passed on to the editor as the framework's timer does.
  void SetFromHost(int paramIdx, double value)
  {
    plug->GetParam(paramIdx)->Set(value);
    plug->OnParamChange(paramIdx, iplug::kHost, -1);
    plug->SendParameterValueFromDelegate(paramIdx, plug->GetParam(paramIdx)->GetNormalized(), true);
  }

  std::vector<HostNote> NotesFor(int32_t opcode) const
  {
    std::vector<HostNote> found;
    for (const HostNote& note : HostNotes())
      if (note.opcode == opcode)
        found.push_back(note);
    return found;
  }

  std::unique_ptr<Hushkite> plug;
};

// The name of a knob's parameter, as part of a test's name.
inline std::string KnobTestName(int paramIdx)
{
  switch (paramIdx)
  {
    case kParamFreq: return "Freq";
    case kParamHFLift: return "HFLift";
    case kParamThresh: return "Thresh";
    case kParamRatio: return "Ratio";
    case kParamMaxAttn: return "MaxAttn";
    case kParamXRelease: return "XRelease";
    default: return "Param" + std::to_string(paramIdx);
  }
}

// A drawn image of the build (Knob@2x.png, ...), as Cairo reads it.
inline IGraphicsImage ReadArtwork(const char* file)
{
  return ReadPNG<IGraphicsImage>(std::string(HUSHKITE_ART_DIR) + "/" + file);
}

// The pixels of a rectangle (in pixels) of an image, row by row.
inline std::vector<uint32_t> Region(const IGraphicsImage& image, int x, int y, int w, int h)
{
  std::vector<uint32_t> pixels;
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col)
      pixels.push_back(image.At(col, row));
  return pixels;
}

} // namespace edtest
