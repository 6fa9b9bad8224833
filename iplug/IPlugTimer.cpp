/*
 * Runs a timer that fires only when polled: Poll measures the time since the last firing against
 * the interval and calls Fire, which stamps the time and runs the callback.
 */
#include "iplug/IPlugTimer.h"

namespace iplug {

Timer::Timer(ITimerFunction function, uint32_t intervalMs)
  : mFunction(std::move(function)), mIntervalMs(intervalMs), mLastFired(std::chrono::steady_clock::now())
{
}

std::unique_ptr<Timer> Timer::Create(ITimerFunction function, uint32_t intervalMs)
{
  return std::unique_ptr<Timer>(new Timer(std::move(function), intervalMs));
}

bool Timer::Poll()
{
  if (!mRunning)
    return false;
  const auto now = std::chrono::steady_clock::now();
  if (now - mLastFired < std::chrono::milliseconds(mIntervalMs))
    return false;
  Fire();
  return true;
}

void Timer::Fire()
{
  if (!mRunning)
    return;
  // Stamped before the callback, so the next period counts from when this firing began.
  mLastFired = std::chrono::steady_clock::now();
  if (mFunction)
    mFunction(*this);
}

} // namespace iplug
