#pragma once
// The channel mode of a block as a constant the compiler knows, so that each mode gets loops
// of its own (or one frame its own formula) without a test of the mode per frame.

#include <cstdint>
#include <type_traits>

#include "plugin/HushkiteConstants.h"

namespace hushkite
{

template <int kMode>
using ChannelMode = std::integral_constant<int, kMode>;

// Calls f with ChannelMode<mode>; any value outside the modes counts as Normal.
template <typename F>
inline void WithChannelMode(int32_t mode, F&& f)
{
  switch (mode)
  {
    case kModeMid: f(ChannelMode<kModeMid>()); break;
    case kModeSide: f(ChannelMode<kModeSide>()); break;
    case kModeLeft: f(ChannelMode<kModeLeft>()); break;
    case kModeRight: f(ChannelMode<kModeRight>()); break;
    default: f(ChannelMode<kModeNormal>()); break;
  }
}

} // namespace hushkite
