#pragma once
// The VST2 format wrapper: fills the host's plug-in record from the configuration and turns
// the host's requests into the framework's calls.
//
// Threads: the host makes dispatcher requests on its own threads (open, close, sample rate,
// block size, switching on and off while no block runs; editor, idle and render requests on its
// user-interface thread); program changes, program names and state requests come on whatever
// thread suits it, also while its user-interface thread runs the editor; setParameter may come
// from any thread, also while processing; the process calls come on the audio thread.

#include <cstdint>

#include "iplug/IPlugAPIBase.h"
#include "iplug/IPlugProcessor.h"
#include "iplug/vst2/VST2Interface.h"

namespace iplug {

// What the host hands over at creation: its callback.
struct InstanceInfo
{
  vst2::HostCallback mVSTHostCallback = nullptr;
};

class IPlugVST2 : public IPlugAPIBase, public IPlugProcessor
{
public:
  IPlugVST2(const InstanceInfo& info, const Config& config);
  ~IPlugVST2() override;

  vst2::AEffect& GetAEffect() { return mAEffect; }

  // Dispatcher thread: stores the latency, writes it into the record and asks the host to
  // read the record again.
  void SetLatency(int samples) override;
  // User-interface thread: tells the host that the plug-in changed a parameter.
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;
  void BeginInformHostOfParamChange(int paramIdx) override;
  void EndInformHostOfParamChange(int paramIdx) override;
  // User-interface thread: the editor changed its size; asks the host to resize its window.
  void EditorResizeFromUI(int width, int height) override;

  // Dispatcher thread: a request that only this plug-in and hosts that know it understand,
  // made through effVendorSpecific. Returns what the dispatcher hands back to the host; 0, the
  // answer to every request nobody knows, unless the plug-in overrides it.
  virtual intptr_t VSTVendorSpecific(int32_t /*index*/, intptr_t /*value*/, void* /*ptr*/, float /*opt*/) { return 0; }

  // The calls of the plug-in record.
  static intptr_t VSTDispatcher(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt);
  static void VSTProcess(vst2::AEffect* effect, float** inputs, float** outputs, int32_t nFrames);
  static void VSTProcessReplacing(vst2::AEffect* effect, float** inputs, float** outputs, int32_t nFrames);
  static void VSTProcessDoubleReplacing(vst2::AEffect* effect, double** inputs, double** outputs, int32_t nFrames);
  static void VSTSetParameter(vst2::AEffect* effect, int32_t idx, float value);
  static float VSTGetParameter(vst2::AEffect* effect, int32_t idx);

private:
  intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
  intptr_t CallHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
  // User-interface thread: the editor into a PNG file, its meters showing the latest block. It
  // changes no parameter and tells the host nothing.
  bool RenderEditor(const char* path, float screenScale);
  bool SetSpeakerArrangement(const vst2::VstSpeakerArrangement* inputs, const vst2::VstSpeakerArrangement* outputs);
  bool GetPinProperties(ERoute direction, int channelIdx, vst2::VstPinProperties* properties) const;
  // Dispatcher thread: fills the host's record for a parameter that takes whole values; reads
  // only the parameter's definition, which does not change after construction.
  bool GetParameterProperties(int paramIdx, vst2::VstParameterProperties* properties) const;
  int CanDo(const char* what) const;

  vst2::AEffect mAEffect;
  vst2::HostCallback mHostCallback;
  // The bytes handed to the host by the last state request; they stay valid until the next one.
  IByteChunk mState;
  // The editor size handed to the host by the last effEditGetRect; valid until the next one.
  vst2::ERect mEditRect{};
};

// Defined by the plug-in: constructs one instance under a process-wide lock.
IPlugVST2* MakePlug(const InstanceInfo& info);

} // namespace iplug
