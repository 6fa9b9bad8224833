#pragma once

namespace hushkite::dsp
{

// False for NaN and both infinities. x - x is 0 for every finite x and NaN otherwise; the
// test needs no library call and vectorises.
inline bool IsFinite(float x)
{
  return x - x == 0.0f;
}

} // namespace hushkite::dsp
