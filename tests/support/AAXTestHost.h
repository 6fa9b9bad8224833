#pragma once
// A small AAX host for tests: loads the built AAX module with dlopen, finds its entry points by
// name, creates instances through the creation callback the module hands out, and records
// every call an instance makes back to the host.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "iplug/aax/AAXModule.h"

namespace testhost {

// The loaded module; loaded once per process, never unloaded.
struct AAXModule
{
  static const AAXModule& Get();
  void* handle = nullptr;
  AAX_GetEffectDescriptionsProc getEffectDescriptions = nullptr;
  AAX_ACFStartupProc startup = nullptr;
  AAX_ACFShutdownProc shutdown = nullptr;
  AAX_ACFRegisterPluginProc registerPlugin = nullptr;
  AAX_ACFRegisterComponentProc registerComponent = nullptr;
  AAX_ACFGetClassFactoryProc getClassFactory = nullptr;
  AAX_ACFCanUnloadNowProc canUnloadNow = nullptr;
  AAX_ACFGetSDKVersionProc getSDKVersion = nullptr;
  AAX_CreateEffectParametersProc makeAAXEffectParameters = nullptr;
};

// The host's controller of one instance: what the plug-in told the host, in order.
class RecordingController : public AAX_IController
{
public:
  void ParameterChanged(int32_t paramIdx, double normalizedValue) override
  {
    parameterChanges.emplace_back(paramIdx, normalizedValue);
  }
  void LatencyChanged(int32_t samples) override { latencies.push_back(samples); }

  std::vector<std::pair<int32_t, double>> parameterChanges;
  std::vector<int32_t> latencies;
};

// One instance of the Hushkite effect, created as a host does: start the module, ask it for
// the effect's creation callback, call it. Destroyed by uninitialising and deleting it.
class AAXInstance
{
public:
  static constexpr const char* kEffectID = "com.Quillmarsh.aax.Hushkite";

  AAXInstance();
  ~AAXInstance();
  AAXInstance(const AAXInstance&) = delete;
  AAXInstance& operator=(const AAXInstance&) = delete;

  AAX_CEffectParameters* operator->() const { return mParams; }
  AAX_CEffectParameters* get() const { return mParams; }
  RecordingController& controller() { return mController; }

  AAX_Result Initialize(double sampleRate, int32_t nInputs, int32_t nOutputs);
  double Normalized(int32_t paramIdx) const;
  std::vector<double> AllNormalized() const;
  std::string ValueString(int32_t paramIdx) const;
  std::vector<uint8_t> GetState() const;

private:
  AAX_CEffectParameters* mParams = nullptr;
  RecordingController mController;
};

// Host-owned channel buffers for one render call: nIn main inputs, nOut outputs and an
// optional sidechain, each of nFrames samples.
struct AAXBuffers
{
  AAXBuffers(int nIn, int nOut, int nFrames, bool sidechain);
  AAX_RenderInfo Info();

  std::vector<std::vector<float>> inputs;
  std::vector<std::vector<float>> outputs;
  std::vector<float> sidechain;
  std::vector<float*> inputPtrs;
  std::vector<float*> outputPtrs;
  bool hasSidechain;
  int nFrames;
};

} // namespace testhost
