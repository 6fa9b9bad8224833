/*
 * Gathers the plug-in's meter reports into per-step figures and prints the summary at the end of a
 * render. Add collects runs into an open step. Once the step is full, Add moves its frames into
 * the closed totals, counting them as reducing or at floor if any run in that step reported so.
 * The share methods fold in the open step, so a partial last step still counts. PrintSummary
 * writes one aligned key-and-value line per fact and shows meter figures only when the tally has
 * them.
 */
#include "host/Summary.h"

#include <algorithm>
#include <cstdio>

// A step below one frame is raised to one, so FramesLeftInStep starts positive and the measuring
// loop always advances.
MeterTally::MeterTally(int stepFrames) : mStepFrames(std::max(stepFrames, 1))
{
}

void MeterTally::Add(const HushkiteMeterReport& report, int frames)
{
  // The meter value is the deepest reduction of the run in dB divided by 10.
  mDeepestReductionDB = std::max(mDeepestReductionDB, 10.0 * static_cast<double>(report.gainReduction));
  mFramesInStep += frames;
  mStepReducing = mStepReducing || report.reductionActive;
  mStepAtFloor = mStepAtFloor || report.floorReached;
  // Runs end at the step's edge, so reaching mStepFrames closes the step. With 48-frame steps,
  // runs of 30 and 18 close it after the second, and the whole step counts as reducing if either
  // run reported reduction.
  if (mFramesInStep < mStepFrames)
    return;
  mTotalFrames += mFramesInStep;
  if (mStepReducing)
    mReducingFrames += mFramesInStep;
  if (mStepAtFloor)
    mFloorFrames += mFramesInStep;
  // The flags start fresh for the next step, while the deepest reduction carries over across
  // steps.
  mFramesInStep = 0;
  mStepReducing = false;
  mStepAtFloor = false;
}

double MeterTally::ReducingShare() const
{
  const int64_t total = TotalFrames();
  // The open partial step counts by its own flag. 48 closed reducing frames plus 20 open
  // non-reducing ones give 48 / 68, about 0.71.
  const int64_t reducing = mReducingFrames + (mStepReducing ? mFramesInStep : 0);
  // With no frames processed the share is 0 instead of a division by zero.
  return total > 0 ? static_cast<double>(reducing) / static_cast<double>(total) : 0.0;
}

double MeterTally::FloorShare() const
{
  const int64_t total = TotalFrames();
  const int64_t atFloor = mFloorFrames + (mStepAtFloor ? mFramesInStep : 0);
  return total > 0 ? static_cast<double>(atFloor) / static_cast<double>(total) : 0.0;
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
  // Values line up in one column when keys are shorter than 18 characters. A key of 18 characters
  // or more gets a single space.
  out << "  " << key << ":" << std::string(key.size() < 18 ? 18 - key.size() : 1, ' ') << value << "\n";
}

std::string Joined(const std::vector<std::string>& parts)
{
  std::string text;
  for (const std::string& part : parts)
    text += (text.empty() ? "" : ", ") + part;
  return text;
}

} // namespace

void PrintSummary(std::ostream& out, const RenderSummary& s)
{
  out << "hushkite-render: " << s.inputPath << " -> " << s.outputPath << "\n";
  Line(out, "sample rate", std::to_string(s.sampleRate) + " Hz");
  Line(out, "channels", std::to_string(s.channels) + (s.channels == 1 ? " (mono)" : " (stereo)"));
  const std::string note = s.sidechainNote.empty() ? "" : "; " + s.sidechainNote;
  if (s.sidechainPath.empty())
    Line(out, "sidechain", "none" + note);
  else
    Line(out, "sidechain", s.sidechainPath + " (" + std::to_string(s.sidechainChannels) +
                             (s.sidechainChannels == 1 ? " channel" : " channels") +
                             (s.sidechainMixedToMono ? ", mixed to mono" : "") + note + ")");
  // A zero sample rate prints 0.000 s instead of dividing by zero.
  Line(out, "length", Format("%.3f s", s.sampleRate > 0 ? static_cast<double>(s.frames) / s.sampleRate : 0.0) +
                        " (" + std::to_string(s.frames) + " frames)");
  Line(out, "latency", std::to_string(s.latency) + " samples" + (s.latencyKept ? " (kept)" : " (removed)"));
  Line(out, "preset", s.preset);
  std::vector<std::string> changed;
  for (const auto& [name, display] : s.changedParameters)
    changed.push_back(name + " " + display);
  Line(out, "changed", changed.empty() ? "none" : Joined(changed));
  if (!s.inEffect.empty())
    Line(out, "in effect", Joined(s.inEffect));
  // This is false when there was no probe, when any run went unanswered, or when nothing was
  // processed.
  if (s.meters.Reported())
  {
    const std::string steps =
      Format(" (in steps of %.0f ms)", s.sampleRate > 0 ? 1000.0 * s.meters.StepFrames() / s.sampleRate : 0.0);
    Line(out, "deepest reduction", Format("%.1f dB", s.meters.DeepestReductionDB()));
    Line(out, "time reducing", Format("%.1f %%", 100.0 * s.meters.ReducingShare()) + steps);
    Line(out, "time at max attn", Format("%.1f %%", 100.0 * s.meters.FloorShare()) + steps);
  }
  else
    Line(out, "reduction", "not reported by the plug-in");
  if (s.clippedSamples > 0)
    Line(out, "clipped", std::to_string(s.clippedSamples) + " samples beyond full scale");
  Line(out, "output", s.outputPath + " (" + s.outputFormat + ")");
}
