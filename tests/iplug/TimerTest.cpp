/*
 * Checks a polled timer: Poll runs the callback and returns true only once a 20 ms period has
 * passed, Fire runs it at once, and after Stop neither runs it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "iplug/IPlugTimer.h"

TEST(Timer, PollFiresOnlyAfterAPeriod)
{
  int fired = 0;
  auto timer = iplug::Timer::Create([&](iplug::Timer&) { ++fired; }, 20);
  EXPECT_FALSE(timer->Poll());
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_TRUE(timer->Poll());
  EXPECT_FALSE(timer->Poll());
  timer->Fire();
  EXPECT_EQ(fired, 2);
  timer->Stop();
  timer->Fire();
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_FALSE(timer->Poll());
  EXPECT_EQ(fired, 2);
}
