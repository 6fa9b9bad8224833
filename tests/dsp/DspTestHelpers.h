#pragma once

// Small tools shared by the DSP tests: bit patterns, reproducible noise and the
// magnitude response of a measured impulse response.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace dsptest
{

inline uint32_t Bits(float value)
{
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Uniform noise in [-1, 1), the same for the same seed on every run.
inline std::vector<float> Noise(size_t count, uint32_t seed)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> samples(count);
  for (float& s : samples)
    s = dist(rng);
  return samples;
}

// |H(f)| of an impulse response, evaluated in double precision. Exact at any frequency
// once the response has died away within the given samples.
inline double MagnitudeAt(const std::vector<float>& impulseResponse, double freq, double rate)
{
  const double w = 2.0 * M_PI * freq / rate;
  double re = 0.0;
  double im = 0.0;
  for (size_t n = 0; n < impulseResponse.size(); ++n)
  {
    re += impulseResponse[n] * std::cos(w * static_cast<double>(n));
    im -= impulseResponse[n] * std::sin(w * static_cast<double>(n));
  }
  return std::sqrt(re * re + im * im);
}

inline double ToDb(double magnitude)
{
  return 20.0 * std::log10(magnitude);
}

// Frequencies spread evenly on a log scale from lo to hi, both included.
inline std::vector<double> LogFrequencies(double lo, double hi, int count)
{
  std::vector<double> freqs;
  for (int i = 0; i < count; ++i)
    freqs.push_back(lo * std::pow(hi / lo, static_cast<double>(i) / (count - 1)));
  return freqs;
}

} // namespace dsptest
