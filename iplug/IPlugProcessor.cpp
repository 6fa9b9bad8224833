#include "iplug/IPlugProcessor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace iplug {

int IOConfig::NBuses(ERoute direction) const
{
  return static_cast<int>(direction == kInput ? mInputBuses.size() : mOutputBuses.size());
}

int IOConfig::NChannels(ERoute direction) const
{
  const auto& buses = direction == kInput ? mInputBuses : mOutputBuses;
  int total = 0;
  for (int channels : buses)
    total += channels;
  return total;
}

namespace {

// "2.1" -> {2, 1}; false for anything that is not dot-separated positive counts.
bool ParseBuses(const std::string& side, std::vector<int>& buses)
{
  std::stringstream stream(side);
  std::string bus;
  while (std::getline(stream, bus, '.'))
  {
    if (bus.empty() || bus.find_first_not_of("0123456789") != std::string::npos || bus.size() > 3)
      return false;
    buses.push_back(std::atoi(bus.c_str()));
  }
  return !buses.empty();
}

} // namespace

std::vector<IOConfig> ParseChannelIOStr(const char* channelIOStr)
{
  std::vector<IOConfig> configs;
  std::stringstream stream(channelIOStr ? channelIOStr : "");
  std::string entry;
  while (stream >> entry)
  {
    const auto dash = entry.find('-');
    if (dash == std::string::npos)
      continue;
    IOConfig config;
    if (ParseBuses(entry.substr(0, dash), config.mInputBuses) && ParseBuses(entry.substr(dash + 1), config.mOutputBuses))
      configs.push_back(config);
  }
  return configs;
}

IPlugProcessor::IPlugProcessor(const Config& config)
  : mLatency(config.latency), mIOConfigs(ParseChannelIOStr(config.channelIOStr))
{
  for (const IOConfig& io : mIOConfigs)
  {
    mMaxNInputs = std::max(mMaxNInputs, io.NChannels(kInput));
    mMaxNOutputs = std::max(mMaxNOutputs, io.NChannels(kOutput));
  }
  // A host that says nothing about its layout has every channel connected.
  mInputConnected.reset(new std::atomic<bool>[static_cast<size_t>(mMaxNInputs)]);
  mOutputConnected.reset(new std::atomic<bool>[static_cast<size_t>(mMaxNOutputs)]);
  for (int i = 0; i < mMaxNInputs; ++i)
    mInputConnected[static_cast<size_t>(i)].store(true, std::memory_order_relaxed);
  for (int i = 0; i < mMaxNOutputs; ++i)
    mOutputConnected[static_cast<size_t>(i)].store(true, std::memory_order_relaxed);

  mSilence.assign(kScratchFrames, 0.0);
  mDiscard.assign(kScratchFrames, 0.0);
  mWideInputs.assign(static_cast<size_t>(mMaxNInputs), std::vector<double>(kScratchFrames, 0.0));
  mWideOutputs.assign(static_cast<size_t>(mMaxNOutputs), std::vector<double>(kScratchFrames, 0.0));
  mInputPtrs.assign(static_cast<size_t>(mMaxNInputs), nullptr);
  mOutputPtrs.assign(static_cast<size_t>(mMaxNOutputs), nullptr);
}

IPlugProcessor::~IPlugProcessor() = default;

void IPlugProcessor::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  const int nChannels = std::min(mMaxNInputs, mMaxNOutputs);
  for (int c = 0; c < nChannels; ++c)
  {
    if (inputs[c] != outputs[c])
      std::memcpy(outputs[c], inputs[c], sizeof(double) * static_cast<size_t>(std::max(nFrames, 0)));
  }
}

bool IPlugProcessor::HasSidechainInput() const
{
  return std::any_of(mIOConfigs.begin(), mIOConfigs.end(), [](const IOConfig& io) { return io.NBuses(kInput) > 1; });
}

const IOConfig* IPlugProcessor::FindIOConfig(int nIn, int nOut) const
{
  for (const IOConfig& io : mIOConfigs)
  {
    if (io.NChannels(kInput) == nIn && io.NChannels(kOutput) == nOut)
      return &io;
  }
  return nullptr;
}

int IPlugProcessor::WidestFirstInputBus() const
{
  int widest = 0;
  for (const IOConfig& io : mIOConfigs)
    widest = std::max(widest, io.mInputBuses.empty() ? 0 : io.mInputBuses.front());
  return widest;
}

bool IPlugProcessor::IsChannelConnected(ERoute direction, int channelIdx) const
{
  const int count = MaxNChannels(direction);
  if (channelIdx < 0 || channelIdx >= count)
    return false;
  const auto& flags = direction == kInput ? mInputConnected : mOutputConnected;
  return flags[static_cast<size_t>(channelIdx)].load(std::memory_order_relaxed);
}

void IPlugProcessor::SetChannelConnections(ERoute direction, int channelIdx, int n, bool connected)
{
  const int count = MaxNChannels(direction);
  auto& flags = direction == kInput ? mInputConnected : mOutputConnected;
  for (int i = std::max(channelIdx, 0); i < count && i < channelIdx + n; ++i)
    flags[static_cast<size_t>(i)].store(connected, std::memory_order_relaxed);
}

void IPlugProcessor::ProcessBuffers(double** inputs, int nInputs, double** outputs, int nOutputs, int nFrames)
{
  if (nFrames <= 0)
  {
    // A block of no frames still runs, so that the plug-in's after-block work happens; no
    // buffer is touched.
    for (int c = 0; c < mMaxNInputs; ++c)
      mInputPtrs[static_cast<size_t>(c)] = mSilence.data();
    for (int c = 0; c < mMaxNOutputs; ++c)
      mOutputPtrs[static_cast<size_t>(c)] = mDiscard.data();
    ProcessBlock(mInputPtrs.data(), mOutputPtrs.data(), 0);
    return;
  }

  bool allPresent = true;
  for (int c = 0; c < mMaxNInputs; ++c)
    allPresent = allPresent && inputs && c < nInputs && inputs[c];
  for (int c = 0; c < mMaxNOutputs; ++c)
    allPresent = allPresent && outputs && c < nOutputs && outputs[c];

  // Every buffer given: the host's pointers go straight through, whatever the length.
  const int pass = allPresent ? nFrames : kScratchFrames;
  for (int done = 0; done < nFrames; done += pass)
  {
    const int frames = std::min(pass, nFrames - done);
    for (int c = 0; c < mMaxNInputs; ++c)
    {
      double* host = inputs && c < nInputs ? inputs[c] : nullptr;
      mInputPtrs[static_cast<size_t>(c)] = host ? host + done : mSilence.data();
    }
    for (int c = 0; c < mMaxNOutputs; ++c)
    {
      double* host = outputs && c < nOutputs ? outputs[c] : nullptr;
      mOutputPtrs[static_cast<size_t>(c)] = host ? host + done : mDiscard.data();
    }
    ProcessBlock(mInputPtrs.data(), mOutputPtrs.data(), frames);
  }
}

void IPlugProcessor::ProcessBuffers(float** inputs, int nInputs, float** outputs, int nOutputs, int nFrames,
                                    bool accumulate)
{
  if (nFrames <= 0)
  {
    ProcessBuffers(static_cast<double**>(nullptr), 0, static_cast<double**>(nullptr), 0, 0);
    return;
  }
  for (int done = 0; done < nFrames; done += kScratchFrames)
  {
    const int frames = std::min(kScratchFrames, nFrames - done);
    for (int c = 0; c < mMaxNInputs; ++c)
    {
      const float* host = inputs && c < nInputs ? inputs[c] : nullptr;
      double* wide = mWideInputs[static_cast<size_t>(c)].data();
      if (host)
      {
        for (int i = 0; i < frames; ++i)
          wide[i] = static_cast<double>(host[done + i]);
      }
      else
        std::fill(wide, wide + frames, 0.0);
      mInputPtrs[static_cast<size_t>(c)] = wide;
    }
    for (int c = 0; c < mMaxNOutputs; ++c)
      mOutputPtrs[static_cast<size_t>(c)] = mWideOutputs[static_cast<size_t>(c)].data();

    ProcessBlock(mInputPtrs.data(), mOutputPtrs.data(), frames);

    for (int c = 0; c < mMaxNOutputs && outputs && c < nOutputs; ++c)
    {
      float* host = outputs[c];
      if (!host)
        continue;
      const double* wide = mWideOutputs[static_cast<size_t>(c)].data();
      for (int i = 0; i < frames; ++i)
      {
        const float value = static_cast<float>(wide[i]);
        host[done + i] = accumulate ? host[done + i] + value : value;
      }
    }
  }
}

} // namespace iplug
