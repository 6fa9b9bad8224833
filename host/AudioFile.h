#pragma once
// Audio files through libsndfile: a reader that hands out blocks of separate channels, and a
// writer that writes into a temporary file beside the output and puts it in place only when
// the whole render has succeeded.

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

class AudioFileReader
{
public:
  // `role` names the file in messages ("input", "sidechain"). Throws RenderError when the file
  // cannot be opened or read as audio.
  AudioFileReader(const std::string& path, const std::string& role);
  ~AudioFileReader();
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;

  const std::string& Path() const { return mPath; }
  int Channels() const { return mInfo.channels; }
  int SampleRate() const { return mInfo.samplerate; }
  int64_t Frames() const { return mInfo.frames; }
  int Format() const { return mInfo.format; }

  // Reads up to `frames` frames into channels[c][0..], full scale ±1; past the end of the file
  // the rest of the block is zeros. Returns the frames read from the file. Throws RenderError
  // on a read error.
  int Read(std::vector<std::vector<double>>& channels, int frames);

private:
  std::string mPath;
  std::string mRole;
  SF_INFO mInfo{};
  SNDFILE* mFile = nullptr;
  std::vector<double> mInterleaved;
};

class AudioFileWriter
{
public:
  // Creates the temporary file beside `path` with the given libsndfile format. Throws
  // RenderError when it cannot be created or the format cannot be written.
  AudioFileWriter(const std::string& path, int format, int channels, int sampleRate);
  // Removes the temporary file unless Commit succeeded.
  ~AudioFileWriter();
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;

  // Writes frames [offset, offset + frames) of each channel. Integer formats are rounded to
  // the nearest step and clipped to their range; float formats take the values as they are.
  void Write(const std::vector<std::vector<double>>& channels, int offset, int frames);
  // Finishes the file and renames it to the output path.
  void Commit();

  // Samples that did not fit the integer format's range and were clipped.
  int64_t ClippedSamples() const { return mClippedSamples; }

private:
  std::string mPath;
  std::string mTempPath;
  SNDFILE* mFile = nullptr;
  int mChannels = 0;
  int mIntegerBits = 0; // bits per sample of an integer format, 0 for the others
  bool mCommitted = false;
  int64_t mClippedSamples = 0;
  std::vector<double> mInterleavedDouble;
  std::vector<int> mInterleavedInt;
};

// "WAV (Microsoft), Signed 16 bit PCM", from libsndfile's names of the format.
std::string DescribeFormat(int format);
// The major format (SF_FORMAT_WAV, ...) whose usual file name extension `path` has, or 0.
int MajorFormatOfName(const std::string& path);
