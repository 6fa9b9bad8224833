// The plug-in object that Hushkite.so and HushkiteAAX.so create.

#include "plugin/HushkiteMakePlug.h"

namespace iplug {

HushkitePluginAPI* MakePlug(const InstanceInfo& info)
{
  return hushkite::MakePlugLocked<Hushkite>(info);
}

} // namespace iplug
