#include "host/AudioFormats.h"

#include <sndfile.h>
#include <strings.h>

#include <filesystem>
#include <initializer_list>

namespace {

std::string FormatName(int format)
{
  SF_FORMAT_INFO info{};
  info.format = format;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof(info)) != 0 || !info.name)
    return "format " + std::to_string(format);
  return info.name;
}

int Major(int format)
{
  return format & SF_FORMAT_TYPEMASK;
}

int Subtype(int format)
{
  return format & SF_FORMAT_SUBMASK;
}

// A format a file name promises: a major format, and a subtype where the extension names one
// (0: any).
struct Promise
{
  int major;
  int subtype;
};

struct Family
{
  std::initializer_list<const char*> extensions;
  std::initializer_list<Promise> formats;
};

// The usual extensions of each family. The last rows are formats that libsndfile does not
// write at all: a name with one of those extensions never fits.
const Family kFamilies[] = {
  {{"wav", "wave", "bwf"}, {{SF_FORMAT_WAV, 0}, {SF_FORMAT_WAVEX, 0}, {SF_FORMAT_RF64, 0}}},
  {{"rf64"}, {{SF_FORMAT_RF64, 0}}},
  {{"aif", "aiff", "aifc"}, {{SF_FORMAT_AIFF, 0}}},
  {{"au", "snd"}, {{SF_FORMAT_AU, 0}}},
  {{"flac"}, {{SF_FORMAT_FLAC, 0}}},
  {{"ogg", "oga"}, {{SF_FORMAT_OGG, 0}}},
  {{"opus"}, {{SF_FORMAT_OGG, SF_FORMAT_OPUS}}},
  {{"mp3"}, {{SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III}}},
  {{"mp2"}, {{SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_II}}},
  {{"mp1"}, {{SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_I}}},
  {{"caf"}, {{SF_FORMAT_CAF, 0}}},
  {{"w64"}, {{SF_FORMAT_W64, 0}}},
  {{"raw", "pcm"}, {{SF_FORMAT_RAW, 0}}},
  {{"paf", "fap"}, {{SF_FORMAT_PAF, 0}}},
  {{"iff", "svx", "8svx"}, {{SF_FORMAT_SVX, 0}}},
  {{"nist", "sph"}, {{SF_FORMAT_NIST, 0}}},
  {{"voc"}, {{SF_FORMAT_VOC, 0}}},
  {{"sf", "ircam"}, {{SF_FORMAT_IRCAM, 0}}},
  {{"mat"}, {{SF_FORMAT_MAT4, 0}, {SF_FORMAT_MAT5, 0}}},
  {{"pvf"}, {{SF_FORMAT_PVF, 0}}},
  {{"xi"}, {{SF_FORMAT_XI, 0}}},
  {{"htk"}, {{SF_FORMAT_HTK, 0}}},
  {{"sds"}, {{SF_FORMAT_SDS, 0}}},
  {{"avr"}, {{SF_FORMAT_AVR, 0}}},
  {{"sd2"}, {{SF_FORMAT_SD2, 0}}},
  {{"wve"}, {{SF_FORMAT_WVE, 0}}},
  {{"mpc"}, {{SF_FORMAT_MPC2K, 0}}},
  {{"m4a", "m4b", "mp4", "aac", "alac", "wma", "ape", "wv", "mka", "webm", "ac3", "dts"}, {}},
};

// Bytes that one sample takes in the file; the compressed encodings take less than one, so one
// is a bound from above for the size they reach.
int BytesPerSample(int format)
{
  switch (Subtype(format))
  {
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 4;
    case SF_FORMAT_DOUBLE: return 8;
    default: return 1;
  }
}

// Room for everything in a WAV besides the samples: the header and the metadata chunks that are
// carried over (broadcast extension, INFO strings, cue points).
constexpr uint64_t kHeaderReserve = 1u << 20;
constexpr uint64_t kThirtyTwoBitLimit = 0xFFFFFFFFull;

bool Fits(int format, int channels)
{
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = channels;
  info.format = format;
  return sf_format_check(&info) == SF_TRUE;
}

} // namespace

std::string DescribeFormat(int format)
{
  return FormatName(Major(format)) + ", " + FormatName(Subtype(format));
}

std::string EncodingName(int format)
{
  return FormatName(Subtype(format));
}

bool NameFitsFormat(const std::string& path, int format)
{
  std::string extension = std::filesystem::path(path).extension().string();
  if (extension.size() < 2)
    return true;
  extension = extension.substr(1);
  for (const Family& family : kFamilies)
  {
    for (const char* known : family.extensions)
    {
      if (strcasecmp(known, extension.c_str()) != 0)
        continue;
      for (const Promise& promise : family.formats)
      {
        if (promise.major == Major(format) && (promise.subtype == 0 || promise.subtype == Subtype(format)))
          return true;
      }
      return false;
    }
  }
  return true;
}

bool IsHeaderless(int format)
{
  return Major(format) == SF_FORMAT_RAW;
}

bool IsLossyEncoding(int format)
{
  switch (Subtype(format))
  {
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
    case SF_FORMAT_VOX_ADPCM:
    case SF_FORMAT_NMS_ADPCM_16:
    case SF_FORMAT_NMS_ADPCM_24:
    case SF_FORMAT_NMS_ADPCM_32:
    case SF_FORMAT_G721_32:
    case SF_FORMAT_G723_24:
    case SF_FORMAT_G723_40:
    case SF_FORMAT_GSM610:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
      return true;
    default:
      return false;
  }
}

std::string PrecisionLost(int format)
{
  switch (Subtype(format))
  {
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ALAC_32:
      return "32-bit integer samples keep 24 of their 32 bits";
    case SF_FORMAT_DOUBLE:
      return "64-bit float samples are rounded to 32-bit float";
    default:
      return "";
  }
}

uint64_t SizeLimitOf(int format)
{
  switch (Major(format))
  {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_AIFF:
    case SF_FORMAT_AU:
    case SF_FORMAT_SVX:
      return kThirtyTwoBitLimit;
    default:
      return 0;
  }
}

ContainerChoice ChooseContainer(int format, int channels, int64_t frames)
{
  ContainerChoice choice;
  choice.format = format;
  const uint64_t limit = SizeLimitOf(format);
  if (limit == 0 || channels < 1)
    return choice;
  const bool wav = Major(format) == SF_FORMAT_WAV || Major(format) == SF_FORMAT_WAVEX;
  const int rf64 = SF_FORMAT_RF64 | Subtype(format);
  if (frames == kUnknownFrames)
  {
    // Formats other than WAV are checked once written: the file is not kept if it went past.
    if (wav && Fits(rf64, channels))
    {
      choice.format = rf64;
      choice.autoDowngrade = true;
    }
    return choice;
  }
  // Every sample takes at least a byte: more frames than the limit never fit (and cannot
  // overflow the product below).
  const uint64_t frameCount = static_cast<uint64_t>(frames);
  const uint64_t bytes = frameCount > limit ? frameCount
                                            : frameCount * static_cast<uint64_t>(channels) *
                                                static_cast<uint64_t>(BytesPerSample(format));
  if (frameCount <= limit && bytes + kHeaderReserve <= limit)
    return choice;
  if (wav && Fits(rf64, channels))
  {
    choice.format = rf64;
    return choice;
  }
  choice.refusal = "it would hold more than 4 GiB, which " + FormatName(Major(format)) + " cannot";
  return choice;
}
