#include "host/AudioFile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "host/RenderError.h"

namespace {

// Bits per sample of the integer formats, whose samples the writer rounds itself.
int IntegerBits(int format)
{
  switch (format & SF_FORMAT_SUBMASK)
  {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      return 8;
    case SF_FORMAT_PCM_16:
      return 16;
    case SF_FORMAT_PCM_24:
      return 24;
    case SF_FORMAT_PCM_32:
      return 32;
    default:
      return 0;
  }
}

std::string FormatName(int command, int format)
{
  SF_FORMAT_INFO info{};
  info.format = format;
  if (sf_command(nullptr, command, &info, sizeof(info)) != 0 || !info.name)
    return "format " + std::to_string(format);
  return info.name;
}

} // namespace

std::string DescribeFormat(int format)
{
  return FormatName(SFC_GET_FORMAT_INFO, format & SF_FORMAT_TYPEMASK) + ", " +
         FormatName(SFC_GET_FORMAT_INFO, format & SF_FORMAT_SUBMASK);
}

int MajorFormatOfName(const std::string& path)
{
  std::string extension = std::filesystem::path(path).extension().string();
  if (extension.size() < 2)
    return 0;
  extension = extension.substr(1);
  int count = 0;
  sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof(count));
  for (int i = 0; i < count; ++i)
  {
    SF_FORMAT_INFO info{};
    info.format = i;
    if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof(info)) == 0 && info.extension &&
        strcasecmp(info.extension, extension.c_str()) == 0)
      return info.format;
  }
  return 0;
}

AudioFileReader::AudioFileReader(const std::string& path, const std::string& role) : mPath(path), mRole(role)
{
  mFile = sf_open(path.c_str(), SFM_READ, &mInfo);
  if (!mFile)
    throw RenderError("cannot read the " + role + " \"" + path + "\": " + sf_strerror(nullptr));
  if (mInfo.channels < 1 || mInfo.samplerate < 1)
  {
    sf_close(mFile);
    throw RenderError("the " + role + " \"" + path + "\" holds no audio channels");
  }
}

AudioFileReader::~AudioFileReader()
{
  sf_close(mFile);
}

int AudioFileReader::Read(std::vector<std::vector<double>>& channels, int frames)
{
  const size_t nChannels = static_cast<size_t>(mInfo.channels);
  mInterleaved.resize(static_cast<size_t>(frames) * nChannels);
  const sf_count_t got = sf_readf_double(mFile, mInterleaved.data(), frames);
  if (sf_error(mFile) != SF_ERR_NO_ERROR)
    throw RenderError("cannot read the " + mRole + " \"" + mPath + "\": " + sf_strerror(mFile));
  const int read = static_cast<int>(got);
  for (size_t c = 0; c < nChannels && c < channels.size(); ++c)
  {
    double* out = channels[c].data();
    for (int i = 0; i < read; ++i)
      out[i] = mInterleaved[static_cast<size_t>(i) * nChannels + c];
    std::fill(out + read, out + frames, 0.0);
  }
  return read;
}

AudioFileWriter::AudioFileWriter(const std::string& path, int format, int channels, int sampleRate)
  : mPath(path), mChannels(channels), mIntegerBits(IntegerBits(format))
{
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = format;
  if (!sf_format_check(&info))
    throw RenderError("cannot write " + DescribeFormat(format) + " with " + std::to_string(channels) +
                      " channels at " + std::to_string(sampleRate) + " Hz");

  // The temporary file lives in the output's folder, so that the final rename never crosses
  // a file system and either replaces the output whole or leaves it as it was.
  const std::filesystem::path output(path);
  const std::filesystem::path folder = output.has_parent_path() ? output.parent_path() : std::filesystem::path(".");
  std::string pattern = (folder / ("." + output.filename().string() + ".hushkite-XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0)
    throw RenderError("cannot create the output \"" + path + "\": " + std::strerror(errno));
  mTempPath = pattern;
  // mkstemp makes the file private; the output gets the permissions of any new file.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);

  mFile = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
  if (!mFile)
  {
    const std::string why = sf_strerror(nullptr);
    close(fd);
    unlink(mTempPath.c_str());
    throw RenderError("cannot write the output \"" + path + "\": " + why);
  }
  // Encoded formats (A-law, ...) clip instead of wrapping round; float formats hold any value.
  const int subtype = format & SF_FORMAT_SUBMASK;
  if (!mIntegerBits && subtype != SF_FORMAT_FLOAT && subtype != SF_FORMAT_DOUBLE)
    sf_command(mFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioFileWriter::~AudioFileWriter()
{
  if (mFile)
    sf_close(mFile);
  if (!mCommitted && !mTempPath.empty())
    unlink(mTempPath.c_str());
}

void AudioFileWriter::Write(const std::vector<std::vector<double>>& channels, int offset, int frames)
{
  if (frames <= 0)
    return;
  const size_t nChannels = static_cast<size_t>(mChannels);
  const size_t count = static_cast<size_t>(frames) * nChannels;
  sf_count_t written = 0;
  if (mIntegerBits)
  {
    // libsndfile's integer interface is 32-bit full scale and drops the low bits for shorter
    // formats; rounding to the format's own step first makes the conversion exact, so a
    // sample read from a file of this format comes back with the same bits.
    const double scale = std::ldexp(1.0, mIntegerBits - 1);
    const double lowest = -scale;
    const double highest = scale - 1.0;
    const int shift = 32 - mIntegerBits;
    mInterleavedInt.resize(count);
    for (size_t c = 0; c < nChannels; ++c)
    {
      const double* in = channels[c].data() + offset;
      for (size_t i = 0; i < static_cast<size_t>(frames); ++i)
      {
        double step = std::nearbyint(in[i] * scale);
        if (step < lowest || step > highest || std::isnan(step))
        {
          ++mClippedSamples;
          step = std::isnan(step) ? 0.0 : (step < lowest ? lowest : highest);
        }
        // Shifting the bit pattern: a negative step shifted left is well defined on unsigned.
        mInterleavedInt[i * nChannels + c] =
          static_cast<int>(static_cast<uint32_t>(static_cast<int32_t>(step)) << shift);
      }
    }
    written = sf_writef_int(mFile, mInterleavedInt.data(), frames);
  }
  else
  {
    mInterleavedDouble.resize(count);
    for (size_t c = 0; c < nChannels; ++c)
    {
      const double* in = channels[c].data() + offset;
      for (size_t i = 0; i < static_cast<size_t>(frames); ++i)
        mInterleavedDouble[i * nChannels + c] = in[i];
    }
    written = sf_writef_double(mFile, mInterleavedDouble.data(), frames);
  }
  if (written != frames)
    throw RenderError("cannot write the output \"" + mPath + "\": " + sf_strerror(mFile));
}

void AudioFileWriter::Commit()
{
  sf_write_sync(mFile);
  const int error = sf_close(mFile);
  mFile = nullptr;
  if (error != 0)
    throw RenderError("cannot write the output \"" + mPath + "\": " + sf_error_number(error));
  if (std::rename(mTempPath.c_str(), mPath.c_str()) != 0)
    throw RenderError("cannot write the output \"" + mPath + "\": " + std::strerror(errno));
  mCommitted = true;
}
