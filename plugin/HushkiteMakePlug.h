#pragma once
// How a module constructs its plug-in object, for iplug::MakePlug.

#include <mutex>

#include "plugin/Hushkite.h"

namespace hushkite
{

// Dispatcher thread, or whichever thread the host creates instances on: constructs a Plug
// (Hushkite, or a class built on it) from info. Constructions of instances within one module
// run one after the other, under one process-wide lock; an exception from the constructor
// leaves after the lock is released and the memory freed.
template <class Plug>
HushkitePluginAPI* MakePlugLocked(const iplug::InstanceInfo& info)
{
  static std::recursive_mutex sMutex;
  std::lock_guard<std::recursive_mutex> lock(sMutex);
  return new Plug(info);
}

} // namespace hushkite
