#pragma once
// A small VST2 host for tests: loads the built plug-in module with dlopen, creates instances
// through its entry point and records every call the plug-in makes back to the host.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "iplug/vst2/VST2Interface.h"

namespace testhost {

using iplug::vst2::AEffect;

// The loaded module; loaded once per process, never unloaded.
struct VST2Module
{
  using EntryProc = AEffect* (*)(iplug::vst2::HostCallback);
  static const VST2Module& Get(const char* path = nullptr);
  void* handle = nullptr;
  EntryProc vstPluginMain = nullptr;
  EntryProc main = nullptr;
};

struct HostCall
{
  int32_t opcode;
  int32_t index;
  intptr_t value;
  float opt;
  std::thread::id thread; // the thread the plug-in called from
};

class VST2Instance
{
public:
  // Creates an instance through VSTPluginMain (or `main` when useMain is set).
  explicit VST2Instance(bool useMain = false);
  ~VST2Instance();
  VST2Instance(const VST2Instance&) = delete;
  VST2Instance& operator=(const VST2Instance&) = delete;

  AEffect* effect() const { return mEffect; }
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);

  // The usual opening sequence of a host: open, sample rate, block size, switch on.
  void Start(float sampleRate = 48000.0f, int blockSize = 512);
  void SetSpeakerArrangement(int nIn, int nOut);

  std::string ParamName(int idx);
  std::string ParamLabel(int idx);
  std::string ParamDisplay(int idx);
  std::string ProgramName(int idx);
  std::string CurrentProgramName();
  void SetParameter(int idx, float value) { mEffect->setParameter(mEffect, idx, value); }
  float GetParameter(int idx) { return mEffect->getParameter(mEffect, idx); }
  // Sets a parameter from the text a user would type; false when the plug-in refuses it.
  bool SetParameterText(int idx, const std::string& text);
  void SetProgram(int idx) { Dispatch(iplug::vst2::effSetProgram, 0, idx); }

  std::vector<uint8_t> GetState();
  bool SetState(const std::vector<uint8_t>& bytes);

  // Processes one block of double-precision channels (pointers as the host hands them).
  void ProcessDouble(double** inputs, double** outputs, int nFrames);
  void ProcessFloat(float** inputs, float** outputs, int nFrames);

  // Calls the plug-in made to the host, in order.
  std::vector<HostCall> Calls() const;
  // Runs on every call the plug-in makes to the host, on the plug-in's thread, after it is
  // recorded: a test reacts to a call there as a host would. Set it while the plug-in is idle.
  std::function<void(const HostCall& call)> mOnCall;
  int CountCalls(int32_t opcode) const;
  void ClearCalls();

private:
  static intptr_t HostCallbackProc(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                   float opt);

  AEffect* mEffect = nullptr;
  mutable std::mutex mCallsMutex;
  std::vector<HostCall> mCalls;
};

} // namespace testhost
