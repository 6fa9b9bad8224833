// Fuzzes processing: the sample rate, the announced block size, the channel layout, the
// parameter values, the lengths of the blocks and the input samples all come from the fuzzer's
// bytes, in either precision. Finite input must give finite output. The input may also hold
// non-finite samples; from the bound after the last of them on, the output must be finite
// again.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "FuzzChecks.h"

using namespace iplug::vst2;
using namespace reliability;

namespace {

constexpr int kMaxBlock = 2100; // beyond the block sizes most hosts announce

// Rates the host may send, odd ones included; any other float comes from its bits.
const float kRates[] = {44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f,
                        8000.0f,  11025.0f, 1.0f,     768000.0f, 1e7f,     0.0f};

// Scales of the input samples: audio, and far beyond it, as far as single precision holds
// every product of the processing.
const double kScales[] = {1.0, 1e-30, 1e3, 1e15, 1e30};

float FloatFromBits(uint32_t bits)
{
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzedDataProvider input(data, size);
  testhost::DirectInstance plug;

  // Set-up, as a host does it before processing.
  plug.Dispatch(effOpen);
  const bool rateFromTable = input.ConsumeBool();
  const float rate = rateFromTable ? kRates[input.ConsumeIntegralInRange<size_t>(0, std::size(kRates) - 1)]
                                   : FloatFromBits(input.ConsumeIntegral<uint32_t>());
  plug.Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
  plug.Dispatch(effSetBlockSize, 0, input.ConsumeIntegralInRange<int>(-1, 9000));
  const uint8_t layout = input.ConsumeIntegral<uint8_t>();
  if (layout & 0x80)
  {
    for (int ch = 0; ch < 4; ++ch)
      plug.Dispatch(effConnectInput, ch, (layout >> ch) & 1);
    for (int ch = 0; ch < 2; ++ch)
      plug.Dispatch(effConnectOutput, ch, (layout >> (4 + ch)) & 1);
  }
  else
    plug.SetSpeakerArrangement(layout & 7, (layout >> 3) & 3);
  for (int idx = 0; idx < kParamCount; ++idx)
    plug.SetParameter(idx, input.ConsumeBool() ? FloatFromBits(input.ConsumeIntegral<uint32_t>())
                                               : input.ConsumeProbability<float>());
  plug.Dispatch(effMainsChanged, 0, 1);
  const bool singlePrecision = input.ConsumeBool();

  // The band of the rate in force (a rate that is no positive finite number was refused, and
  // the framework's default stayed) sets how soon the output must be finite again.
  const long bound = RecoveryBound(plug.plug());
  long position = 0;
  long lastBad = std::numeric_limits<long>::min() / 2;

  Buffers buffers(kMaxBlock);
  std::vector<std::vector<float>> floatIn(4, std::vector<float>(kMaxBlock)), floatOut(2, std::vector<float>(kMaxBlock));
  auto processBlock = [&](int frames) {
    if (singlePrecision)
    {
      float* in[4];
      float* out[2];
      for (int ch = 0; ch < 4; ++ch)
      {
        for (int i = 0; i < frames; ++i)
          floatIn[static_cast<size_t>(ch)][static_cast<size_t>(i)] = static_cast<float>(buffers.in[static_cast<size_t>(ch)][static_cast<size_t>(i)]);
        in[ch] = floatIn[static_cast<size_t>(ch)].data();
      }
      for (int ch = 0; ch < 2; ++ch)
        out[ch] = floatOut[static_cast<size_t>(ch)].data();
      plug.ProcessFloat(in, out, frames);
      for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
          buffers.out[static_cast<size_t>(ch)][static_cast<size_t>(i)] = floatOut[static_cast<size_t>(ch)][static_cast<size_t>(i)];
    }
    else
      plug.ProcessDouble(buffers.inPtrs, buffers.outPtrs, frames);

    for (int i = 0; i < frames; ++i)
    {
      // A sample beyond the bound after the last bad input must be finite.
      if (position + i > lastBad + bound)
      {
        for (int ch = 0; ch < 2; ++ch)
        {
          if (!std::isfinite(buffers.out[static_cast<size_t>(ch)][static_cast<size_t>(i)]))
            fuzz::Fail(lastBad < 0 ? "finite input gave non-finite output" : "no recovery after non-finite input");
        }
      }
    }
    position += frames;
  };

  // Blocks: a length, then samples from the fuzzer's bytes, now and then a parameter change.
  for (int block = 0; block < 8 && input.remaining_bytes() > 0; ++block)
  {
    const int frames = input.ConsumeIntegralInRange<int>(0, kMaxBlock);
    const double scale = kScales[input.ConsumeIntegralInRange<size_t>(0, std::size(kScales) - 1)];
    const bool badSamples = input.ConsumeIntegralInRange<int>(0, 7) == 0;
    for (int i = 0; i < frames; ++i)
    {
      for (int ch = 0; ch < 4; ++ch)
      {
        double sample = static_cast<double>(input.ConsumeIntegral<int16_t>()) / 32768.0 * scale;
        // In a block with bad samples, about one sample in 64 of each channel is one, chosen
        // by the input's bytes.
        const uint8_t pick = size > 0 ? data[static_cast<size_t>(position + 4 * i + ch) % size] : 1;
        if (badSamples && (pick & 0x3F) == 0)
        {
          const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), 1e300};
          sample = bad[(pick >> 6) & 3];
          // The plug-in reads this channel only in some layouts; counting it as read keeps the
          // check on the safe side.
          lastBad = position + i;
        }
        buffers.in[static_cast<size_t>(ch)][static_cast<size_t>(i)] = sample;
      }
    }
    processBlock(frames);
    if (input.ConsumeBool())
      plug.SetParameter(input.ConsumeIntegralInRange<int>(0, kParamCount - 1), input.ConsumeProbability<float>());
  }

  // Finite input long enough for any recovery to finish, and a little more.
  for (auto& channel : buffers.in)
    std::fill(channel.begin(), channel.end(), 0.0);
  for (long left = bound + 1024; left > 0; left -= kMaxBlock)
    processBlock(static_cast<int>(std::min<long>(left, kMaxBlock)));
  return 0;
}
