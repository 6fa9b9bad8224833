#include "plugin/Hushkite.h"

#include "plugin/HushkiteConfig.h"

Hushkite::Hushkite(const iplug::InstanceInfo& info) : HushkitePluginAPI(info, MakeHushkiteConfig())
{
  // The members above hold their construction values; each parameter takes its default from
  // its mirror.
  InitParameters();
  MakeFactoryPresets();
}

Hushkite::~Hushkite() = default;
