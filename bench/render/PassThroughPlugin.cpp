// A VST2 plug-in that passes its inputs through unchanged, built only for the whole-file
// benchmark: hushkite-render runs a file through it and through Hushkite.so alike, so that
// the difference of the two times is Hushkite's share of the whole run. It has the same
// channel layouts as Hushkite, no parameters, one preset, no latency and no editor.

#include <algorithm>
#include <mutex>

#include "iplug/IPlugConfig.h"
#include "iplug/IPlugConstants.h"
#include "iplug/vst2/IPlugVST2.h"

namespace {

iplug::Config MakePassThroughConfig()
{
  iplug::Config config{};
  config.nParams = 0;
  config.nPresets = 1;
  config.channelIOStr = "1-1 1.1-1 2-2 2.1-2 2.2-2";
  config.pluginName = "PassThrough";
  config.productName = "PassThrough";
  config.mfrName = "Quillmarsh";
  config.vendorVersion = 0x00010000;
  config.uniqueID = iplug::FourCC("psth");
  config.mfrID = iplug::FourCC("Quil");
  config.latency = 0;
  config.plugType = iplug::kPlugTypeEffect;
  config.plugHasUI = false;
  config.bundleID = "";
  return config;
}

class PassThrough final : public iplug::IPlugVST2
{
public:
  explicit PassThrough(const iplug::InstanceInfo& info) : IPlugVST2(info, MakePassThroughConfig()) {}

  // Audio thread: copies the main inputs to the outputs. Allocates nothing, takes no lock.
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    const int channels = IsChannelConnected(iplug::kOutput, 1) ? 2 : 1;
    for (int c = 0; c < channels && nFrames > 0; ++c)
      if (inputs[c] != outputs[c])
        std::copy(inputs[c], inputs[c] + nFrames, outputs[c]);
  }
};

} // namespace

namespace iplug {

IPlugVST2* MakePlug(const InstanceInfo& info)
{
  static std::mutex sMutex;
  std::lock_guard<std::mutex> lock(sMutex);
  return new PassThrough(info);
}

} // namespace iplug

extern "C" __attribute__((visibility("default"))) iplug::vst2::AEffect* VSTPluginMain(
    iplug::vst2::HostCallback hostCallback)
{
  iplug::InstanceInfo info;
  info.mVSTHostCallback = hostCallback;
  iplug::IPlugVST2* plug = iplug::MakePlug(info);
  plug->EnsureDefaultPreset();
  iplug::vst2::AEffect& effect = plug->GetAEffect();
  effect.numPrograms = std::max(effect.numPrograms, 1);
  return &effect;
}
