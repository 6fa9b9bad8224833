#pragma once
// What hushkite-render knows about libsndfile's formats: their names, the file name extensions
// that go with them, which ones carry no header, what single-precision processing keeps of
// their samples, and which container holds an output of a given size.

#include <cstdint>
#include <string>

// "WAV (Microsoft), Signed 16 bit PCM", from libsndfile's names of the format.
std::string DescribeFormat(int format);
// The encoding's name alone: "Signed 16 bit PCM", "U-Law".
std::string EncodingName(int format);

// False when the file name's extension belongs to another family of formats than `format`
// ("out.mp3" for a WAV); true when it fits, and for a name without an extension that any audio
// format is known by. WAV, WAVEX and RF64 are one family, as are .aif, .aiff and .aifc.
bool NameFitsFormat(const std::string& path, int format);

// libsndfile reads some files without any header, guessing by the extension alone (.au, .snd,
// .vox, .gsm as 8000 Hz u-law, ADPCM or GSM): the major format is then SF_FORMAT_RAW.
bool IsHeaderless(int format);

// A lossy encoding (MPEG, Vorbis, Opus, ADPCM, GSM, ...): encoding it again loses more.
bool IsLossyEncoding(int format);

// What the plug-in's single precision does to the samples of `format`, as a phrase for a
// warning ("32-bit integer samples keep 24 of their 32 bits"); empty when every sample comes
// back bit for bit under Bypass (integer formats up to 24 bits, A-law, u-law, 32-bit float).
std::string PrecisionLost(int format);

// The container an output is written in. A WAV's sizes are 32-bit numbers, so more than 4 GiB
// would wrap round: a WAV that would not fit becomes RF64, one of unknown length is written as
// RF64 that falls back to a plain (WAVEX) header when it fits, and other formats with 32-bit
// sizes (AIFF, AU, ...) are refused.
struct ContainerChoice
{
  int format = 0;            // the format to write
  bool autoDowngrade = false; // RF64 that becomes a plain WAV at the end when it fits
  std::string refusal;       // why the output cannot be written; empty when it can
};

constexpr int64_t kUnknownFrames = -1;

// `frames` is the output's length in frames, or kUnknownFrames.
ContainerChoice ChooseContainer(int format, int channels, int64_t frames);

// The largest file a format with 32-bit sizes holds; 0 for formats without such a limit.
uint64_t SizeLimitOf(int format);
