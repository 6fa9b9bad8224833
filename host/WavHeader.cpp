/*
 * Reads a WAV file's chunk headers directly, to report what its format and data chunks declare.
 * InspectWav checks the RIFF or RF64 header, then walks the chunks from byte 12. Each chunk is an
 * 8-byte id and size followed by a body padded to an even length. The walk records the format
 * fields and, for RF64, the 64-bit data size from ds64. It stops at the data chunk, where a
 * declared size of zero leads to a check of whether what follows is well-formed chunks or loose
 * audio.
 */
#include "host/WavHeader.h"

#include <cstring>
#include <fstream>

namespace {

constexpr uint32_t kRF64Placeholder = 0xFFFFFFFFu;

uint32_t Little32(const unsigned char* p)
{
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t Little16(const unsigned char* p)
{
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint64_t Little64(const unsigned char* p)
{
  return uint64_t(Little32(p)) | (uint64_t(Little32(p + 4)) << 32);
}

bool IsChunkId(const unsigned char* id)
{
  for (int i = 0; i < 4; ++i)
  {
    // An id must be four printable ASCII characters; anything else means these bytes are not a
    // chunk header.
    if (id[i] < 0x20 || id[i] > 0x7E)
      return false;
  }
  return true;
}

// Whether the bytes from `at` to the end are whole chunks (as metadata after the audio is),
// each padded to an even size.
bool OnlyChunksFollow(std::ifstream& file, uint64_t at, uint64_t end)
{
  while (at + 8 <= end)
  {
    unsigned char header[8];
    file.seekg(static_cast<std::streamoff>(at));
    if (!file.read(reinterpret_cast<char*>(header), 8) || !IsChunkId(header))
      return false;
    const uint64_t size = Little32(header + 4);
    // An odd-sized body carries one pad byte, so a chunk of size 5 advances 8 + 5 + 1 = 14 bytes.
    at += 8 + size + (size & 1);
  }
  // At most a pad byte after the last chunk.
  return at >= end || end - at <= 1;
}

} // namespace

std::optional<WavLayout> InspectWav(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return std::nullopt;
  file.seekg(0, std::ios::end);
  const uint64_t fileBytes = static_cast<uint64_t>(file.tellg());
  file.seekg(0);
  unsigned char riff[12];
  if (fileBytes < 12 || !file.read(reinterpret_cast<char*>(riff), 12))
    return std::nullopt;
  const bool rf64 = std::memcmp(riff, "RF64", 4) == 0;
  if ((!rf64 && std::memcmp(riff, "RIFF", 4) != 0) || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return std::nullopt;

  WavLayout layout;
  uint64_t ds64DataSize = 0;
  uint64_t at = 12;
  while (at + 8 <= fileBytes)
  {
    unsigned char header[8];
    file.seekg(static_cast<std::streamoff>(at));
    if (!file.read(reinterpret_cast<char*>(header), 8))
      break;
    const uint32_t size = Little32(header + 4);
    const uint64_t body = at + 8;
    if (std::memcmp(header, "fmt ", 4) == 0 && size >= 16)
    {
      unsigned char fmt[16];
      if (!file.read(reinterpret_cast<char*>(fmt), 16))
        break;
      layout.hasFormat = true;
      // The fields are read at fixed offsets in the fmt body: channels at 2, sample rate at 4,
      // block align at 12. The format tag at 0 is not read, so a format that libsndfile refuses is
      // still described.
      layout.channels = Little16(fmt + 2);
      layout.sampleRate = Little32(fmt + 4);
      layout.blockAlign = Little16(fmt + 12);
    }
    else if (std::memcmp(header, "ds64", 4) == 0 && size >= 16)
    {
      unsigned char ds64[16];
      if (!file.read(reinterpret_cast<char*>(ds64), 16))
        break;
      ds64DataSize = Little64(ds64 + 8);
    }
    else if (std::memcmp(header, "data", 4) == 0)
    {
      layout.hasData = true;
      // In RF64, a data size with all bits set defers to the ds64 chunk. This relies on ds64
      // having come before data; otherwise the size is taken as 0.
      layout.dataDeclared = rf64 && size == kRF64Placeholder ? ds64DataSize : size;
      // This counts to the end of the file, so it includes any chunks after the audio. Comparing
      // it with dataDeclared shows a data chunk that is cut short or runs past its declared size.
      layout.dataAvailable = fileBytes - body;
      if (layout.dataDeclared == 0 && !OnlyChunksFollow(file, body, fileBytes))
        layout.strayBytes = fileBytes - body;
      break;
    }
    // Sizes come from the file itself, so the loop ends once the next header would run past the
    // file's end.
    at = body + size + (size & 1);
  }
  return layout;
}
