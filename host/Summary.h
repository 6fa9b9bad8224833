#pragma once
// What a render did, printed at its end: the audio, the latency, the settings, and how much
// the plug-in reduced, from the meter values it reported.

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "plugin/HushkiteMeterRequest.h"

// The meter values of a run, gathered in steps of a fixed length counted from the start of the
// processing. The plug-in reports per block whether any of its samples was reduced; blocks
// that never cross a step's edge make the figures the same for every block size of the render.
class MeterTally
{
public:
  explicit MeterTally(int stepFrames = 1);

  // The report after a run of `frames` frames that lies within one step (see FramesLeftInStep),
  // the runs in order.
  void Add(const HushkiteMeterReport& report, int frames);
  // A plug-in that does not answer the meter request leaves the tally without figures.
  void MarkUnreported() { mReported = false; }
  // The frames from the current position to the end of its step.
  int FramesLeftInStep() const { return mStepFrames - mFramesInStep; }
  int StepFrames() const { return mStepFrames; }

  bool Reported() const { return mReported && TotalFrames() > 0; }
  // The deepest reduction of any sample, in dB.
  double DeepestReductionDB() const { return mDeepestReductionDB; }
  // Shares of the processed frames that lie in steps where some sample was reduced, and where
  // the gain was held at the maximum attenuation.
  double ReducingShare() const;
  double FloorShare() const;

private:
  int64_t TotalFrames() const { return mTotalFrames + mFramesInStep; }

  int mStepFrames;
  bool mReported = true;
  double mDeepestReductionDB = 0.0;
  int64_t mTotalFrames = 0;    // in closed steps
  int64_t mReducingFrames = 0;
  int64_t mFloorFrames = 0;
  int mFramesInStep = 0;       // the open step
  bool mStepReducing = false;
  bool mStepAtFloor = false;
};

struct RenderSummary
{
  std::string inputPath;
  std::string outputPath;
  std::string outputFormat;
  int sampleRate = 0;
  int channels = 0;
  std::string sidechainPath;    // empty without a sidechain
  int sidechainChannels = 0;
  bool sidechainMixedToMono = false;
  std::string sidechainNote;    // a sidechain setting that changes nothing
  int64_t frames = 0;
  int latency = 0;
  bool latencyKept = false;
  std::string preset;
  std::vector<std::pair<std::string, std::string>> changedParameters; // name, display with unit
  std::vector<std::string> inEffect; // settings that take effect in place of those set
  MeterTally meters;
  int64_t clippedSamples = 0;
};

void PrintSummary(std::ostream& out, const RenderSummary& summary);
