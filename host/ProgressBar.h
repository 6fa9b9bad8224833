#pragma once
// A progress bar on standard error, redrawn in place whenever the whole percentage changes.

#include <cstdint>

class ProgressBar
{
public:
  // Nothing is drawn when `show` is false.
  ProgressBar(int64_t totalFrames, bool show);
  // A bar left unfinished (the render failed) ends its line, so that a message starts on a
  // line of its own.
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Update(int64_t doneFrames);
  void Finish();

  // Renders are shown a bar when they are longer than this and standard error is a terminal.
  static constexpr double kMinSeconds = 5.0;

private:
  void Draw(int percent);

  int64_t mTotalFrames;
  bool mShow;
  int mDrawnPercent = -1;
  bool mFinished = false;
};
