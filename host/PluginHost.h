#pragma once
// Loads a VST2 plug-in module and drives one instance of it as a Linux VST2 host does: the
// entry point, open, sample rate, block size, channel layout, switch on, double-precision
// blocks, switch off, close.

#include <cstdint>
#include <string>

#include "iplug/vst2/VST2Interface.h"
#include "plugin/HushkiteMeterRequest.h"

// The loaded module: dlopen'ed for the life of the object.
class PluginModule
{
public:
  using EntryProc = iplug::vst2::AEffect* (*)(iplug::vst2::HostCallback);

  // Throws RenderError when the file cannot be loaded or exports no VST2 entry point.
  explicit PluginModule(const std::string& path);
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  const std::string& Path() const { return mPath; }
  EntryProc Entry() const { return mEntry; }

private:
  std::string mPath;
  void* mHandle = nullptr;
  EntryProc mEntry = nullptr;
};

// One instance of the plug-in, opened on construction and closed on destruction.
class PluginInstance
{
public:
  // Throws RenderError when the entry point makes no valid instance.
  explicit PluginInstance(const PluginModule& module);
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  std::string EffectName();
  std::string VendorName();

  int NumParams() const { return mEffect->numParams; }
  std::string ParamName(int index);
  std::string ParamLabel(int index);
  std::string ParamDisplay(int index);
  void SetParamNormalized(int index, float normalized);
  float GetParamNormalized(int index);
  // The plug-in parses the text (a plain value or one of its display texts); false when it
  // refuses it.
  bool SetParamText(int index, const std::string& text);

  int NumPrograms() const { return mEffect->numPrograms; }
  std::string ProgramName(int index);
  std::string CurrentProgramName();
  void SetProgram(int index);

  // Before switching on: sample rate, largest block and double-precision processing. Throws
  // RenderError when the plug-in cannot process in double precision.
  void Prepare(double sampleRate, int maxBlockFrames);
  // Connects `mainChannels` (1 or 2) main inputs and as many outputs, and `sidechainChannels`
  // (0, 1 or 2) sidechain inputs at input channels 2 and 3. Throws RenderError when the
  // plug-in refuses the layout.
  void SetLayout(int mainChannels, int sidechainChannels);
  void SwitchOn();
  void SwitchOff();

  // The latency the plug-in reports in its record, in samples.
  int Latency() const { return mEffect->initialDelay; }
  int NumInputs() const { return mEffect->numInputs; }
  int NumOutputs() const { return mEffect->numOutputs; }
  // One block: NumInputs() input and NumOutputs() output channel pointers.
  void Process(double** inputs, double** outputs, int frames);
  // The meter values of the latest block; false when the plug-in does not answer the request.
  bool ReadMeters(HushkiteMeterReport& report);

private:
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
  std::string ReadText(int32_t opcode, int32_t index, size_t bufferSize);
  static intptr_t HostCallback(iplug::vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                               float opt);
  intptr_t Answer(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

  iplug::vst2::AEffect* mEffect = nullptr;
  double mSampleRate = 44100.0;
  int mBlockSize = 512;
  bool mSwitchedOn = false;
};
