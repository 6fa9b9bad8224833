#pragma once
// What a render did, printed at its end: the audio, the latency, the settings, and how much
// the plug-in reduced, from the meter values it reported after each block.

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "plugin/HushkiteMeterRequest.h"

// The meter values of all blocks, added up.
class MeterTally
{
public:
  void Add(const HushkiteMeterReport& report, int frames);
  // A plug-in that does not answer the meter request leaves the tally without figures.
  void MarkUnreported() { mReported = false; }

  bool Reported() const { return mReported && mTotalFrames > 0; }
  // The deepest reduction of any block, in dB.
  double DeepestReductionDB() const { return mDeepestReductionDB; }
  // Shares of the processed frames that lie in blocks with reduction, and with the gain held
  // at the maximum attenuation.
  double ReducingShare() const;
  double FloorShare() const;

private:
  bool mReported = true;
  double mDeepestReductionDB = 0.0;
  int64_t mTotalFrames = 0;
  int64_t mReducingFrames = 0;
  int64_t mFloorFrames = 0;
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
  int64_t frames = 0;
  int latency = 0;
  bool latencyKept = false;
  std::string preset;
  std::vector<std::pair<std::string, std::string>> changedParameters; // name, display with unit
  MeterTally meters;
  int64_t clippedSamples = 0;
};

void PrintSummary(std::ostream& out, const RenderSummary& summary);
