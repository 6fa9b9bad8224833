#include "host/Summary.h"

#include <algorithm>
#include <cstdio>

void MeterTally::Add(const HushkiteMeterReport& report, int frames)
{
  // The meter value is the block's deepest reduction in dB divided by 10.
  mDeepestReductionDB = std::max(mDeepestReductionDB, 10.0 * static_cast<double>(report.gainReduction));
  mTotalFrames += frames;
  if (report.reductionActive)
    mReducingFrames += frames;
  if (report.floorReached)
    mFloorFrames += frames;
}

double MeterTally::ReducingShare() const
{
  return mTotalFrames > 0 ? static_cast<double>(mReducingFrames) / static_cast<double>(mTotalFrames) : 0.0;
}

double MeterTally::FloorShare() const
{
  return mTotalFrames > 0 ? static_cast<double>(mFloorFrames) / static_cast<double>(mTotalFrames) : 0.0;
}

namespace {

std::string Format(const char* format, double value)
{
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), format, value);
  return buffer;
}

void Line(std::ostream& out, const std::string& key, const std::string& value)
{
  out << "  " << key << ":" << std::string(key.size() < 18 ? 18 - key.size() : 1, ' ') << value << "\n";
}

} // namespace

void PrintSummary(std::ostream& out, const RenderSummary& s)
{
  out << "hushkite-render: " << s.inputPath << " -> " << s.outputPath << "\n";
  Line(out, "sample rate", std::to_string(s.sampleRate) + " Hz");
  Line(out, "channels", std::to_string(s.channels) + (s.channels == 1 ? " (mono)" : " (stereo)"));
  if (s.sidechainPath.empty())
    Line(out, "sidechain", "none");
  else
    Line(out, "sidechain", s.sidechainPath + " (" + std::to_string(s.sidechainChannels) +
                             (s.sidechainChannels == 1 ? " channel" : " channels") +
                             (s.sidechainMixedToMono ? ", mixed to mono" : "") + ")");
  Line(out, "length", Format("%.3f s", s.sampleRate > 0 ? static_cast<double>(s.frames) / s.sampleRate : 0.0) +
                        " (" + std::to_string(s.frames) + " frames)");
  Line(out, "latency", std::to_string(s.latency) + " samples" + (s.latencyKept ? " (kept)" : " (removed)"));
  Line(out, "preset", s.preset);
  std::string changed;
  for (const auto& [name, display] : s.changedParameters)
    changed += (changed.empty() ? "" : ", ") + name + " " + display;
  Line(out, "changed", changed.empty() ? "none" : changed);
  if (s.meters.Reported())
  {
    Line(out, "deepest reduction", Format("%.1f dB", s.meters.DeepestReductionDB()));
    Line(out, "time reducing", Format("%.1f %%", 100.0 * s.meters.ReducingShare()));
    Line(out, "time at max attn", Format("%.1f %%", 100.0 * s.meters.FloorShare()));
  }
  else
    Line(out, "reduction", "not reported by the plug-in");
  if (s.clippedSamples > 0)
    Line(out, "clipped", std::to_string(s.clippedSamples) + " samples beyond full scale");
  Line(out, "output", s.outputPath + " (" + s.outputFormat + ")");
}
