#include "plugin/HushkiteConfig.h"

#include "iplug/IPlugConstants.h"
#include "plugin/HushkiteConstants.h"

iplug::Config MakeHushkiteConfig()
{
  iplug::Config config{};
  config.nParams = kParamCount;
  config.nPresets = kNumFactoryPresets;
  // Mono in and out, with or without a mono sidechain; stereo in and out, with no sidechain,
  // a mono one or a stereo one.
  config.channelIOStr = "1-1 1.1-1 2-2 2.1-2 2.2-2";
  config.pluginName = "Hushkite";
  config.productName = "Hushkite";
  config.mfrName = "Quillmarsh";
  config.vendorVersion = 0x00010303; // 1.3.3
  config.uniqueID = iplug::FourCC("ague");
  config.mfrID = iplug::FourCC("Quil");
  config.latency = 0; // the real latency is reported once the sample rate is known
  config.plugDoesMidiIn = false;
  config.plugDoesMidiOut = false;
  config.plugDoesMPE = false;
  config.plugDoesChunks = false; // the state is the list of parameter values
  config.plugType = iplug::kPlugTypeEffect;
  config.plugHasUI = true;
  config.plugWidth = kEditorWidth;
  config.plugHeight = kEditorHeight;
  config.plugMinWidth = 275;
  config.plugMaxWidth = 1100;
  config.plugMinHeight = 108;
  config.plugMaxHeight = 432;
  config.plugHostResize = false;
#if defined(__APPLE__)
  config.bundleID = "com.Quillmarsh.vst.Hushkite";
#else
  config.bundleID = "";
#endif
  return config;
}
