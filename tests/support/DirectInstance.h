#pragma once
// One Hushkite made in the test's own process, the way the VST2 entry makes it, and driven
// only through the host's plug-in record: the dispatcher, the parameter calls and the process
// calls. Tests that look inside the object (detector, meters), count what the audio thread does
// or fuzz the host interface link the plug-in statically and use this; tests of the loaded
// module use VST2TestHost.
//
// The host callback answers the version request and nothing else; it allocates nothing and
// takes no lock, so it may be called from any thread, the audio thread included.

#include <cstdint>

#include "iplug/vst2/VST2Interface.h"
#include "plugin/Hushkite.h"

namespace testhost {

class DirectInstance
{
public:
  DirectInstance()
  {
    iplug::InstanceInfo info;
    info.mVSTHostCallback = HostCallbackProc;
    mPlug = new Hushkite(info);
    mPlug->EnsureDefaultPreset();
    mEffect = &mPlug->GetAEffect();
  }
  ~DirectInstance() { mEffect->dispatcher(mEffect, iplug::vst2::effClose, 0, 0, nullptr, 0.0f); }
  DirectInstance(const DirectInstance&) = delete;
  DirectInstance& operator=(const DirectInstance&) = delete;

  iplug::vst2::AEffect* effect() const { return mEffect; }
  Hushkite& plug() const { return *mPlug; }

  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
  {
    return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
  }
  // The usual opening sequence of a host: open, sample rate, block size, switch on.
  void Start(float sampleRate, int blockSize)
  {
    Dispatch(iplug::vst2::effOpen);
    Dispatch(iplug::vst2::effSetSampleRate, 0, 0, nullptr, sampleRate);
    Dispatch(iplug::vst2::effSetBlockSize, 0, blockSize);
    Dispatch(iplug::vst2::effMainsChanged, 0, 1);
  }
  // Tells the plug-in how many main and sidechain channels the host connects on each side.
  bool SetSpeakerArrangement(int nIn, int nOut)
  {
    iplug::vst2::VstSpeakerArrangement in{0, nIn};
    iplug::vst2::VstSpeakerArrangement out{0, nOut};
    return Dispatch(iplug::vst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out) == 1;
  }
  void SetParameter(int idx, float value) { mEffect->setParameter(mEffect, idx, value); }
  float GetParameter(int idx) const { return mEffect->getParameter(mEffect, idx); }
  void SetProgram(int idx) { Dispatch(iplug::vst2::effSetProgram, 0, idx); }
  void ProcessDouble(double** inputs, double** outputs, int nFrames)
  {
    mEffect->processDoubleReplacing(mEffect, inputs, outputs, nFrames);
  }
  void ProcessFloat(float** inputs, float** outputs, int nFrames)
  {
    mEffect->processReplacing(mEffect, inputs, outputs, nFrames);
  }
  // The old accumulating call: the result is added to what the output buffers hold.
  void ProcessAccumulating(float** inputs, float** outputs, int nFrames)
  {
    mEffect->process(mEffect, inputs, outputs, nFrames);
  }

private:
  static intptr_t HostCallbackProc(iplug::vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
  {
    return opcode == iplug::vst2::audioMasterVersion ? 2400 : 0;
  }

  Hushkite* mPlug = nullptr;
  iplug::vst2::AEffect* mEffect = nullptr;
};

} // namespace testhost
