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
  // Frames the scratch holds at least, and at most however large a block size the host
  // announces: a longer block that needs the scratch is taken in passes of this length.
  static constexpr int kMinScratchFrames = 1024;
  static constexpr int kMaxScratchFrames = 16384;

  // Where the ProcessBlock call in progress lies within the host's block. A host block is one
  // call unless the framework has to take it in passes (see ProcessBuffers); then only the
  // first pass starts the block and only the last one ends it.
  struct BlockPass
  {
    bool startsBlock = true;
    bool endsBlock = true;
  };

  explicit IPlugProcessor(const Config& config);
  virtual ~IPlugProcessor();
  IPlugProcessor(const IPlugProcessor&) = delete;
  IPlugProcessor& operator=(const IPlugProcessor&) = delete;

  // Audio thread: one block, or one pass of a block (GetBlockPass). inputs has
  // MaxNChannels(kInput) and outputs MaxNChannels(kOutput) channel pointers, each with at least
  // nFrames samples. Must not allocate, lock or block. The default copies the inputs to the
  // outputs.
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames);
  // Audio thread: the same for single-precision buffers. The default widens them to double in
  // the scratch, in passes of its length, and calls the double-precision ProcessBlock; a
  // plug-in that computes in single precision overrides it to read and write the host's
  // buffers as they are.
  virtual void ProcessBlock(float** inputs, float** outputs, int nFrames);
  // Dispatcher thread, while processing is stopped: the sample rate or block size changed.
  virtual void OnReset() {}
  // Dispatcher thread: the host switched processing on (true) or off (false).
  virtual void OnActivate(bool /*active*/) {}

  // Dispatcher thread: stores the latency; format wrappers override to tell the host.
  virtual void SetLatency(int samples) { mLatency = samples; }
  int GetLatency() const { return mLatency; }
  double GetSampleRate() const { return mSampleRate; }
  int GetBlockSize() const { return mBlockSize; }
  // Dispatcher thread, while processing is stopped (AAX: SetBlockSize also on the audio thread,
  // before a longer block). Neither allocates; the scratch is sized by SizeScratch.
  void SetSampleRate(double sampleRate) { mSampleRate = sampleRate; }
  void SetBlockSize(int blockSize) { mBlockSize = blockSize; }
  // Dispatcher thread (AAX: the host's thread at initialisation), while processing is stopped,
  // never the audio thread: sizes the scratch for blocks of blockSize frames, within
  // kMinScratchFrames .. kMaxScratchFrames. Allocates; if that fails the scratch stays as it
  // was, and longer blocks are taken in more passes.
  void SizeScratch(int blockSize);
  // Frames the scratch holds: the longest pass.
  int GetScratchFrames() const { return mScratchFrames; }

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

  // Audio thread: runs one host block through ProcessBlock of the buffers' precision. A channel
  // the host gives no buffer for reads silence and writes nowhere; with `accumulate` the result
  // is added to the output buffers, as the old accumulating VST2 call asks. Allocates nothing.
  void ProcessBuffers(double** inputs, int nInputs, double** outputs, int nOutputs, int nFrames);
  void ProcessBuffers(float** inputs, int nInputs, float** outputs, int nOutputs, int nFrames, bool accumulate = false);

protected:
  // Audio thread, inside ProcessBlock: where this call lies within the host's block. Outside
  // a pass of ProcessBuffers (a direct call) every call is a whole block.
  const BlockPass& GetBlockPass() const { return mBlockPass; }

private:
  // The scratch of one precision, and the channel pointers handed to ProcessBlock.
  template <typename Sample>
  struct Scratch
  {
    std::vector<Sample> silence;          // read for a channel the host gives no buffer for
    std::vector<Sample> discard;          // written for an output the host gives no buffer for
    std::vector<std::vector<Sample>> sums; // per output, what an accumulating call adds
    std::vector<Sample*> inputPtrs;
    std::vector<Sample*> outputPtrs;
  };
  template <typename Sample>
  Scratch<Sample>& ScratchOf();
  // Sizes the scratch for `frames` frames; throws std::bad_alloc, leaving it as it was.
  void AllocateScratch(int frames);
  template <typename Sample>
  void ProcessHostBuffers(Sample** inputs, int nInputs, Sample** outputs, int nOutputs, int nFrames, bool accumulate);

  double mSampleRate = 44100.0;
  int mBlockSize = 1024;
  int mLatency = 0;
  std::vector<IOConfig> mIOConfigs;
  int mMaxNInputs = 0;
  int mMaxNOutputs = 0;
  // Written on the dispatcher thread, read on the audio thread.
  std::unique_ptr<std::atomic<bool>[]> mInputConnected;
  std::unique_ptr<std::atomic<bool>[]> mOutputConnected;

  // Scratch of mScratchFrames frames per channel: sized by SizeScratch while processing is
  // stopped, read and written on the audio thread only.
  int mScratchFrames = 0;
  Scratch<double> mDoubleScratch;
  Scratch<float> mFloatScratch;
  // The default single-precision ProcessBlock: the buffers widened to double.
  std::vector<std::vector<double>> mWideInputs;
  std::vector<std::vector<double>> mWideOutputs;
  std::vector<double*> mWideInputPtrs;
  std::vector<double*> mWideOutputPtrs;
  // Audio thread only: the pass in progress.
  BlockPass mBlockPass;
};

} // namespace iplug
