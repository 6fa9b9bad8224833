#pragma once
// The metadata that a run carries from the input to the output, as far as libsndfile reads and
// writes it: a broadcast WAV's 'bext' chunk (its time reference places the take on a timeline),
// the text strings (title, artist, ... : INFO in a WAV, comments in FLAC and Ogg) and the cue
// points.

#include <sndfile.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AudioMetadata
{
  // The broadcast extension with room for a long coding history: libsndfile keeps up to 16 KiB
  // of it and takes only a record smaller than its own.
  using BroadcastInfo = SF_BROADCAST_INFO_VAR(16000);

  std::optional<BroadcastInfo> broadcast;
  std::vector<std::pair<int, std::string>> strings; // SF_STR_* and the text
  std::vector<SF_CUE_POINT> cues;

  bool Empty() const { return !broadcast && strings.empty() && cues.empty(); }
};

AudioMetadata ReadMetadata(SNDFILE* file);

// Writes it into a file open for writing, before its first sample. `delayFrames` is how much
// later the audio starts in the output than in the input (the latency when it is kept): cue
// points move with the audio, and the time reference moves back by as much, so that the audio
// stays where it was on the timeline.
void WriteMetadata(SNDFILE* file, const AudioMetadata& metadata, int64_t delayFrames);

// What of `written` a file read back does not hold: "the broadcast extension (bext)", "the cue
// points", "the LICENSE string", ...
std::vector<std::string> MetadataMissing(const AudioMetadata& written, SNDFILE* readBack);
