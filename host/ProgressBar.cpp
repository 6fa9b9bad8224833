/*
 * Draws a one-line percentage bar on standard error, redrawn in place whenever the whole
 * percentage changes, and ends the line on Finish or on destruction.
 */
#include "host/ProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
constexpr int kBarWidth = 40;
}

// A total of zero or less counts as 1, so Update never divides by zero.
ProgressBar::ProgressBar(int64_t totalFrames, bool show) : mTotalFrames(std::max<int64_t>(totalFrames, 1)), mShow(show)
{
}

ProgressBar::~ProgressBar()
{
  // An unfinished bar still gets its newline, so later messages start on a fresh line.
  if (mShow && mDrawnPercent >= 0 && !mFinished)
    std::fputc('\n', stderr);
}

void ProgressBar::Update(int64_t doneFrames)
{
  if (!mShow)
    return;
  // 441000 of 882000 frames gives 50; counts past the total clamp to 100.
  const int percent = static_cast<int>(std::clamp<int64_t>(doneFrames * 100 / mTotalFrames, 0, 100));
  if (percent != mDrawnPercent)
    Draw(percent);
}

void ProgressBar::Finish()
{
  if (!mShow || mFinished)
    return;
  Draw(100);
  std::fputc('\n', stderr);
  mFinished = true;
}

void ProgressBar::Draw(int percent)
{
  // At 50 percent, 20 of the 40 cells are filled.
  const int filled = percent * kBarWidth / 100;
  std::fprintf(stderr, "\rrendering [%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
               std::string(static_cast<size_t>(kBarWidth - filled), '.').c_str(), percent);
  std::fflush(stderr);
  mDrawnPercent = percent;
}
