#pragma once
// Tools shared by the reliability tests: channel buffers as a host hands them over, a loud
// sibilant programme, the band-split choices, and the time the plug-in takes to recover.

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "plugin/Hushkite.h"
#include "support/DirectInstance.h"
#include "tests/support/HushkiteInspector.h"

namespace reliability {

// The length of the detector's RMS window, 2L + 1, for the look-ahead L of the sample-rate
// band the instance runs in (the plug-in tests hold the bands to their rates).
inline int RMSWindowLength(Hushkite& plug)
{
  return 2 * HushkiteInspector(plug).LookAhead() + 1;
}

// Samples after the last non-finite input by which the instance is sound again: the input
// delay M, the look-ahead L, and two RMS windows (the bad squares leave the window, then the
// next re-summing of the window). An instance that no reset has prepared (the host never sent
// a rate or a block size it took) runs on the lines it was made with, 20 samples each.
inline int RecoveryBound(Hushkite& plug)
{
  const HushkiteInspector inspect(plug);
  if (inspect.LookAhead() == 0)
    return 20 + 20 + 2 * 20;
  return inspect.FIRHalfLength() + inspect.LookAhead() + 2 * RMSWindowLength(plug);
}

// The four inputs (main left and right, sidechain left and right) and two outputs of a block,
// with the channel pointer arrays a host passes.
struct Buffers
{
  explicit Buffers(int frames)
    : in(4, std::vector<double>(static_cast<size_t>(frames), 0.0)),
      out(2, std::vector<double>(static_cast<size_t>(frames), 0.0))
  {
    SetPointers();
  }
  Buffers(const Buffers& other) : in(other.in), out(other.out) { SetPointers(); }
  Buffers& operator=(const Buffers&) = delete;
  int Frames() const { return static_cast<int>(in[0].size()); }

  std::vector<std::vector<double>> in;
  std::vector<std::vector<double>> out;
  double* inPtrs[4];
  double* outPtrs[2];

private:
  void SetPointers()
  {
    for (int c = 0; c < 4; ++c)
      inPtrs[c] = in[static_cast<size_t>(c)].data();
    for (int c = 0; c < 2; ++c)
      outPtrs[c] = out[static_cast<size_t>(c)].data();
  }
};

// Loud speech-like material heavy in sibilance: a voiced tone at 140 Hz with its harmonics,
// interrupted every few hundred milliseconds by a burst of noise band-passed around 6.5 kHz
// that peaks near full scale; the right channel and the sidechain differ a little from the
// left. The same seed gives the same samples.
class SibilantProgramme
{
public:
  SibilantProgramme(double sampleRate, uint32_t seed) : mRate(sampleRate), mRng(seed)
  {
    // Band-pass biquad (constant peak gain) at 6.5 kHz, Q 1.2, kept below Nyquist.
    const double fc = std::min(6500.0, 0.45 * sampleRate);
    const double w0 = 2.0 * M_PI * fc / sampleRate;
    const double alpha = std::sin(w0) / (2.0 * 1.2);
    const double a0 = 1.0 + alpha;
    mB0 = alpha / a0;
    mB2 = -alpha / a0;
    mA1 = -2.0 * std::cos(w0) / a0;
    mA2 = (1.0 - alpha) / a0;
    NextSegment();
  }

  // The next sample of each of the four inputs.
  void Next(double& left, double& right, double& scLeft, double& scRight)
  {
    if (mSegmentLeft <= 0)
      NextSegment();
    --mSegmentLeft;
    mPhase += 140.0 / mRate;
    if (mPhase >= 1.0)
      mPhase -= 1.0;
    double voice = 0.0;
    for (int k = 1; k <= 4; ++k)
      voice += std::sin(2.0 * M_PI * k * mPhase) / k;
    voice *= mVoiceLevel;

    const double white = mUniform(mRng);
    const double band = mB0 * white + mB2 * mX2 - mA1 * mY1 - mA2 * mY2;
    mX2 = mX1;
    mX1 = white;
    mY2 = mY1;
    mY1 = band;
    // The burst rises and falls over its segment.
    const double shape = mSibilant ? std::sin(M_PI * (1.0 - static_cast<double>(mSegmentLeft) / mSegmentLength)) : 0.0;
    const double hiss = band * mHissLevel * shape;

    left = voice + hiss;
    right = 0.9 * voice + 1.1 * hiss;
    scLeft = hiss * 1.3;
    scRight = voice * 0.5 + hiss;
  }

  void Fill(Buffers& buffers, int offset, int frames)
  {
    for (int i = offset; i < offset + frames; ++i)
    {
      Next(buffers.in[0][static_cast<size_t>(i)], buffers.in[1][static_cast<size_t>(i)],
           buffers.in[2][static_cast<size_t>(i)], buffers.in[3][static_cast<size_t>(i)]);
    }
  }

private:
  void NextSegment()
  {
    mSibilant = !mSibilant;
    std::uniform_real_distribution<double> lengthSeconds(mSibilant ? 0.08 : 0.15, mSibilant ? 0.25 : 0.45);
    mSegmentLength = std::max(1, static_cast<int>(lengthSeconds(mRng) * mRate));
    mSegmentLeft = mSegmentLength;
    std::uniform_real_distribution<double> level(0.5, 1.0);
    mVoiceLevel = 0.4 * level(mRng);
    mHissLevel = 3.5 * level(mRng); // the band-passed noise is about 0.25 RMS per unit
  }

  double mRate;
  std::mt19937 mRng;
  std::uniform_real_distribution<double> mUniform{-1.0, 1.0};
  double mB0 = 0.0, mB2 = 0.0, mA1 = 0.0, mA2 = 0.0;
  double mX1 = 0.0, mX2 = 0.0, mY1 = 0.0, mY2 = 0.0;
  double mPhase = 0.0;
  bool mSibilant = true;
  int mSegmentLength = 1;
  int mSegmentLeft = 0;
  double mVoiceLevel = 0.0;
  double mHissLevel = 0.0;
};

// The channel layout a host connects (effSetSpeakerArrangement), for tests run in several.
struct ChannelLayout
{
  int nIn;
  int nOut;
};

inline void PrintTo(const ChannelLayout& layout, std::ostream* os)
{
  *os << layout.nIn << " in, " << layout.nOut << " out";
}

// The layout's part of a test's name, e.g. "4in2out".
inline std::string ChannelLayoutName(const ChannelLayout& layout)
{
  return std::to_string(layout.nIn) + "in" + std::to_string(layout.nOut) + "out";
}

// Runs the whole of `buffers` through the plug-in in blocks of `blockSize` frames (the last
// one shorter), double precision, as a host does.
inline void ProcessInBlocks(testhost::DirectInstance& plug, Buffers& buffers, int blockSize)
{
  for (int done = 0; done < buffers.Frames(); done += blockSize)
  {
    const int frames = std::min(blockSize, buffers.Frames() - done);
    double* in[4];
    double* out[2];
    for (int c = 0; c < 4; ++c)
      in[c] = buffers.inPtrs[c] + done;
    for (int c = 0; c < 2; ++c)
      out[c] = buffers.outPtrs[c] + done;
    plug.ProcessDouble(in, out, frames);
  }
}

// The band-split choices that take different paths through processing.
struct Crossover
{
  const char* name;
  bool linearPhase;
  bool slope24;
  bool extSidechain;
};

constexpr Crossover kCrossovers[] = {
  {"LWR 12 dB", false, false, false},
  {"LWR 24 dB", false, true, false},
  {"LWR 12 dB, EXT SC", false, false, true},
  {"linear phase", true, true, false},
  {"linear phase, EXT SC", true, true, true},
};

inline void SetCrossover(testhost::DirectInstance& plug, const Crossover& crossover)
{
  plug.SetParameter(kParamXover, crossover.linearPhase ? 1.0f : 0.0f);
  plug.SetParameter(kParamSlope, crossover.slope24 ? 1.0f : 0.0f);
  plug.SetParameter(kParamExtSC, crossover.extSidechain ? 1.0f : 0.0f);
}

inline bool AllFinite(const std::vector<double>& samples, int from = 0)
{
  for (size_t i = static_cast<size_t>(from); i < samples.size(); ++i)
  {
    if (!std::isfinite(samples[i]))
      return false;
  }
  return true;
}

inline double PeakOf(const std::vector<double>& samples)
{
  double peak = 0.0;
  for (double s : samples)
    peak = std::max(peak, std::fabs(s));
  return peak;
}

} // namespace reliability
