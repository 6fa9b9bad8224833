/*
 * Runs the hushkite-render binary as a child process and collects what it prints, and provides the
 * audio files, synthetic signals and measurements that its tests compare. StartRender forks with
 * standard output and error on two pipes, and FinishRender drains both, reaps the child and resets
 * the handle, so each started render must be finished exactly once. RunRenderOnTerminal runs the
 * binary on a pseudo-terminal instead, with every stream merged into `out`. Audio goes through
 * libsndfile, or through hand-built WAV bytes for headers libsndfile would not write. Band
 * energies come from a radix-2 FFT, and SummaryText/SummaryNumber pull figures out of the printed
 * "key: value" lines.
 */
#include "host/HostTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace hosttest {

namespace {

// The argv pointers point into `storage`'s strings, so `storage` must outlive `argv` and stay
// unchanged until execv. The binary's path is argv[0], and the trailing null pointer ends the list
// as execv requires.
std::vector<char*> MakeArgv(const std::vector<std::string>& args, std::vector<std::string>& storage)
{
  storage.clear();
  storage.push_back(HUSHKITE_RENDER_PATH);
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : storage)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}

// Follows the shell's convention: a child killed by signal 9 reports 137. Any other kind of
// status, such as a stopped child, gives -1.
int ExitStatusOf(int status)
{
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return -1;
}

} // namespace

StartedRender StartRender(const std::vector<std::string>& args)
{
  std::vector<std::string> storage;
  std::vector<char*> argv = MakeArgv(args, storage);
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
    throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0)
    throw std::runtime_error("fork failed");
  if (pid == 0)
  {
    // Standard input is /dev/null, so the child reads end-of-file at once instead of waiting for
    // input from the test.
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    close(outPipe[0]);
    close(errPipe[0]);
    // execv returns only on failure. _exit then leaves with 127 without running atexit handlers or
    // flushing stdio buffers copied from the test process.
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent must drop its write ends, or the pipes would never report end-of-file while the
  // parent itself still held them open.
  close(outPipe[1]);
  close(errPipe[1]);
  return StartedRender{pid, outPipe[0], errPipe[0]};
}

ProcessResult FinishRender(StartedRender& started)
{
  ProcessResult result;
  // Both pipes are polled together so a child that fills one pipe while the test blocks reading
  // the other cannot stall both processes.
  pollfd fds[2] = {{started.outFd, POLLIN, 0}, {started.errFd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0)
  {
    if (poll(fds, 2, -1) < 0)
    {
      if (errno == EINTR)
        continue;
      break;
    }
    for (int i = 0; i < 2; ++i)
    {
      // POLLHUP and POLLERR also trigger a read, so a closed pipe yields 0 and gets closed. A
      // descriptor set to -1 marks a finished stream, and poll ignores negative descriptors.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
        continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
      if (n > 0)
        sinks[i]->append(buffer, static_cast<size_t>(n));
      else
      {
        // A read of 0 (end-of-file) or an error ends that stream; the loop runs until both have
        // ended.
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(started.pid, &status, 0);
  result.exitStatus = ExitStatusOf(status);
  // Resets the handle to -1 everywhere, so its descriptors and pid are not reused after this
  // point.
  started = StartedRender{};
  return result;
}

ProcessResult RunRender(const std::vector<std::string>& args)
{
  StartedRender started = StartRender(args);
  return FinishRender(started);
}

ProcessResult RunRenderOnTerminal(const std::vector<std::string>& args)
{
  std::vector<std::string> storage;
  std::vector<char*> argv = MakeArgv(args, storage);
  int master = -1;
  // forkpty makes the terminal's slave side the child's standard input, output and error, so the
  // binary sees a terminal and its two outputs interleave on `master`.
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0)
    throw std::runtime_error("forkpty failed");
  if (pid == 0)
  {
    execv(argv[0], argv.data());
    _exit(127);
  }
  ProcessResult result;
  char buffer[4096];
  for (;;)
  {
    // The loop ends on end-of-file or on any error other than EINTR; on Linux that error is EIO
    // once the child's side is closed.
    const ssize_t n = read(master, buffer, sizeof(buffer));
    if (n > 0)
      result.out.append(buffer, static_cast<size_t>(n));
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break; // EIO once the child has closed its side
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitStatus = ExitStatusOf(status);
  return result;
}

ScratchFolder::ScratchFolder()
{
  std::string pattern = (std::filesystem::temp_directory_path() / "hushkite-host-test-XXXXXX").string();
  // mkdtemp replaces the six X's in `pattern` in place and creates the folder, so `pattern` then
  // holds the real path.
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("mkdtemp failed");
  mPath = pattern;
}

ScratchFolder::~ScratchFolder()
{
  // The error_code overload keeps the destructor from throwing if removal fails.
  std::error_code error;
  std::filesystem::remove_all(mPath, error);
}

std::map<std::string, std::string> ScratchFolder::Snapshot() const
{
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(mPath))
  {
    const std::string name = std::filesystem::relative(entry.path(), mPath).string();
    // The symlink test comes first because is_directory follows links; this way a link is recorded
    // by its target's name, not its target's contents.
    if (entry.is_symlink())
      files[name] = "symlink to " + std::filesystem::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      files[name] = "folder";
    else if (entry.is_fifo())
      files[name] = "FIFO"; // reading it would take what its reader is waiting for
    else
      files[name] = ReadBytes(entry.path().string());
  }
  return files;
}

void WriteAudio(const std::string& path, const Audio& audio, int format)
{
  SF_INFO info{};
  info.samplerate = audio.sampleRate;
  info.channels = static_cast<int>(audio.channels.size());
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file)
    throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
  // Frames are interleaved, with frame i of channel c at i * channels + c (stereo frame 3, right
  // channel, is index 7). Frames() is channel 0's length, so every channel needs at least that
  // many samples.
  std::vector<double> interleaved(audio.Frames() * audio.channels.size());
  for (size_t i = 0; i < audio.Frames(); ++i)
    for (size_t c = 0; c < audio.channels.size(); ++c)
      interleaved[i * audio.channels.size() + c] = audio.channels[c][i];
  // Integer files: a sample of exactly -1 or of 1 - 1/2^(bits-1) must land on the extreme
  // steps, so the doubles are scaled by 2^(bits-1), as they are read back.
  sf_command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
  double scale = 1.0;
  switch (format & SF_FORMAT_SUBMASK)
  {
    // With normalisation off, -1.0 × 32768 is written as -32768 and 32767/32768 as 32767. Every
    // other subformat keeps scale 1 and lets libsndfile normalise.
    case SF_FORMAT_PCM_16: scale = 32768.0; break;
    case SF_FORMAT_PCM_24: scale = 8388608.0; break;
    default: sf_command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE); break;
  }
  for (double& sample : interleaved)
    sample *= scale;
  sf_writef_double(file, interleaved.data(), static_cast<sf_count_t>(audio.Frames()));
  sf_close(file);
}

Audio ReadAudio(const std::string& path, SF_INFO* infoOut)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
    throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
  // The buffer holds frames × channels interleaved samples, split back into one vector per channel
  // below.
  std::vector<double> interleaved(static_cast<size_t>(info.frames * info.channels));
  sf_readf_double(file, interleaved.data(), info.frames);
  sf_close(file);
  Audio audio;
  audio.sampleRate = info.samplerate;
  audio.channels.assign(static_cast<size_t>(info.channels), std::vector<double>(static_cast<size_t>(info.frames)));
  for (size_t i = 0; i < static_cast<size_t>(info.frames); ++i)
    for (size_t c = 0; c < audio.channels.size(); ++c)
      audio.channels[c][i] = interleaved[i * audio.channels.size() + c];
  if (infoOut)
    *infoOut = info;
  return audio;
}

std::vector<int> ReadInts(const std::string& path)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
    throw std::runtime_error("cannot read " + path);
  std::vector<int> samples(static_cast<size_t>(info.frames * info.channels));
  sf_readf_int(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

std::vector<float> ReadFloats(const std::string& path)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
    throw std::runtime_error("cannot read " + path);
  std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
  sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

std::string ReadBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// `put` writes little-endian, low byte first: put(0x0102, 2) appends 02 01.
std::string WavBytes(int sampleRate, int channels, uint32_t declaredBytes, uint32_t actualBytes)
{
  std::string bytes;
  auto put = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
      bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const uint32_t blockAlign = 2u * static_cast<uint32_t>(channels);
  bytes += "RIFF";
  // 36 counts the header bytes after this field: "WAVE", the 8-byte fmt chunk header, 16 bytes of
  // fmt and the 8-byte data chunk header.
  put(36 + actualBytes, 4);
  bytes += "WAVEfmt ";
  put(16, 4);
  put(1, 2); // PCM
  put(static_cast<uint32_t>(channels), 2);
  put(static_cast<uint32_t>(sampleRate), 4);
  // The byte rate is rate × blockAlign: 48000 Hz stereo gives 192000.
  put(static_cast<uint32_t>(sampleRate) * blockAlign, 4);
  put(blockAlign, 2);
  put(16, 2);
  bytes += "data";
  put(declaredBytes, 4);
  // One 16-bit sample per two bytes, a sine of ±2000 steps. A negative value wraps to its
  // two's-complement bits through uint16_t. For actualBytes = 5, i = 0 and 2 write four bytes and
  // the pad below adds the fifth.
  for (uint32_t i = 0; i + 1 < actualBytes; i += 2)
    put(static_cast<uint32_t>(static_cast<uint16_t>(std::lround(2000.0 * std::sin(0.05 * i)))), 2);
  if (actualBytes % 2)
    bytes += '\0';
  return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::vector<double> HarmonicTone(size_t frames, int sampleRate)
{
  const double amplitudes[] = {0.1, 0.05, 0.035, 0.025, 0.015};
  std::vector<double> x(frames, 0.0);
  // Harmonic h + 1 of 220 Hz; the amplitudes add up to 0.225, which bounds the peak.
  for (size_t i = 0; i < frames; ++i)
  {
    const double t = static_cast<double>(i) / sampleRate;
    for (int h = 0; h < 5; ++h)
      x[i] += amplitudes[h] * std::sin(2.0 * M_PI * 220.0 * (h + 1) * t);
  }
  return x;
}

Audio ToneAudio(int channels, int sampleRate, double seconds)
{
  Audio audio;
  audio.sampleRate = sampleRate;
  for (int c = 0; c < channels; ++c)
    audio.channels.push_back(HarmonicTone(static_cast<size_t>(seconds * sampleRate), sampleRate));
  return audio;
}

std::vector<double> SibilantBursts(size_t frames, int sampleRate, const std::vector<Burst>& bursts, double rms,
                                   unsigned seed)
{
  constexpr int kSines = 200;
  // The seed fixes every frequency and phase, so the same seed gives the same samples. Every burst
  // shares one set of sines.
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> frequency(5000.0, 9000.0);
  std::uniform_real_distribution<double> phase(0.0, 2.0 * M_PI);
  std::vector<double> freqs(kSines), phases(kSines);
  for (int k = 0; k < kSines; ++k)
  {
    freqs[static_cast<size_t>(k)] = frequency(random);
    phases[static_cast<size_t>(k)] = phase(random);
  }
  // Sines of equal amplitude a add up to an RMS of a * sqrt(count / 2).
  const double amplitude = rms / std::sqrt(kSines / 2.0);
  const double fade = 0.005;
  std::vector<double> x(frames, 0.0);
  for (const Burst& burst : bursts)
  {
    const size_t first = static_cast<size_t>(burst.start * sampleRate);
    // `last` is clamped to `frames`, so a burst past the end is cut, and one starting beyond it
    // produces nothing.
    const size_t last = std::min(frames, static_cast<size_t>(burst.end * sampleRate));
    // Each sine as a phasor turned by its frequency's step at every sample.
    std::vector<std::complex<double>> phasors(kSines), steps(kSines);
    for (size_t k = 0; k < static_cast<size_t>(kSines); ++k)
    {
      const double t0 = static_cast<double>(first) / sampleRate;
      // Phases start from the burst's absolute start time, so each burst is a window onto one
      // continuous signal. The phasor's imaginary part is that sine, and multiplying by `steps`
      // advances it one sample without calling sin.
      phasors[k] = std::polar(1.0, 2.0 * M_PI * freqs[k] * t0 + phases[k]);
      steps[k] = std::polar(1.0, 2.0 * M_PI * freqs[k] / sampleRate);
    }
    for (size_t i = first; i < last; ++i)
    {
      const double t = static_cast<double>(i) / sampleRate;
      // `edge` is the distance to the nearer end of the burst. The raised cosine is 0.5 at 2.5 ms
      // inside and 1 from 5 ms on.
      const double edge = std::min(t - burst.start, burst.end - t);
      const double envelope = edge >= fade ? 1.0 : (edge <= 0.0 ? 0.0 : 0.5 - 0.5 * std::cos(M_PI * edge / fade));
      double sum = 0.0;
      for (size_t k = 0; k < static_cast<size_t>(kSines); ++k)
      {
        sum += phasors[k].imag();
        phasors[k] *= steps[k];
      }
      x[i] = envelope * amplitude * sum;
    }
  }
  return x;
}

std::vector<double> Sum(const std::vector<double>& a, const std::vector<double>& b)
{
  // The result has a's length: samples of b beyond it are dropped, and where b is shorter, a
  // passes unchanged.
  std::vector<double> x(a);
  for (size_t i = 0; i < x.size() && i < b.size(); ++i)
    x[i] += b[i];
  return x;
}

namespace {

// An in-place, unnormalised forward radix-2 transform; the size must be a power of two.
void FFT(std::vector<std::complex<double>>& data)
{
  const size_t n = data.size();
  // `j` is i with its bits reversed, kept up to date by a reversed increment (n = 8, i = 1 gives j
  // = 4). The swap happens only when i < j, so each pair is swapped once.
  for (size_t i = 1, j = 0; i < n; ++i)
  {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    if (i < j)
      std::swap(data[i], data[j]);
  }
  for (size_t length = 2; length <= n; length <<= 1)
  {
    // Each stage combines pairs of half-length transforms, twiddling the odd half by w =
    // e^(-2πik/length).
    const std::complex<double> step = std::polar(1.0, -2.0 * M_PI / static_cast<double>(length));
    for (size_t start = 0; start < n; start += length)
    {
      std::complex<double> w = 1.0;
      for (size_t k = 0; k < length / 2; ++k)
      {
        const std::complex<double> even = data[start + k];
        const std::complex<double> odd = data[start + k + length / 2] * w;
        data[start + k] = even + odd;
        data[start + k + length / 2] = even - odd;
        w *= step;
      }
    }
  }
}

} // namespace

double BandEnergy(const std::vector<double>& x, size_t begin, size_t end, int sampleRate, double loHz, double hiHz)
{
  constexpr size_t kSize = 2048;
  end = std::min(end, x.size());
  double energy = 0.0;
  std::vector<std::complex<double>> frame(kSize);
  // Frames step by 1024 and only whole frames that fit before `end` count, so a range shorter than
  // 2048 samples gives 0.
  for (size_t start = begin; start + kSize <= end; start += kSize / 2)
  {
    for (size_t i = 0; i < kSize; ++i)
    {
      const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / kSize);
      frame[i] = window * x[start + i];
    }
    FFT(frame);
    for (size_t bin = 0; bin <= kSize / 2; ++bin)
    {
      // At 48 kHz each bin spans 23.4375 Hz, so 5000-9000 Hz sums bins 214 to 384. Only bins 0 to
      // 1024 are taken, the non-negative frequencies.
      const double hz = static_cast<double>(bin) * sampleRate / kSize;
      if (hz >= loHz && hz <= hiHz)
        energy += std::norm(frame[bin]);
    }
  }
  return energy;
}

double DecibelRatio(double energy, double reference)
{
  // Energy ratios become decibels: a quarter of the reference gives about -6.02.
  return 10.0 * std::log10(energy / reference);
}

std::string SummaryText(const std::string& summary, const std::string& key)
{
  std::istringstream lines(summary);
  std::string line;
  while (std::getline(lines, line))
  {
    // Leading spaces are skipped, and the key must be followed directly by a colon. The first
    // matching line wins: "  latency: 250 samples (kept)" with key "latency" gives "250 samples
    // (kept)".
    const auto start = line.find_first_not_of(' ');
    if (start == std::string::npos || line.compare(start, key.size() + 1, key + ":") != 0)
      continue;
    const auto value = line.find_first_not_of(' ', start + key.size() + 1);
    return value == std::string::npos ? "" : line.substr(value);
  }
  throw std::runtime_error("the summary has no line \"" + key + "\":\n" + summary);
}

double SummaryNumber(const std::string& summary, const std::string& key)
{
  const std::string text = SummaryText(summary, key);
  char* end = nullptr;
  // strtod reads only the leading number, so "250 samples (kept)" gives 250. Text that does not
  // start with a number throws.
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str())
    throw std::runtime_error("the summary's \"" + key + "\" is not a number: " + text);
  return value;
}

} // namespace hosttest
