#include "iplug/IPlugProcessor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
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

  const size_t nInputs = static_cast<size_t>(mMaxNInputs);
  const size_t nOutputs = static_cast<size_t>(mMaxNOutputs);
  mDoubleScratch.inputPtrs.assign(nInputs, nullptr);
  mDoubleScratch.outputPtrs.assign(nOutputs, nullptr);
  mFloatScratch.inputPtrs.assign(nInputs, nullptr);
  mFloatScratch.outputPtrs.assign(nOutputs, nullptr);
  mWideInputPtrs.assign(nInputs, nullptr);
  mWideOutputPtrs.assign(nOutputs, nullptr);
  // Until the host announces a block size; a failure to allocate this much fails construction.
  AllocateScratch(std::max(mBlockSize, kMinScratchFrames));
}

IPlugProcessor::~IPlugProcessor() = default;

void IPlugProcessor::AllocateScratch(int frames)
{
  const size_t length = static_cast<size_t>(frames);
  const size_t nInputs = static_cast<size_t>(mMaxNInputs);
  const size_t nOutputs = static_cast<size_t>(mMaxNOutputs);
  // Everything is allocated before anything is replaced: a failure leaves the scratch whole.
  std::vector<double> doubleSilence(length, 0.0), doubleDiscard(length, 0.0);
  std::vector<float> floatSilence(length, 0.0f), floatDiscard(length, 0.0f);
  std::vector<std::vector<float>> sums(nOutputs, std::vector<float>(length, 0.0f));
  std::vector<std::vector<double>> wideInputs(nInputs, std::vector<double>(length, 0.0));
  std::vector<std::vector<double>> wideOutputs(nOutputs, std::vector<double>(length, 0.0));
  mDoubleScratch.silence.swap(doubleSilence);
  mDoubleScratch.discard.swap(doubleDiscard);
  mFloatScratch.silence.swap(floatSilence);
  mFloatScratch.discard.swap(floatDiscard);
  mFloatScratch.sums.swap(sums);
  mWideInputs.swap(wideInputs);
  mWideOutputs.swap(wideOutputs);
  mScratchFrames = frames;
}

void IPlugProcessor::SizeScratch(int blockSize)
{
  const int frames = std::clamp(blockSize, kMinScratchFrames, kMaxScratchFrames);
  if (frames == mScratchFrames)
    return;
  try
  {
    AllocateScratch(frames);
  }
  catch (const std::bad_alloc&)
  {
    // The scratch as it was still serves every block, in more passes.
  }
}

void IPlugProcessor::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  const int nChannels = std::min(mMaxNInputs, mMaxNOutputs);
  for (int c = 0; c < nChannels; ++c)
  {
    if (inputs[c] != outputs[c])
      std::memcpy(outputs[c], inputs[c], sizeof(double) * static_cast<size_t>(std::max(nFrames, 0)));
  }
}

void IPlugProcessor::ProcessBlock(float** inputs, float** outputs, int nFrames)
{
  // Pieces of the scratch's length, each a pass of the block (or of the pass) in progress.
  const BlockPass whole = mBlockPass;
  const int length = std::max(nFrames, 0);
  int done = 0;
  do
  {
    const int frames = std::min(mScratchFrames, length - done);
    // Every input of the piece is widened before any output is written: the host may process
    // in place.
    for (size_t c = 0; c < mWideInputPtrs.size(); ++c)
    {
      double* wide = mWideInputs[c].data();
      for (int i = 0; i < frames; ++i)
        wide[i] = static_cast<double>(inputs[c][done + i]);
      mWideInputPtrs[c] = wide;
    }
    for (size_t c = 0; c < mWideOutputPtrs.size(); ++c)
      mWideOutputPtrs[c] = mWideOutputs[c].data();
    mBlockPass.startsBlock = whole.startsBlock && done == 0;
    mBlockPass.endsBlock = whole.endsBlock && done + frames == length;
    ProcessBlock(mWideInputPtrs.data(), mWideOutputPtrs.data(), frames);
    for (size_t c = 0; c < mWideOutputPtrs.size(); ++c)
    {
      const double* wide = mWideOutputs[c].data();
      for (int i = 0; i < frames; ++i)
        outputs[c][done + i] = static_cast<float>(wide[i]);
    }
    done += frames;
  } while (done < length);
  mBlockPass = whole;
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

template <>
IPlugProcessor::Scratch<double>& IPlugProcessor::ScratchOf<double>()
{
  return mDoubleScratch;
}

template <>
IPlugProcessor::Scratch<float>& IPlugProcessor::ScratchOf<float>()
{
  return mFloatScratch;
}

template <typename Sample>
void IPlugProcessor::ProcessHostBuffers(Sample** inputs, int nInputs, Sample** outputs, int nOutputs, int nFrames,
                                        bool accumulate)
{
  Scratch<Sample>& scratch = ScratchOf<Sample>();
  const auto hostInput = [&](int c) { return inputs && c < nInputs ? inputs[c] : nullptr; };
  const auto hostOutput = [&](int c) { return outputs && c < nOutputs ? outputs[c] : nullptr; };

  if (nFrames <= 0)
  {
    // A block of no frames still runs, so that the plug-in's after-block work happens; no
    // buffer is touched.
    for (int c = 0; c < mMaxNInputs; ++c)
      scratch.inputPtrs[static_cast<size_t>(c)] = scratch.silence.data();
    for (int c = 0; c < mMaxNOutputs; ++c)
      scratch.outputPtrs[static_cast<size_t>(c)] = scratch.discard.data();
    mBlockPass = BlockPass();
    ProcessBlock(scratch.inputPtrs.data(), scratch.outputPtrs.data(), 0);
    return;
  }

  bool allPresent = true;
  for (int c = 0; c < mMaxNInputs; ++c)
    allPresent = allPresent && hostInput(c);
  for (int c = 0; c < mMaxNOutputs; ++c)
    allPresent = allPresent && hostOutput(c);

  // With every buffer given, and not accumulating, the host's pointers go straight through:
  // the block is one call, whatever its length. Otherwise missing channels read the silence
  // and write to the discard, and accumulated outputs go to the sums first: the block is taken
  // in passes of the scratch's length. Passes, rather than scratch that grows or scratch with
  // headroom: hosts send blocks longer than they announce, of any length, and no scratch sized
  // in advance covers every length without allocating on the audio thread. The scratch is
  // sized from the announced block size, so that the usual block is one pass; the plug-in
  // learns from GetBlockPass which pass starts and which ends a block, and keeps the work of
  // a block's start and end (its meters, its deferred designs) to those.
  const int passFrames = allPresent && !accumulate ? nFrames : mScratchFrames;
  for (int done = 0; done < nFrames; done += passFrames)
  {
    const int frames = std::min(passFrames, nFrames - done);
    for (int c = 0; c < mMaxNInputs; ++c)
    {
      Sample* host = hostInput(c);
      scratch.inputPtrs[static_cast<size_t>(c)] = host ? host + done : scratch.silence.data();
    }
    for (int c = 0; c < mMaxNOutputs; ++c)
    {
      Sample* host = hostOutput(c);
      Sample* target = !host ? scratch.discard.data() : accumulate ? scratch.sums[static_cast<size_t>(c)].data() : host + done;
      scratch.outputPtrs[static_cast<size_t>(c)] = target;
    }
    mBlockPass.startsBlock = done == 0;
    mBlockPass.endsBlock = done + frames == nFrames;
    ProcessBlock(scratch.inputPtrs.data(), scratch.outputPtrs.data(), frames);

    for (int c = 0; accumulate && c < mMaxNOutputs; ++c)
    {
      Sample* host = hostOutput(c);
      if (!host)
        continue;
      const Sample* sum = scratch.sums[static_cast<size_t>(c)].data();
      for (int i = 0; i < frames; ++i)
        host[done + i] += sum[i];
    }
  }
  mBlockPass = BlockPass();
}

void IPlugProcessor::ProcessBuffers(double** inputs, int nInputs, double** outputs, int nOutputs, int nFrames)
{
  ProcessHostBuffers(inputs, nInputs, outputs, nOutputs, nFrames, false);
}

void IPlugProcessor::ProcessBuffers(float** inputs, int nInputs, float** outputs, int nOutputs, int nFrames,
                                    bool accumulate)
{
  ProcessHostBuffers(inputs, nInputs, outputs, nOutputs, nFrames, accumulate);
}

} // namespace iplug
