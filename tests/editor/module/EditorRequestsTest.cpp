// The editor through the VST2 interface of the loaded module: the size the host reads, the
// offscreen render request that the command-line host uses, and an editor opened without a
// parent window.

#include <gtest/gtest.h>

#include <cstdio>

#include "ModuleTestSupport.h"

using namespace iplug::vst2;
using edmodule::Image;

namespace {

constexpr int kParamBypass = 8;
constexpr int kParamFreq = 0;

TEST(EditorRequests, GetRectGivesTheDesignSizeInAFrameStartingAtTheOrigin)
{
  testhost::VST2Instance plug;
  plug.Start();
  EXPECT_TRUE(plug.effect()->flags & effFlagsHasEditor);
  ERect* rect = nullptr;
  ASSERT_EQ(plug.Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->right, 550);
  EXPECT_EQ(rect->bottom, 216);
  EXPECT_EQ(plug.Dispatch(effEditGetRect, 0, 0, nullptr), 0);
}

TEST(EditorRequests, RenderWritesTheEditorForTheHostsParameterValues)
{
  testhost::VST2Instance plug;
  plug.Start();
  const std::string path = edmodule::TempPNG("editor_request_render");
  const Image plain = edmodule::RenderEditor(plug, path, 1.0f);
  ASSERT_EQ(plain.mWidth, 550);
  ASSERT_EQ(plain.mHeight, 216);
  // Scale 0 means 1; scale 2 doubles the pixels.
  EXPECT_EQ(edmodule::CountDifferences(edmodule::RenderEditor(plug, path, 0.0f), plain), 0);
  const Image doubled = edmodule::RenderEditor(plug, path, 2.0f);
  EXPECT_EQ(doubled.mWidth, 1100);
  EXPECT_EQ(doubled.mHeight, 432);

  // The host's values show: Bypass on lights its button, the Freq knob turns.
  plug.SetParameter(kParamBypass, 1.0f);
  plug.SetParameter(kParamFreq, 1.0f);
  const Image changed = edmodule::RenderEditor(plug, path, 1.0f);
  auto differsIn = [&](int l, int t, int r, int b) {
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x)
        n += changed.At(x, y) != plain.At(x, y) ? 1 : 0;
    return n;
  };
  EXPECT_GT(differsIn(392, 162, 413, 183), 50);
  EXPECT_GT(differsIn(15, 26, 72, 88), 50);
  EXPECT_EQ(differsIn(194, 0, 550, 150), 0);

  // Requests that are not a render, or name no file, do nothing.
  EXPECT_EQ(plug.Dispatch(effVendorSpecific, 0x12345678, 0, const_cast<char*>(path.c_str()), 1.0f), 0);
  EXPECT_EQ(plug.Dispatch(effVendorSpecific, kVendorSpecificRenderEditorPNG, 0, nullptr, 1.0f), 0);
  EXPECT_EQ(plug.Dispatch(effVendorSpecific, kVendorSpecificRenderEditorPNG, 0, const_cast<char*>(path.c_str()), -1.0f), 0);
  std::remove(path.c_str());
}

TEST(EditorRequests, OpenWithoutParentMakesAnEditorThatIdlesAndCloses)
{
  testhost::VST2Instance plug;
  plug.Start();
  ASSERT_EQ(plug.Dispatch(effEditOpen, 0, 0, nullptr), 1);
  for (int i = 0; i < 3; ++i)
    plug.Dispatch(effEditIdle);
  EXPECT_EQ(plug.Dispatch(effEditClose), 1);
  // Closing twice, and idling with no editor, are harmless.
  EXPECT_EQ(plug.Dispatch(effEditClose), 1);
  plug.Dispatch(effEditIdle);
  ASSERT_EQ(plug.Dispatch(effEditOpen, 0, 0, nullptr), 1);
  EXPECT_EQ(plug.Dispatch(effEditClose), 1);
}

} // namespace
