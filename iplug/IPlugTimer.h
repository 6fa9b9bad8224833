#pragma once
// A periodic timer that is polled from the thread that owns it.
//
// The framework's idle work must run on the host's user-interface thread. On Linux that is
// the thread that calls the plug-in's idle and editor-idle requests, so the timer does not
// start a thread of its own: each Poll() on that thread fires the callback when at least one
// period has passed since it last fired.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace iplug {

class Timer
{
public:
  using ITimerFunction = std::function<void(Timer& timer)>;

  static std::unique_ptr<Timer> Create(ITimerFunction function, uint32_t intervalMs);

  // User-interface thread: fires the callback if a period has passed. Returns true when it fired.
  bool Poll();
  // User-interface thread: fires the callback now, whatever the time (tests tick it this way).
  void Fire();
  void Stop() { mRunning = false; }
  bool IsRunning() const { return mRunning; }
  uint32_t GetIntervalMs() const { return mIntervalMs; }

private:
  Timer(ITimerFunction function, uint32_t intervalMs);

  ITimerFunction mFunction;
  uint32_t mIntervalMs;
  bool mRunning = true;
  std::chrono::steady_clock::time_point mLastFired;
};

} // namespace iplug
