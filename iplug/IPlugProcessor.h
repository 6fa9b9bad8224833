#pragma once
// The audio side of a plug-in: sample rate, block size, latency, which channels the host has
// connected, and the path from the host's buffers to ProcessBlock.

#include <atomic>
#include <memory>
#include <vector>

#include "iplug/IPlugConfig.h"
#include "iplug/IPlugConstants.h"

namespace iplug {

// One channel configuration of the channel string: the channel count of each bus, per side.
// "2.1-2" is a stereo bus and a mono bus in, a stereo bus out.
struct IOConfig
{
  std::vector<int> mInputBuses;
  std::vector<int> mOutputBuses;

  int NBuses(ERoute direction) const;
  int NChannels(ERoute direction) const;
};

// Parses a channel string such as "1-1 1.1-1 2-2"; malformed entries are skipped.
std::vector<IOConfig> ParseChannelIOStr(const char* channelIOStr);

class IPlugProcessor
{
public:
  // Frames per pass when the host's buffers must be converted or padded; longer blocks are
  // processed in passes of this length, so nothing is allocated on the audio thread.
  static constexpr int kScratchFrames = 1024;

  explicit IPlugProcessor(const Config& config);
  virtual ~IPlugProcessor();
  IPlugProcessor(const IPlugProcessor&) = delete;
  IPlugProcessor& operator=(const IPlugProcessor&) = delete;

  // Audio thread: one block. inputs has MaxNChannels(kInput) and outputs MaxNChannels(kOutput)
  // channel pointers, each with at least nFrames samples. Must not allocate, lock or block.
  // The default copies the inputs to the outputs.
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames);
  // Dispatcher thread, while processing is stopped: the sample rate or block size changed.
  virtual void OnReset() {}
  // Dispatcher thread: the host switched processing on (true) or off (false).
  virtual void OnActivate(bool /*active*/) {}

  // Dispatcher thread: stores the latency; format wrappers override to tell the host.
  virtual void SetLatency(int samples) { mLatency = samples; }
  int GetLatency() const { return mLatency; }
  double GetSampleRate() const { return mSampleRate; }
  int GetBlockSize() const { return mBlockSize; }
  // Dispatcher thread, while processing is stopped.
  void SetSampleRate(double sampleRate) { mSampleRate = sampleRate; }
  void SetBlockSize(int blockSize) { mBlockSize = blockSize; }

  // Channel layout.
  int MaxNChannels(ERoute direction) const { return direction == kInput ? mMaxNInputs : mMaxNOutputs; }
  const std::vector<IOConfig>& GetIOConfigs() const { return mIOConfigs; }
  // True when some configuration has a second input bus (a sidechain).
  bool HasSidechainInput() const;
  // True when some configuration has exactly nIn input and nOut output channels.
  bool IsLegalIO(int nIn, int nOut) const { return FindIOConfig(nIn, nOut) != nullptr; }
  // The first configuration with nIn input and nOut output channels, or null.
  const IOConfig* FindIOConfig(int nIn, int nOut) const;
  // Channels of the widest first input bus: where a second input bus (a sidechain) starts.
  int WidestFirstInputBus() const;
  // Any thread. A channel index outside the layout counts as not connected.
  bool IsChannelConnected(ERoute direction, int channelIdx) const;
  // Dispatcher thread: marks n channels from channelIdx on as connected or not.
  void SetChannelConnections(ERoute direction, int channelIdx, int n, bool connected);

  // Audio thread: runs ProcessBlock over the host's buffers. A channel the host gives no
  // buffer for reads silence and writes nowhere. Single-precision buffers are widened to double
  // and back; with `accumulate` the result is added to the output buffers, as the old
  // accumulating VST2 call asks.
  void ProcessBuffers(double** inputs, int nInputs, double** outputs, int nOutputs, int nFrames);
  void ProcessBuffers(float** inputs, int nInputs, float** outputs, int nOutputs, int nFrames, bool accumulate = false);

private:
  double mSampleRate = 44100.0;
  int mBlockSize = 1024;
  int mLatency = 0;
  std::vector<IOConfig> mIOConfigs;
  int mMaxNInputs = 0;
  int mMaxNOutputs = 0;
  // Written on the dispatcher thread, read on the audio thread.
  std::unique_ptr<std::atomic<bool>[]> mInputConnected;
  std::unique_ptr<std::atomic<bool>[]> mOutputConnected;

  // Scratch, sized once at construction. Read and written on the audio thread only.
  std::vector<double> mSilence;
  std::vector<double> mDiscard;
  std::vector<std::vector<double>> mWideInputs;
  std::vector<std::vector<double>> mWideOutputs;
  std::vector<double*> mInputPtrs;
  std::vector<double*> mOutputPtrs;
};

} // namespace iplug
