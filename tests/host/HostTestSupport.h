#pragma once
// What the hushkite-render tests share: running the binary as a subprocess (on pipes or on a
// terminal), a scratch folder, audio files, the synthesised test signals, band energies and the
// summary's figures.

#include <sndfile.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hosttest {

struct ProcessResult
{
  int exitStatus = -1; // the exit code, or 128 + signal number
  std::string out;
  std::string err;
};

// Runs hushkite-render with `args`, standard output and error on pipes.
ProcessResult RunRender(const std::vector<std::string>& args);

// hushkite-render started with standard output and error on pipes, to be waited for later.
struct StartedRender
{
  int pid = -1;
  int outFd = -1;
  int errFd = -1;
};
StartedRender StartRender(const std::vector<std::string>& args);
// Collects what it writes until it ends.
ProcessResult FinishRender(StartedRender& started);
// Runs it with a terminal as standard input, output and error; everything it wrote is in `out`.
ProcessResult RunRenderOnTerminal(const std::vector<std::string>& args);

// A folder of its own under the system's temporary folder, removed with everything in it.
class ScratchFolder
{
public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string Path(const std::string& name) const { return mPath + "/" + name; }
  const std::string& Root() const { return mPath; }
  // Every file below the folder, by path relative to it, with its bytes.
  std::map<std::string, std::string> Snapshot() const;

private:
  std::string mPath;
};

// Channels of samples at full scale ±1.
using Channels = std::vector<std::vector<double>>;

struct Audio
{
  int sampleRate = 48000;
  Channels channels;
  size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Writes with libsndfile in `format` (e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16).
void WriteAudio(const std::string& path, const Audio& audio, int format);
// Reads as doubles; `info` receives the file's description.
Audio ReadAudio(const std::string& path, SF_INFO* info = nullptr);
// The samples exactly as stored: integer formats as 32-bit full-scale integers (libsndfile's
// int interface), interleaved.
std::vector<int> ReadInts(const std::string& path);
std::vector<float> ReadFloats(const std::string& path);
std::string ReadBytes(const std::string& path);
// A 16-bit PCM WAV as bytes, written by hand to make headers libsndfile would never write:
// the data chunk declares `declaredBytes`, and `actualBytes` of audio (a quiet tone) follow it.
std::string WavBytes(int sampleRate, int channels, uint32_t declaredBytes, uint32_t actualBytes);
void WriteBytes(const std::string& path, const std::string& bytes);

// The test signals, all deterministic.
// A voice-like low tone: harmonics of 220 Hz up to 1100 Hz, peak about 0.23.
std::vector<double> HarmonicTone(size_t frames, int sampleRate);
// That tone in every channel.
Audio ToneAudio(int channels, int sampleRate, double seconds);
// A sibilance stand-in: noise limited to 5-9 kHz (a sum of many sines at random frequencies in
// that band), RMS `rms` inside each burst and zero outside, with 5 ms fades.
struct Burst
{
  double start; // seconds
  double end;
};
std::vector<double> SibilantBursts(size_t frames, int sampleRate, const std::vector<Burst>& bursts, double rms,
                                   unsigned seed);
std::vector<double> Sum(const std::vector<double>& a, const std::vector<double>& b);

// Energy of `x` between loHz and hiHz, over the frames in [begin, end): Hann-windowed FFTs of
// 2048 samples with half overlap, bins in the band summed.
double BandEnergy(const std::vector<double>& x, size_t begin, size_t end, int sampleRate, double loHz, double hiHz);
double DecibelRatio(double energy, double reference);

// A figure of the summary: the number after "key:".
double SummaryNumber(const std::string& summary, const std::string& key);
// The text after "key:" up to the end of its line.
std::string SummaryText(const std::string& summary, const std::string& key);

} // namespace hosttest
