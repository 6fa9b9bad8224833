/*
 * Implements the reader and writer over libsndfile. The reader's constructor checks the path with
 * stat, reads the header itself through InspectHeader for regular files, then opens the file with
 * sf_open and rejects raw or channel-less results. HeaderFaults later compares the two views, and
 * Read tracks the frames read and the end of the file so that ShortfallFault can be asked once
 * reading stops. The writer checks the format, opens a libsndfile handle over the pending output's
 * descriptor and writes the metadata. Each Write block is turned into interleaved samples. Commit
 * closes the file, checks its size, reads back its format and metadata, and only then commits the
 * pending output.
 */
#include "host/AudioFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "host/RenderError.h"

namespace {

// Bits per sample of the integer formats, whose samples the writer rounds itself.
int IntegerBits(int format)
{
  // Only the subtype bits count, so 16-bit PCM in WAV or in AIFF both give 16. A result of 0 sends
  // Write through libsndfile's double interface.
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

// Builds the phrase that messages name a file by: role "input" and path a.wav give: the input
// "a.wav".
std::string Quoted(const std::string& role, const std::string& path)
{
  return "the " + role + " \"" + path + "\"";
}

} // namespace

AudioFileReader::AudioFileReader(const std::string& path, const std::string& role) : mPath(path), mRole(role)
{
  struct stat file;
  // A failed stat is not an error here. mRegular stays false, and sf_open below reports the path.
  if (stat(path.c_str(), &file) == 0)
  {
    if (S_ISDIR(file.st_mode))
      throw RenderError(Quoted(role, path) + " is a folder");
    // Anything else that exists, such as a FIFO or a device, counts as not regular. Its header is
    // not inspected, and KnownFrames treats its length as unknown.
    mRegular = S_ISREG(file.st_mode);
  }
  // Only a regular file may be read twice: a FIFO's bytes are libsndfile's alone.
  if (mRegular)
    mDeclared = InspectHeader(path);

  mFile = sf_open(path.c_str(), SFM_READ, &mInfo);
  if (!mFile)
  {
    // Taken at once, before any other libsndfile call can replace the text. With no handle,
    // sf_strerror reports the failed open.
    const std::string why = sf_strerror(nullptr);
    // The header's own fields name the reason for these two refusals. Any other failure keeps
    // libsndfile's text.
    if (mDeclared && mDeclared->hasWavFormat && mDeclared->sampleRate == 0)
      throw RenderError(Quoted(role, path) + " declares a sample rate of 0 Hz in its header; it cannot be read");
    if (mDeclared && mDeclared->hasWavFormat && mDeclared->channels == 0)
      throw RenderError(Quoted(role, path) + " declares no channels in its header; it cannot be read");
    throw RenderError("cannot read " + Quoted(role, path) + ": " + why);
  }
  // The handle is closed before each throw from here on, because the destructor does not run for a
  // constructor that throws.
  if (IsHeaderless(mInfo.format))
  {
    const std::string guess = EncodingName(mInfo.format) + " at " + std::to_string(mInfo.samplerate) + " Hz";
    sf_close(mFile);
    throw RenderError(Quoted(role, path) + " has no header that says what audio it holds (libsndfile would take it "
                      "for headerless " + guess + " by its name alone); hushkite-render reads only files whose "
                      "header describes their audio");
  }
  if (mInfo.channels < 1 || mInfo.samplerate < 1)
  {
    sf_close(mFile);
    throw RenderError(Quoted(role, path) + " holds no audio channels");
  }
  mMetadata = ReadMetadata(mFile);
  // Only 32-bit float files are counted. Their samples below FLT_MIN are the ones that
  // single-precision processing treats as 0.
  mCountDenormals = (mInfo.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT;
}

AudioFileReader::~AudioFileReader()
{
  sf_close(mFile);
}

int64_t AudioFileReader::KnownFrames() const
{
  // A header's frame count is used only for regular files. Values below 0 or equal to SF_COUNT_MAX
  // are treated as unknown.
  return mRegular && mInfo.frames >= 0 && mInfo.frames < SF_COUNT_MAX ? mInfo.frames : kUnknownFrames;
}

std::vector<std::string> AudioFileReader::HeaderFaults() const
{
  std::vector<std::string> faults;
  if (!mDeclared)
    return faults;
  // libsndfile counts the frames that the file holds.
  if (mDeclared->frames && *mDeclared->frames > static_cast<uint64_t>(mInfo.frames))
    faults.push_back("the header of " + Quoted(mRole, mPath) + " declares " + std::to_string(*mDeclared->frames) +
                     " frames, but the file holds only " + std::to_string(mInfo.frames) + ": the rest is missing");
  // Set only for a WAV whose data chunk declares 0 bytes and is followed by bytes that are not
  // whole chunks.
  if (mDeclared->strayBytes > 0)
    faults.push_back("the data chunk of " + Quoted(mRole, mPath) + " declares no audio, but " +
                     std::to_string(mDeclared->strayBytes) + " bytes follow it (" +
                     std::to_string(mDeclared->strayFrames) + " frames); they are not read");
  return faults;
}

std::string AudioFileReader::ShortfallFault() const
{
  const int64_t declared = KnownFrames();
  // There is nothing to report when the length is unknown, when no short block has come yet, or
  // when as many frames as declared were read. For example, 1000 declared and reading ending at
  // 600 gives the message.
  if (declared == kUnknownFrames || !mEnded || mFramesRead >= declared)
    return "";
  return Quoted(mRole, mPath) + " ended after " + std::to_string(mFramesRead) + " frames; its header declares " +
         std::to_string(declared);
}

int AudioFileReader::Read(std::vector<std::vector<double>>& channels, int frames)
{
  const size_t nChannels = static_cast<size_t>(mInfo.channels);
  // The buffer is reused and grows to the largest block asked for: 512 frames of stereo need 1024
  // doubles.
  mInterleaved.resize(static_cast<size_t>(frames) * nChannels);
  const sf_count_t got = sf_readf_double(mFile, mInterleaved.data(), frames);
  // Checked through sf_error rather than by the count, since a short count alone is the normal end
  // of the file.
  if (sf_error(mFile) != SF_ERR_NO_ERROR)
    throw RenderError("cannot read " + Quoted(mRole, mPath) + ": " + sf_strerror(mFile));
  const int read = static_cast<int>(got);
  mFramesRead += read;
  // Once a block comes back short, the file counts as ended for all later reads.
  mEnded = mEnded || read < frames;
  if (mCountDenormals)
  {
    for (size_t i = 0; i < static_cast<size_t>(read) * nChannels; ++i)
    {
      const double magnitude = std::fabs(mInterleaved[i]);
      // Zero is not counted; only magnitudes strictly between 0 and FLT_MIN are.
      if (magnitude != 0.0 && magnitude < FLT_MIN)
        ++mDenormalSamples;
    }
  }
  // File channels beyond the vectors passed in are dropped, and extra vectors are left untouched.
  // Each vector must hold at least `frames` doubles.
  for (size_t c = 0; c < nChannels && c < channels.size(); ++c)
  {
    double* out = channels[c].data();
    for (int i = 0; i < read; ++i)
      out[i] = mInterleaved[static_cast<size_t>(i) * nChannels + c];
    // Zero-fills the tail past a short read, so a last partial block ends in silence.
    std::fill(out + read, out + frames, 0.0);
  }
  return read;
}

AudioFileWriter::AudioFileWriter(const OutputPlan& plan, int format, bool autoDowngrade, int channels,
                                 int sampleRate, const AudioMetadata& metadata, int64_t delayFrames)
  : mOutput(plan, true), mFormat(format), mAutoDowngrade(autoDowngrade), mWrittenFormat(format),
    mChannels(channels), mIntegerBits(IntegerBits(format)), mMetadata(metadata)
{
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = format;
  // Checked before the descriptor is taken, so an impossible combination of format, channels and
  // rate fails without opening a handle.
  if (!sf_format_check(&info))
    throw RenderError("cannot write " + DescribeFormat(format) + " with " + std::to_string(channels) +
                      " channels at " + std::to_string(sampleRate) + " Hz");

  // With SF_TRUE, libsndfile closes the descriptor along with its handle. It is closed here only
  // when sf_open_fd fails.
  const int fd = mOutput.TakeDescriptor();
  mFile = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
  if (!mFile)
  {
    const std::string why = sf_strerror(nullptr);
    close(fd);
    throw RenderError("cannot write " + Quoted(plan.role, plan.path) + ": " + why);
  }
  // Asked for right after opening, before any audio is written.
  if (autoDowngrade)
    sf_command(mFile, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
  WriteMetadata(mFile, metadata, delayFrames);
  // Encoded formats (A-law, ...) clip instead of wrapping round; float formats hold any value.
  const int subtype = format & SF_FORMAT_SUBMASK;
  if (!mIntegerBits && subtype != SF_FORMAT_FLOAT && subtype != SF_FORMAT_DOUBLE)
    sf_command(mFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioFileWriter::~AudioFileWriter()
{
  // Null after Commit, which closes the handle itself.
  if (mFile)
    sf_close(mFile);
}

void AudioFileWriter::Write(const std::vector<std::vector<double>>& channels, int offset, int frames)
{
  // An empty block writes nothing and never reaches the count check below.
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
    // For 16 bits: scale 32768, range -32768 to 32767, shift 16. A sample of 0.5 becomes step
    // 16384 and is written as 16384 << 16. A sample of 1.0 gives 32768, which is counted as
    // clipped and written as 32767.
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
        // NaN fails both comparisons, hence its own test. It is counted as clipped and written as
        // silence.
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
    // Both write calls take interleaved frames, so channel c of frame i sits at i * channels + c.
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
  // A count short of `frames` is a failure, reported with libsndfile's text for this handle.
  if (written != frames)
    throw RenderError("cannot write " + Quoted(mOutput.Plan().role, mOutput.Plan().path) + ": " + sf_strerror(mFile));
}

void AudioFileWriter::Commit()
{
  const OutputPlan& plan = mOutput.Plan();
  // sf_close finishes the header, and mFile is cleared right after it. The destructor therefore
  // never closes the handle again, even when closing fails.
  sf_write_sync(mFile);
  const int error = sf_close(mFile);
  mFile = nullptr;
  if (error != 0)
    throw RenderError("cannot write " + Quoted(plan.role, plan.path) + ": " + sf_error_number(error));

  // Streams skip the size check and the read-back, which both need a file at a path.
  if (!plan.stream)
  {
    // Never a header whose sizes wrapped round: such a file is not put in place.
    struct stat written;
    const uint64_t limit = SizeLimitOf(mFormat);
    // A limit of 0 means the format has no 32-bit sizes. When stat fails, the size is not
    // compared.
    if (limit != 0 && stat(mOutput.WritePath().c_str(), &written) == 0 && static_cast<uint64_t>(written.st_size) > limit)
      throw RenderError(Quoted(plan.role, plan.path) + " grew past 4 GiB, more than " + DescribeFormat(mFormat) +
                        " can hold; it is not kept");
    // Read back: what became of an RF64 that may fall back, and which metadata was kept.
    if (mAutoDowngrade || !mMetadata.Empty())
    {
      SF_INFO info{};
      // If the read-back cannot be opened, mWrittenFormat stays the requested format and nothing
      // is reported as dropped.
      if (SNDFILE* readBack = sf_open(mOutput.WritePath().c_str(), SFM_READ, &info))
      {
        mWrittenFormat = info.format;
        mMetadataDropped = MetadataMissing(mMetadata, readBack);
        sf_close(readBack);
      }
    }
  }
  // Reached only when every step above passed. A throw earlier leaves the pending output
  // uncommitted, for its destructor to remove.
  mOutput.Commit();
}
