#pragma once
// A look at a WAV file's own header, for what libsndfile smooths over: the size that the data
// chunk declares (libsndfile reads what the file holds, and a data chunk that declares no audio
// as empty, without a word), and a format chunk that libsndfile refuses.

#include <cstdint>
#include <optional>
#include <string>

struct WavLayout
{
  bool hasFormat = false;       // a 'fmt ' chunk was found before the data
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  uint16_t blockAlign = 0;      // bytes per frame
  bool hasData = false;         // a 'data' chunk was found
  uint64_t dataDeclared = 0;    // bytes the data chunk declares (RF64: from its 'ds64' chunk)
  uint64_t dataAvailable = 0;   // bytes from the data chunk's start to the end of the file
  // Bytes after a data chunk that declares none which are no well-formed chunks: audio that
  // the header does not own.
  uint64_t strayBytes = 0;
};

// The layout of a RIFF/WAVE or RF64 file; nothing for any other file, or one too short for a
// RIFF header. Reads the file by its path, so it is only for regular files.
std::optional<WavLayout> InspectWav(const std::string& path);
