/*
 * Carries a file's broadcast extension, text strings and cue points through libsndfile.
 * ReadMetadata gathers them from the input, WriteMetadata puts them into the output shifted by the
 * kept latency, and MetadataMissing reads the finished file back to name what it lost. Cue lists
 * pass through CueBuffer because libsndfile takes them as one record of variable length.
 * WriteMetadata ignores what its calls return, so only MetadataMissing, given the file read back,
 * shows what a format refused.
 */
#include "host/AudioMetadata.h"

#include <cstddef>
#include <memory>

namespace {

// A list of cue points of any length: libsndfile's record is a count followed by the points.
struct CueBuffer
{
  // Sizes the record in 32-bit words: one for the count, then the points' bytes rounded up to
  // whole words. Were a point 10 bytes, 3 points would take 30 bytes, (30 + 3) / 4 = 8 words, so 9
  // in all. The words start zeroed, and holding them as uint32_t keeps the count aligned.
  explicit CueBuffer(uint32_t count)
    : words(1 + (static_cast<size_t>(count) * sizeof(SF_CUE_POINT) + sizeof(uint32_t) - 1) / sizeof(uint32_t), 0u)
  {
    words[0] = count;
  }
  static_assert(offsetof(SF_CUES, cue_points) == sizeof(uint32_t), "a cue list is its count, then its points");
  static_assert(alignof(SF_CUE_POINT) <= alignof(uint32_t), "the points follow the count without padding");

  void* Record() { return words.data(); }
  int Bytes() const { return static_cast<int>(words.size() * sizeof(uint32_t)); }
  // The points start one word in, the offset the two assertions above tie to SF_CUES.
  SF_CUE_POINT* Points() { return reinterpret_cast<SF_CUE_POINT*>(words.data() + 1); }

  std::vector<uint32_t> words;
};

const char* StringName(int type)
{
  switch (type)
  {
    case SF_STR_TITLE: return "TITLE";
    case SF_STR_COPYRIGHT: return "COPYRIGHT";
    case SF_STR_SOFTWARE: return "SOFTWARE";
    case SF_STR_ARTIST: return "ARTIST";
    case SF_STR_COMMENT: return "COMMENT";
    case SF_STR_DATE: return "DATE";
    case SF_STR_ALBUM: return "ALBUM";
    case SF_STR_LICENSE: return "LICENSE";
    case SF_STR_TRACKNUMBER: return "TRACKNUMBER";
    case SF_STR_GENRE: return "GENRE";
    default: return "text";
  }
}

uint32_t CueCount(SNDFILE* file)
{
  uint32_t count = 0;
  // A failed query counts as no cues, so callers skip the cue record altogether.
  if (sf_command(file, SFC_GET_CUE_COUNT, &count, sizeof(count)) != SF_TRUE)
    return 0;
  return count;
}

} // namespace

AudioMetadata ReadMetadata(SNDFILE* file)
{
  AudioMetadata metadata;
  AudioMetadata::BroadcastInfo broadcast{};
  // Reads into a zeroed record of the full BroadcastInfo size; it is kept only when the file has
  // the chunk.
  if (sf_command(file, SFC_GET_BROADCAST_INFO, &broadcast, sizeof(broadcast)) == SF_TRUE)
    metadata.broadcast = broadcast;
  for (int type = SF_STR_FIRST; type <= SF_STR_LAST; ++type)
  {
    const char* text = sf_get_string(file, type);
    // A null or empty string counts as absent, so it is never written or checked.
    if (text && *text)
      metadata.strings.emplace_back(type, text);
  }
  if (const uint32_t count = CueCount(file))
  {
    CueBuffer cues(count);
    if (sf_command(file, SFC_GET_CUE, cues.Record(), cues.Bytes()) == SF_TRUE)
      metadata.cues.assign(cues.Points(), cues.Points() + cues.words[0]);
  }
  return metadata;
}

void WriteMetadata(SNDFILE* file, const AudioMetadata& metadata, int64_t delayFrames)
{
  // What a format cannot hold is refused here or silently left out; MetadataMissing finds out
  // from the written file.
  if (metadata.broadcast)
  {
    AudioMetadata::BroadcastInfo broadcast = *metadata.broadcast;
    const uint64_t reference = (uint64_t(broadcast.time_reference_high) << 32) | broadcast.time_reference_low;
    const uint64_t delay = static_cast<uint64_t>(delayFrames);
    // Moves the 64-bit time reference earlier by the delay, stopping at 0. A reference of 48000
    // with a delay of 1024 becomes 46976; a delay past the reference gives 0.
    const uint64_t moved = reference > delay ? reference - delay : 0;
    broadcast.time_reference_low = static_cast<uint32_t>(moved);
    broadcast.time_reference_high = static_cast<uint32_t>(moved >> 32);
    sf_command(file, SFC_SET_BROADCAST_INFO, &broadcast, sizeof(broadcast));
  }
  for (const auto& [type, text] : metadata.strings)
    sf_set_string(file, type, text.c_str());
  if (!metadata.cues.empty())
  {
    CueBuffer cues(static_cast<uint32_t>(metadata.cues.size()));
    for (size_t i = 0; i < metadata.cues.size(); ++i)
    {
      SF_CUE_POINT point = metadata.cues[i];
      // Both the position and the sample offset move later by the delay, with the audio.
      point.position += static_cast<uint32_t>(delayFrames);
      point.sample_offset += static_cast<uint32_t>(delayFrames);
      cues.Points()[i] = point;
    }
    sf_command(file, SFC_SET_CUE, cues.Record(), cues.Bytes());
  }
}

std::vector<std::string> MetadataMissing(const AudioMetadata& written, SNDFILE* readBack)
{
  std::vector<std::string> missing;
  if (written.broadcast)
  {
    AudioMetadata::BroadcastInfo broadcast{};
    // Only the chunk's presence is checked, not its contents.
    if (sf_command(readBack, SFC_GET_BROADCAST_INFO, &broadcast, sizeof(broadcast)) != SF_TRUE)
      missing.push_back("the broadcast extension (bext)");
  }
  for (const auto& [type, text] : written.strings)
  {
    const char* held = sf_get_string(readBack, type);
    // A string is missing unless it reads back with exactly the text written.
    if (!held || text != held)
      missing.push_back(std::string("the ") + StringName(type) + " string");
  }
  // Cues are compared by count only.
  if (!written.cues.empty() && CueCount(readBack) != written.cues.size())
    missing.push_back("the cue points");
  return missing;
}
