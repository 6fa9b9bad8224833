// The values Hushkite adds to its configuration record for AAX hosts.

#include "iplug/aax/AAXDescription.h"
#include "plugin/HushkiteConfig.h"

iplug::AAXEffectInfo iplug::MakeAAXEffectInfo()
{
  AAXEffectInfo info;
  info.config = MakeHushkiteConfig();
  info.names = "Hushkite\nHushkite";
  info.mfrName = "Quil";
  info.effectID = "com.Quillmarsh.aax.Hushkite";
  info.category = kAAXCategoryDynamics;
  // The variants are "1-1" (mono) and "2-2" (stereo), in that order.
  info.nativeTypeIDs = {static_cast<AAX_CTypeID>(FourCC("IEF1")), static_cast<AAX_CTypeID>(FourCC("IEF2"))};
  info.audioSuiteTypeIDs = {static_cast<AAX_CTypeID>(FourCC("IEA1")), static_cast<AAX_CTypeID>(FourCC("IEA2"))};
  info.midiNodeName = "Hushkite Midi";
  return info;
}
