#pragma once
// A look at an audio file's own header, for what libsndfile smooths over: it reads what the file
// holds where the header declares more, and a WAV data chunk that declares no audio as empty,
// without a word; and it refuses a WAV format chunk without saying which field is wrong.
// WAV (and RF64), AIFF (and AIFC) and AU headers are read.

#include <cstdint>
#include <optional>
#include <string>

struct DeclaredAudio
{
  // The frames the header declares, where it declares a count.
  std::optional<uint64_t> frames;
  // A WAV's format chunk: its sample rate and channels as written.
  bool hasWavFormat = false;
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  // Bytes after a WAV data chunk that declares none which are no well-formed chunks: audio that
  // the header does not own; and the frames they would make.
  uint64_t strayBytes = 0;
  uint64_t strayFrames = 0;
};

// What the header of a WAV, RF64, AIFF, AIFC or AU file declares; nothing for any other file.
// Reads the file by its path, so it is only for regular files.
std::optional<DeclaredAudio> InspectHeader(const std::string& path);
