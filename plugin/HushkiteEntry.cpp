// The entry points a host calls, with C linkage: they create an instance through
// iplug::MakePlug, which each module defines for the class it is built for
// (plugin/HushkiteMakePlug.cpp in Hushkite.so and HushkiteAAX.so).

#include <algorithm>
#include <new>

#include "plugin/Hushkite.h"

#define HUSHKITE_EXPORT __attribute__((visibility("default")))

#if defined(HUSHKITE_AAX)

extern "C" HUSHKITE_EXPORT AAX_CEffectParameters* MakeAAXEffectParameters()
{
  try
  {
    iplug::IPlugAAX* plug = iplug::MakePlug(iplug::InstanceInfo());
    return plug ? static_cast<iplug::AAX_CIPlugParameters*>(plug) : nullptr;
  }
  catch (const std::bad_alloc&)
  {
    // A failed construction must not unwind into the host: the host gets no instance.
    return nullptr;
  }
}

#else

using iplug::vst2::AEffect;
using iplug::vst2::HostCallback;

extern "C" HUSHKITE_EXPORT AEffect* VSTPluginMain(HostCallback hostCallback)
{
  iplug::InstanceInfo info;
  info.mVSTHostCallback = hostCallback;
  iplug::IPlugVST2* plug = nullptr;
  try
  {
    plug = iplug::MakePlug(info);
  }
  catch (const std::bad_alloc&)
  {
    // A failed construction must not unwind into the host: the host gets no instance.
    return nullptr;
  }
  if (!plug)
    return nullptr;
  plug->EnsureDefaultPreset();
  AEffect& effect = plug->GetAEffect();
  effect.numPrograms = std::max(effect.numPrograms, 1);
  return &effect;
}

// The same entry under the name older hosts look for. A C++ function cannot be called main,
// so the exported symbol name is given to the assembler directly.
extern "C" HUSHKITE_EXPORT AEffect* VSTPluginMainAsMain(HostCallback hostCallback) __asm__("main");
extern "C" AEffect* VSTPluginMainAsMain(HostCallback hostCallback)
{
  return VSTPluginMain(hostCallback);
}

#endif
