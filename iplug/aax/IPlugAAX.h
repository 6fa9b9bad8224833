#pragma once
// The AAX format wrapper: turns the AAX host's requests on the effect's parameter object into
// the framework's calls.
//
// Threads: the host initialises, sets parameters, saves and restores state on its own threads,
// one request at a time; parameter updates may also arrive while the audio thread renders;
// RenderAudio comes on the audio thread; TimerWakeup on the user-interface thread.

#include <atomic>
#include <vector>

#include "iplug/IPlugAPIBase.h"
#include "iplug/IPlugProcessor.h"
#include "iplug/aax/AAX_CIPlugParameters.h"

namespace iplug {

// What the host hands over at creation: nothing, for AAX.
struct InstanceInfo
{
};

class IPlugAAX : public IPlugAPIBase, public IPlugProcessor, public AAX_CIPlugParameters
{
public:
  IPlugAAX(const InstanceInfo& info, const Config& config);
  ~IPlugAAX() override;

  // Any thread: how many instances of this module are alive.
  static int NInstances();

  // Host thread, while not rendering: refuses a missing context or controller, a sample rate
  // that is not a positive finite number and a layout that is no variant. Then connects the
  // layout's channels (the sidechain waits for a render that carries one), stores the sample
  // rate, sizes the scratch for the block size reached so far and calls OnReset. OnActivate is
  // never called.
  AAX_Result Initialize(const AAX_InitContext* context) override;
  // Host thread, while not rendering: renders are refused until the next Initialize.
  AAX_Result Uninitialize() override;

  // Parameter thread.
  AAX_Result GetNumberOfParameters(int32_t* count) const override;
  AAX_Result GetParameterName(int32_t paramIdx, char* text, int32_t capacity) const override;
  AAX_Result GetParameterNormalizedValue(int32_t paramIdx, double* value) const override;
  // Parameter thread, also while rendering: refuses NaN and values outside 0..1; otherwise
  // stores the value, marks it for the editor and calls OnParamChange (source: host).
  AAX_Result UpdateParameterNormalizedValue(int32_t paramIdx, double value) override;
  AAX_Result GetParameterValueString(int32_t paramIdx, char* text, int32_t capacity) const override;

  // Host thread, not on the audio thread (they allocate): the framework's saved state.
  AAX_Result GetChunkSize(int32_t* size) const override;
  AAX_Result GetChunk(void* data, int32_t capacity) const override;
  AAX_Result SetChunk(const void* data, int32_t size) override;

  // Any thread.
  AAX_Result GetSignalLatency(int32_t* samples) const override;

  // Audio thread: must not allocate, lock or block, except that a block longer than the block
  // size first sets the new block size and calls OnReset, which may allocate. Main inputs and
  // outputs go to channels 0..n-1; the sidechain, when the record carries one, to its channel.
  // Every render is one block of the processing, however long.
  AAX_Result RenderAudio(const AAX_RenderInfo* info) override;

  // User-interface thread: polls the idle timer. Must not block.
  AAX_Result TimerWakeup() override;

  // Host thread at initialisation, or the audio thread before a longer block: stores the
  // latency and reports it to the host's controller.
  void SetLatency(int samples) override;
  // User-interface thread: tells the host's controller that the plug-in changed a parameter.
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;

private:
  bool IsVariantLayout(int nInputs, int nOutputs) const;

  // Written by the host thread at (un)initialisation, read by the audio thread.
  std::atomic<bool> mInitialized{false};
  std::atomic<int> mNMainInputs{0};
  std::atomic<int> mNMainOutputs{0};
  // Written by SetLatency (host or audio thread), read by GetSignalLatency on any thread.
  std::atomic<int> mReportedLatency{0};
  // Input channel at which processing sees the sidechain, or -1 when the plug-in takes none.
  // Set at construction.
  int mSidechainChannel = -1;
  // Audio thread only: one input pointer per input channel, sized at construction.
  std::vector<float*> mRenderInputs;
};

// Defined by the plug-in: constructs one instance under a process-wide lock.
IPlugAAX* MakePlug(const InstanceInfo& info);

} // namespace iplug

// Defined by the plug-in: the effect's creation callback, named in its description. Host thread.
// Makes an instance with iplug::MakePlug and returns its AAX_CIPlugParameters sub-object, or
// null; no exception may leave it.
extern "C" __attribute__((visibility("default"))) AAX_CEffectParameters* MakeAAXEffectParameters();
