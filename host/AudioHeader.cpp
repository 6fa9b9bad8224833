/*
 * Reads just enough of a WAV/RF64, AIFF/AIFC or AU header to learn what it declares, with its own
 * little- and big-endian field readers over an ifstream. InspectHeader reads the first 24 bytes
 * and picks a parser by the magic words. The WAV and AIFF parsers walk chunks from byte 12, while
 * AU's fields are read from those first bytes. Every read goes through ReadAt, which seeks to an
 * absolute offset and clears the stream's error state first, so one short read fails alone and not
 * every read after it.
 */
#include "host/AudioHeader.h"

#include <cstring>
#include <fstream>

namespace {

constexpr uint32_t kUnknownSize = 0xFFFFFFFFu; // RF64's placeholder, AU's "until the end"

uint32_t Little32(const unsigned char* p)
{
  // Bytes 10 00 00 00 give 16.
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t Little16(const unsigned char* p)
{
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint64_t Little64(const unsigned char* p)
{
  // Low word first, the order in which the ds64 chunk stores its 64-bit sizes.
  return uint64_t(Little32(p)) | (uint64_t(Little32(p + 4)) << 32);
}

uint32_t Big32(const unsigned char* p)
{
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool IsChunkId(const unsigned char* id)
{
  // Printable ASCII only, so bytes of stray audio are not taken for a chunk header.
  for (int i = 0; i < 4; ++i)
  {
    if (id[i] < 0x20 || id[i] > 0x7E)
      return false;
  }
  return true;
}

bool ReadAt(std::ifstream& file, uint64_t at, unsigned char* bytes, size_t count)
{
  // Clears the eof or fail state of an earlier short read; without this, every later seek and read
  // would fail.
  file.clear();
  file.seekg(static_cast<std::streamoff>(at));
  return static_cast<bool>(file.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count)));
}

// Whether the bytes from `at` to the end are whole little-endian chunks (as metadata after the
// audio is), each padded to an even size, with at most a pad byte after the last.
bool OnlyChunksFollow(std::ifstream& file, uint64_t at, uint64_t end)
{
  while (at + 8 <= end)
  {
    unsigned char header[8];
    if (!ReadAt(file, at, header, 8) || !IsChunkId(header))
      return false;
    const uint64_t size = Little32(header + 4);
    // Odd sizes carry a pad byte: a 5-byte chunk at offset 100 moves the walk to 114.
    at += 8 + size + (size & 1);
  }
  // Ending past the end also passes, as when the last chunk's declared size runs beyond the file.
  return at >= end || end - at <= 1;
}

DeclaredAudio InspectWav(std::ifstream& file, uint64_t fileBytes, bool rf64)
{
  DeclaredAudio declared;
  uint16_t blockAlign = 0;
  uint64_t ds64DataSize = 0;
  // Chunks start after the 12-byte RIFF or RF64 header.
  uint64_t at = 12;
  unsigned char header[8];
  while (at + 8 <= fileBytes && ReadAt(file, at, header, 8))
  {
    const uint32_t size = Little32(header + 4);
    const uint64_t body = at + 8;
    unsigned char fields[16];
    // Format fields: channels at offset 2, sample rate at 4, block align at 12. A fmt chunk
    // shorter than 16 bytes is passed over.
    if (std::memcmp(header, "fmt ", 4) == 0 && size >= 16 && ReadAt(file, body, fields, 16))
    {
      declared.hasWavFormat = true;
      declared.channels = Little16(fields + 2);
      declared.sampleRate = Little32(fields + 4);
      blockAlign = Little16(fields + 12);
    }
    else if (std::memcmp(header, "ds64", 4) == 0 && size >= 16 && ReadAt(file, body, fields, 16))
      ds64DataSize = Little64(fields + 8);
    else if (std::memcmp(header, "data", 4) == 0)
    {
      // In RF64, a data size of 0xFFFFFFFF defers to the ds64 chunk. The walk stops at data, so
      // only a ds64 seen before it counts; otherwise the size is 0.
      const uint64_t dataBytes = rf64 && size == kUnknownSize ? ds64DataSize : size;
      // With no fmt chunk before the data, or a block align of 0, frames stays unset. For example,
      // 4000 bytes at block align 4 give 1000 frames.
      if (blockAlign > 0)
        declared.frames = dataBytes / blockAlign;
      if (dataBytes == 0 && !OnlyChunksFollow(file, body, fileBytes))
      {
        // Counted from the data chunk's body to the end of the file: 4000 stray bytes at block
        // align 4 make 1000 stray frames.
        declared.strayBytes = fileBytes - body;
        declared.strayFrames = blockAlign > 0 ? declared.strayBytes / blockAlign : 0;
      }
      // Only the first data chunk is looked at.
      break;
    }
    at = body + size + (size & 1);
  }
  return declared;
}

DeclaredAudio InspectAiff(std::ifstream& file, uint64_t fileBytes)
{
  DeclaredAudio declared;
  uint64_t at = 12;
  unsigned char header[8];
  while (at + 8 <= fileBytes && ReadAt(file, at, header, 8))
  {
    const uint32_t size = Big32(header + 4);
    unsigned char fields[6];
    // COMM fields: channels in 2 bytes, then the 32-bit frame count at offset 2.
    if (std::memcmp(header, "COMM", 4) == 0 && size >= 6 && ReadAt(file, at + 8, fields, 6))
    {
      declared.frames = Big32(fields + 2);
      break;
    }
    // Widening the size keeps 8 + size + pad from wrapping in 32 bits for a size near 4 GiB.
    at += 8 + uint64_t(size) + (size & 1);
  }
  return declared;
}

// AU: the data size in bytes (or "unknown"), the encoding and the channels.
DeclaredAudio InspectAu(const unsigned char* header)
{
  DeclaredAudio declared;
  // AU fields sit at fixed offsets in the first 24 bytes: data size at 8, encoding at 12, channels
  // at 20.
  const uint32_t dataBytes = Big32(header + 8);
  const uint32_t encoding = Big32(header + 12);
  const uint32_t channels = Big32(header + 20);
  uint32_t bytesPerSample = 0;
  switch (encoding)
  {
    case 1:  // u-law
    case 2:  // 8-bit linear
    case 27: // A-law
      bytesPerSample = 1;
      break;
    case 3: bytesPerSample = 2; break;
    case 4: bytesPerSample = 3; break;
    case 5:
    case 6: bytesPerSample = 4; break;
    case 7: bytesPerSample = 8; break;
    default: break; // compressed: no count to compare
  }
  // 16-bit stereo (encoding 3, 2 bytes by 2 channels) with 4000 data bytes gives 1000 frames. An
  // unknown size, a compressed encoding or 0 channels leaves frames unset.
  if (dataBytes != kUnknownSize && bytesPerSample > 0 && channels > 0)
    declared.frames = dataBytes / (bytesPerSample * channels);
  return declared;
}

} // namespace

std::optional<DeclaredAudio> InspectHeader(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return std::nullopt;
  // The file's length is measured by seeking to its end.
  file.seekg(0, std::ios::end);
  const uint64_t fileBytes = static_cast<uint64_t>(file.tellg());
  unsigned char start[24];
  // A file under 24 bytes gives nothing, since AU needs all 24 bytes of its header.
  if (fileBytes < sizeof(start) || !ReadAt(file, 0, start, sizeof(start)))
    return std::nullopt;
  if ((std::memcmp(start, "RIFF", 4) == 0 || std::memcmp(start, "RF64", 4) == 0) &&
      std::memcmp(start + 8, "WAVE", 4) == 0)
    return InspectWav(file, fileBytes, std::memcmp(start, "RF64", 4) == 0);
  if (std::memcmp(start, "FORM", 4) == 0 && (std::memcmp(start + 8, "AIFF", 4) == 0 || std::memcmp(start + 8, "AIFC", 4) == 0))
    return InspectAiff(file, fileBytes);
  if (std::memcmp(start, ".snd", 4) == 0)
    return InspectAu(start);
  // Any other start gives nothing, and HeaderFaults then reports no fault.
  return std::nullopt;
}
