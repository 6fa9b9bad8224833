// A host's three threads on one instance with the editor open in a real X window (Xvfb): the
// audio thread processes single-precision blocks; the host's thread automates parameters,
// recalls programs and restores states, as hosts do off the user-interface thread (a project
// loading in the background, a MIDI program change, a preset browser's worker); the
// user-interface thread idles the editor, fires the idle timer, reads the program names,
// renders pictures, and closes and reopens the editor.
//
// Built with ThreadSanitizer this shows that the editor's objects are touched by the
// user-interface thread alone; in every build, that nothing crashes and that the open editor
// ends up showing exactly what a freshly opened editor shows for the values the host left.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ReliabilityHelpers.h"
#include "iplug/igraphics/IControl.h"
#include "iplug/igraphics/IGraphics.h"
#include "support/XvfbServer.h"

// Xlib last: its macros (None, Bool, ...) would clash with names in the headers above.
#include <X11/Xlib.h>

using namespace iplug::vst2;
using namespace reliability;
using testhost::DirectInstance;

namespace {

constexpr float kRate = 48000.0f;
constexpr int kDeclaredBlockSize = 512;
constexpr int kMaxBlock = 2048;
// Editor openings of the user-interface thread. Each stays open for at least this many idle
// calls, and until the host has recalled a program or a state this many times meanwhile.
constexpr int kEditorOpenings = 4;
constexpr int kIdlesPerOpening = 20;
constexpr int kRecallsPerOpening = 8;
// The user-interface thread gives up waiting for the host after this many idle calls.
constexpr int kMaxIdlesPerOpening = 5000;

// States of the plug-in as a host saved them: random values, one state each.
std::vector<std::vector<uint8_t>> SavedStates(int count)
{
  std::vector<std::vector<uint8_t>> states;
  DirectInstance source;
  source.Dispatch(effOpen);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int s = 0; s < count; ++s)
  {
    for (int idx = 0; idx < kParamCount; ++idx)
      source.SetParameter(idx, unit(rng));
    void* data = nullptr;
    const intptr_t size = source.Dispatch(effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    states.emplace_back(bytes, bytes + size);
  }
  return states;
}

std::string FileContents(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The picture that the render request draws of the editor as it stands.
std::string Picture(DirectInstance& plug, const std::string& path)
{
  if (plug.Dispatch(effVendorSpecific, kVendorSpecificRenderEditorPNG, 0, const_cast<char*>(path.c_str()), 1.0f) != 1)
    return {};
  return FileContents(path);
}

class EditorThreadStress : public testing::TestWithParam<ChannelLayout>
{
};

} // namespace

// Stereo with a stereo sidechain, and mono, where the editor's idle tick itself sets the
// channel mode back to Normal while the host recalls programs that choose another.
INSTANTIATE_TEST_SUITE_P(Layouts, EditorThreadStress, testing::Values(ChannelLayout{4, 2}, ChannelLayout{2, 1}),
                         [](const auto& info) { return ChannelLayoutName(info.param); });

TEST_P(EditorThreadStress, RecallsOnAHostThreadWhileTheEditorOpensIdlesAndCloses)
{
  ASSERT_TRUE(testhost::XvfbServer::Get().Running()) << "Xvfb could not be started";
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  // The host's window, which the editor opens in.
  const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 550, 216, 0, 0, 0);
  XMapWindow(display, parent);
  XSync(display, False);
  void* parentId = reinterpret_cast<void*>(static_cast<uintptr_t>(parent));

  const ChannelLayout layout = GetParam();
  const std::vector<std::vector<uint8_t>> states = SavedStates(6);
  const std::string picturePath =
    testing::TempDir() + "editor_thread_stress_" + std::to_string(getpid()) + ".png";
  DirectInstance plug;
  plug.Start(kRate, kDeclaredBlockSize);
  ASSERT_TRUE(plug.SetSpeakerArrangement(layout.nIn, layout.nOut));

  std::atomic<bool> editorOpen{false};
  std::atomic<bool> uiDone{false};
  std::atomic<bool> hostDone{false};
  std::atomic<int> recallsWhileOpen{0};
  std::atomic<int> nonFiniteBlocks{0};
  std::atomic<int> failedOpenings{0};

  // Audio thread: single-precision blocks of random length (0 included) until the host is done.
  std::thread audio([&] {
    Buffers programme(kMaxBlock * 4);
    SibilantProgramme(kRate, 31).Fill(programme, 0, programme.Frames());
    std::vector<std::vector<float>> in(4, std::vector<float>(kMaxBlock)), out(2, std::vector<float>(kMaxBlock));
    float* inPtrs[4] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
    float* outPtrs[2] = {out[0].data(), out[1].data()};
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> length(0, kMaxBlock);
    std::uniform_int_distribution<int> offset(0, kMaxBlock * 3);
    while (!hostDone.load())
    {
      const int frames = length(rng);
      const int start = offset(rng);
      for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < frames; ++i)
          in[static_cast<size_t>(ch)][static_cast<size_t>(i)] = static_cast<float>(programme.inPtrs[ch][start + i]);
      plug.ProcessFloat(inPtrs, outPtrs, frames);
      bool finite = true;
      for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
          finite = finite && std::isfinite(out[static_cast<size_t>(ch)][static_cast<size_t>(i)]);
      if (!finite)
        nonFiniteBlocks.fetch_add(1);
      // A real audio thread waits for its next buffer; this one leaves the others some room.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });

  // Host thread: automation with the texts a host shows, program changes and state restores,
  // until the user-interface thread has finished.
  std::thread host([&] {
    std::mt19937 rng(4);
    std::uniform_int_distribution<int> param(0, kParamCount - 1);
    std::uniform_int_distribution<int> program(0, kNumFactoryPresets - 1);
    std::uniform_int_distribution<size_t> state(0, states.size() - 1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    char text[64];
    for (int n = 0; !uiDone.load(); ++n)
    {
      // Short pauses keep the host's requests spread over the editor's opening, idling and
      // closing alike, without taking a core of its own.
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      const bool open = editorOpen.load();
      switch (n % 6)
      {
        case 0:
          plug.SetProgram(program(rng));
          recallsWhileOpen.fetch_add(open ? 1 : 0);
          break;
        case 3:
        {
          std::vector<uint8_t> bytes = states[state(rng)];
          plug.Dispatch(effSetChunk, 0, static_cast<intptr_t>(bytes.size()), bytes.data());
          recallsWhileOpen.fetch_add(open ? 1 : 0);
          break;
        }
        default:
        {
          const int idx = param(rng);
          plug.SetParameter(idx, unit(rng));
          plug.Dispatch(effGetParamDisplay, idx, 0, text);
          break;
        }
      }
    }
    hostDone.store(true);
  });

  // User-interface thread: the editor opened in the host's window, idled, drawn into pictures
  // and closed again, over and over; the program names read as a host's menu reads them.
  std::thread ui([&] {
    iplug::Timer* timer = plug.plug().GetTimer();
    char name[kVstMaxProgNameLen + 1];
    for (int opening = 0; opening < kEditorOpenings; ++opening)
    {
      ERect* rect = nullptr;
      plug.Dispatch(effEditGetRect, 0, 0, &rect);
      if (opening == 1)
        Picture(plug, picturePath); // a picture with no editor open
      if (plug.Dispatch(effEditOpen, 0, 0, parentId) != 1)
        failedOpenings.fetch_add(1);
      const int recallsBefore = recallsWhileOpen.load();
      editorOpen.store(true);
      for (int idle = 0; idle < kMaxIdlesPerOpening; ++idle)
      {
        if (idle >= kIdlesPerOpening && recallsWhileOpen.load() - recallsBefore >= kRecallsPerOpening)
          break;
        plug.Dispatch(effEditIdle);
        plug.Dispatch(effIdle);
        timer->Fire();
        plug.Dispatch(effGetProgramName, 0, 0, name);
        plug.Dispatch(effGetProgramNameIndexed, idle % kNumFactoryPresets, 0, name);
        if (idle == kIdlesPerOpening / 2)
          Picture(plug, picturePath);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      // The last opening stays open for the checks below.
      if (opening + 1 < kEditorOpenings)
      {
        editorOpen.store(false);
        plug.Dispatch(effEditClose);
      }
    }
    uiDone.store(true);
  });

  ui.join();
  host.join();
  audio.join();

  EXPECT_EQ(failedOpenings.load(), 0);
  EXPECT_EQ(nonFiniteBlocks.load(), 0);
  EXPECT_GE(recallsWhileOpen.load(), kEditorOpenings * kRecallsPerOpening) << "the host recalled while the editor was open";

  // The threads are done; this thread now plays the user-interface thread. One tick passes on
  // what the host changed last, then every control shows its parameter.
  plug.plug().GetTimer()->Fire();
  iplug::igraphics::IGraphics* graphics = plug.plug().GetUI();
  ASSERT_NE(graphics, nullptr);
  for (int idx = 0; idx < kParamCount; ++idx)
  {
    const double normalized = plug.plug().GetParam(idx)->GetNormalized();
    graphics->ForControlWithParam(idx, [&](iplug::igraphics::IControl& control) {
      EXPECT_EQ(control.GetValue(), normalized) << "parameter " << idx;
    });
  }
  const bool linearPhase = plug.plug().GetParam(kParamXover)->Value() >= 0.5;
  graphics->ForControlWithParam(kParamSlope, [&](iplug::igraphics::IControl& control) {
    EXPECT_EQ(control.IsDisabled(), linearPhase);
  });

  // And the open editor draws exactly what a freshly opened one draws.
  const std::string followed = Picture(plug, picturePath);
  plug.Dispatch(effEditClose);
  ASSERT_EQ(plug.Dispatch(effEditOpen, 0, 0, parentId), 1);
  plug.plug().GetTimer()->Fire();
  const std::string fresh = Picture(plug, picturePath);
  plug.Dispatch(effEditClose);
  ASSERT_FALSE(fresh.empty());
  EXPECT_TRUE(followed == fresh) << "the open editor differs from a fresh one";

  std::remove(picturePath.c_str());
  XDestroyWindow(display, parent);
  XCloseDisplay(display);
}
