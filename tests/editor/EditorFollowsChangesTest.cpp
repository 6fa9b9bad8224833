// An open editor follows every way a value changes while it is open: a program change and a
// state restore from the host, automation, and the editor's own return to Normal for a mono
// layout. The host's requests leave the editor's objects alone (they may come on any thread);
// the next idle tick brings every control up to date, after which the open editor draws, pixel
// for pixel, what a freshly opened editor draws for the same values: the knobs' frames and
// texts, the switches, the Slope switch's enabling and the mode selector.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HushkiteEditorHarness.h"

using namespace edtest;
using namespace iplug::vst2;

namespace {

// Where two renders of the editor differ.
struct Difference
{
  int pixels = 0;
  IRECT box;
};

Difference Compare(const IGraphicsImage& a, const IGraphicsImage& b)
{
  Difference d;
  if (a.mWidth != b.mWidth || a.mHeight != b.mHeight)
  {
    d.pixels = -1;
    return d;
  }
  for (int y = 0; y < a.mHeight; ++y)
    for (int x = 0; x < a.mWidth; ++x)
      if (a.At(x, y) != b.At(x, y))
      {
        const IRECT pixel(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 1), static_cast<float>(y + 1));
        d.box = d.pixels == 0 ? pixel : d.box.Union(pixel);
        ++d.pixels;
      }
  return d;
}

std::ostream& operator<<(std::ostream& os, const Difference& d)
{
  return os << d.pixels << " pixels differ within (" << d.box.L << ", " << d.box.T << ", " << d.box.R << ", " << d.box.B
            << ")";
}

class EditorFollows : public testing::Test
{
protected:
  EditorFollows() : effect(editor.plug->GetAEffect())
  {
    editor.plug->SetSampleRate(48000.0);
    editor.plug->OnReset();
    editor.plug->OnActivate(true);
  }

  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr)
  {
    return effect.dispatcher(&effect, opcode, index, value, ptr, 0.0f);
  }
  // Every parameter at the same normalised value, as host automation sets it.
  void AutomateAll(float normalized)
  {
    for (int idx = 0; idx < kParamCount; ++idx)
      effect.setParameter(&effect, idx, normalized);
  }
  void Tick() { editor.plug->GetTimer()->Fire(); }
  IGraphicsImage Render() { return editor.ui()->RenderOffscreen(1.0f); }

  // Opens the editor with every parameter at `start` (normalised) and lets one tick pass.
  void OpenAt(float start)
  {
    AutomateAll(start);
    Tick();
    ASSERT_TRUE(editor.Open());
    Tick();
  }

  // The editor as a host's user opens it now: closed, opened again, one tick.
  IGraphicsImage FreshRender()
  {
    editor.plug->CloseWindow();
    EXPECT_TRUE(editor.Open());
    Tick();
    return Render();
  }

  HushkiteEditor editor;
  AEffect& effect;
};

} // namespace

TEST_F(EditorFollows, ProgramChangesStateRestoresAndAutomationReachEveryControlAtTheNextTick)
{
  std::vector<uint8_t> state;
  {
    HushkiteEditor source;
    AEffect& e = source.plug->GetAEffect();
    for (int idx = 0; idx < kParamCount; ++idx)
      e.setParameter(&e, idx, 0.6f); // linear phase, "Side only", every switch on
    void* data = nullptr;
    const intptr_t size = e.dispatcher(&e, effGetChunk, 0, 0, &data, 0.0f);
    state.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }

  const struct
  {
    const char* what;
    float start;  // every parameter's normalised value while the editor opens
    std::function<void()> change;
  } cases[] = {
    // From linear phase lit and "Right Only" to LWR, Normal and the sidechain on.
    {"program change to Sidechain", 1.0f, [&] { Dispatch(effSetProgram, 0, 11); }},
    // From LWR to linear phase (Slope greyed) and "Side only".
    {"program change to MixDSSides", 0.0f, [&] { Dispatch(effSetProgram, 0, 7); }},
    {"state restore", 0.0f,
     [&] { Dispatch(effSetChunk, 0, static_cast<intptr_t>(state.size()), state.data()); }},
    // From everything at its top to LWR, "Mid Only" and every switch off.
    {"automation of every parameter", 1.0f, [&] { AutomateAll(0.35f); }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    editor.plug->CloseWindow();
    OpenAt(c.start);
    const IGraphicsImage before = Render();

    c.change();
    Tick();
    const IGraphicsImage followed = Render();
    EXPECT_GT(Compare(followed, before).pixels, 1000) << "the change shows";
    EXPECT_EQ(Compare(followed, FreshRender()).pixels, 0) << Compare(followed, FreshRender());
  }
}

TEST_F(EditorFollows, ReturnToNormalForAMonoLayoutReachesEveryControl)
{
  OpenAt(1.0f); // "Right Only"
  const IGraphicsImage before = Render();

  // A silent mono block: the layout changes, the meters stay at rest.
  editor.plug->SetChannelConnections(iplug::kOutput, 1, 1, false);
  std::vector<double> silence(256, 0.0), outL(256), outR(256);
  double* ins[4] = {silence.data(), silence.data(), silence.data(), silence.data()};
  double* outs[2] = {outL.data(), outR.data()};
  editor.plug->ProcessBlock(ins, outs, 256);
  Tick();
  ASSERT_EQ(editor.plug->GetParam(kParamMode)->Value(), 0.0);

  const IGraphicsImage followed = Render();
  EXPECT_GT(Compare(followed, before).pixels, 100) << "Normal is selected and the selector greyed";
  EXPECT_EQ(Compare(followed, FreshRender()).pixels, 0) << Compare(followed, FreshRender());
}
