#pragma once
// The configuration record that Hushkite hands to the framework.

#include "iplug/IPlugConfig.h"

iplug::Config MakeHushkiteConfig();
