#pragma once
// Audio files through libsndfile: a reader that hands out blocks of separate channels and says
// where its file is not what it claims to be, and a writer that writes into a pending output
// (a temporary file beside the output, or a device or FIFO) and puts it in place only when the
// whole render has succeeded.

#include <sndfile.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/AudioFormats.h"
#include "host/AudioMetadata.h"
#include "host/OutputFile.h"
#include "host/AudioHeader.h"

class AudioFileReader
{
public:
  // `role` names the file in messages ("input", "sidechain"). Throws RenderError when the file
  // is a folder, cannot be opened or read as audio, or has no header that says what it holds.
  AudioFileReader(const std::string& path, const std::string& role);
  ~AudioFileReader();
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;

  const std::string& Path() const { return mPath; }
  int Channels() const { return mInfo.channels; }
  int SampleRate() const { return mInfo.samplerate; }
  int64_t Frames() const { return mInfo.frames; }
  int Format() const { return mInfo.format; }
  // The length to expect, or kUnknownFrames for a stream (a FIFO) whose header cannot be
  // trusted to know it.
  int64_t KnownFrames() const;
  const AudioMetadata& Metadata() const { return mMetadata; }

  // Where the header and the file disagree: more frames declared than the file holds, or no
  // audio declared before audio that follows. One message per fault, empty for a sound file.
  std::vector<std::string> HeaderFaults() const;
  // After the last Read: a message when fewer frames came than the header declares, else empty.
  std::string ShortfallFault() const;
  // 32-bit float samples so small (denormal) that single precision processing treats them as 0.
  int64_t DenormalSamples() const { return mDenormalSamples; }

  // Reads up to `frames` frames into channels[c][0..], full scale ±1; past the end of the file
  // the rest of the block is zeros. Returns the frames read from the file. Throws RenderError
  // on a read error.
  int Read(std::vector<std::vector<double>>& channels, int frames);

private:
  std::string mPath;
  std::string mRole;
  bool mRegular = false;
  SF_INFO mInfo{};
  SNDFILE* mFile = nullptr;
  AudioMetadata mMetadata;
  std::optional<DeclaredAudio> mDeclared; // what the header declares, for a regular file
  bool mCountDenormals = false;
  int64_t mDenormalSamples = 0;
  int64_t mFramesRead = 0;
  bool mEnded = false;
  std::vector<double> mInterleaved;
};

class AudioFileWriter
{
public:
  // Creates the pending output for `plan` and opens it with the given libsndfile format
  // (`autoDowngrade`: RF64 that becomes a plain WAV when it fits), then writes `metadata` into
  // it (see WriteMetadata for `delayFrames`). Throws RenderError when it cannot be created or
  // the format cannot be written.
  AudioFileWriter(const OutputPlan& plan, int format, bool autoDowngrade, int channels, int sampleRate,
                  const AudioMetadata& metadata, int64_t delayFrames);
  // The pending output removes its temporary file unless Commit succeeded.
  ~AudioFileWriter();
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;

  // Writes frames [offset, offset + frames) of each channel. Integer formats are rounded to
  // the nearest step and clipped to their range; float formats take the values as they are.
  void Write(const std::vector<std::vector<double>>& channels, int offset, int frames);
  // Finishes the file and puts it in place. A file that grew past what its format's sizes hold
  // is not kept (RenderError). Afterwards MetadataDropped names what the format did not hold.
  void Commit();

  // Samples that did not fit the integer format's range and were clipped.
  int64_t ClippedSamples() const { return mClippedSamples; }
  // The format as written: an RF64 that fell back to a plain header is a WAVEX once committed.
  int WrittenFormat() const { return mWrittenFormat; }
  // The metadata that the written file does not hold ("the cue points", ...); known for files
  // once committed, never for streams.
  const std::vector<std::string>& MetadataDropped() const { return mMetadataDropped; }

private:
  PendingOutput mOutput;
  int mFormat = 0;
  bool mAutoDowngrade = false;
  int mWrittenFormat = 0;
  SNDFILE* mFile = nullptr;
  int mChannels = 0;
  int mIntegerBits = 0; // bits per sample of an integer format, 0 for the others
  AudioMetadata mMetadata;
  int64_t mClippedSamples = 0;
  std::vector<std::string> mMetadataDropped;
  std::vector<double> mInterleavedDouble;
  std::vector<int> mInterleavedInt;
};
