/*
 * Loads the plug-in module once and opens instances through its entry points. Each VST2Instance
 * hands dispatcher, parameter and process calls straight to the AEffect the entry point returned.
 * Every call from the plug-in back to the host goes through one static callback. That callback
 * finds its instance through effect->user, or through a thread-local pointer while the entry point
 * is still running. It records each call under a mutex before running mOnCall.
 */
#include "support/VST2TestHost.h"

#include <dlfcn.h>

#include <cstring>
#include <stdexcept>

using namespace iplug::vst2;

namespace testhost {

namespace {
// The instance whose entry point is running on this thread. The plug-in can call the host before
// mEffect and effect->user are set, and the callback then falls back to this pointer.
thread_local VST2Instance* tConstructing = nullptr;
}

const VST2Module& VST2Module::Get(const char* path)
{
  // A function-local static, so the lambda runs only on the first call and later calls get the
  // same module whatever path they pass. If the lambda throws, the next call tries again.
  static VST2Module module = [path] {
    VST2Module m;
    m.handle = dlopen(path ? path : HUSHKITE_VST2_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!m.handle)
      throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
    // Either symbol may be missing and left null; the constructor rejects a null entry.
    m.vstPluginMain = reinterpret_cast<EntryProc>(dlsym(m.handle, "VSTPluginMain"));
    m.main = reinterpret_cast<EntryProc>(dlsym(m.handle, "main"));
    return m;
  }();
  return module;
}

VST2Instance::VST2Instance(bool useMain)
{
  const VST2Module& module = VST2Module::Get();
  VST2Module::EntryProc entry = useMain ? module.main : module.vstPluginMain;
  if (!entry)
    throw std::runtime_error("entry point missing");
  // Set before the entry call so that host calls made during construction are recorded against
  // this instance.
  tConstructing = this;
  mEffect = entry(HostCallbackProc);
  tConstructing = nullptr;
  if (!mEffect)
    throw std::runtime_error("the plug-in made no instance");
  // From here on, the callback finds this instance through user instead of tConstructing.
  mEffect->user = this;
}

VST2Instance::~VST2Instance()
{
  if (mEffect)
    mEffect->dispatcher(mEffect, effClose, 0, 0, nullptr, 0.0f);
}

intptr_t VST2Instance::HostCallbackProc(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* /*ptr*/,
                                        float opt)
{
  VST2Instance* self = effect && effect->user ? static_cast<VST2Instance*>(effect->user) : tConstructing;
  // Answered even when no instance can be found; every other opcode returns 0.
  if (opcode == audioMasterVersion)
    return 2400;
  if (self)
  {
    // The calling thread is kept so tests can tell audio-thread calls from others.
    const HostCall call{opcode, index, value, opt, std::this_thread::get_id()};
    {
      // The lock is released before mOnCall runs, so the hook may call Calls or ClearCalls without
      // deadlocking on the non-recursive mutex.
      std::lock_guard<std::mutex> lock(self->mCallsMutex);
      self->mCalls.push_back(call);
    }
    if (self->mOnCall)
      self->mOnCall(call);
  }
  return 0;
}

intptr_t VST2Instance::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
  return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
}

void VST2Instance::Start(float sampleRate, int blockSize)
{
  Dispatch(effOpen);
  Dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
  Dispatch(effSetBlockSize, 0, blockSize);
  Dispatch(effMainsChanged, 0, 1);
}

void VST2Instance::SetSpeakerArrangement(int nIn, int nOut)
{
  VstSpeakerArrangement in{0, nIn};
  VstSpeakerArrangement out{0, nOut};
  Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out);
}

namespace {
std::string ReadText(VST2Instance& plug, int32_t opcode, int idx)
{
  // Zeroed first, so a plug-in that writes nothing yields an empty string.
  char buffer[256];
  std::memset(buffer, 0, sizeof(buffer));
  plug.Dispatch(opcode, idx, 0, buffer);
  return buffer;
}
} // namespace

std::string VST2Instance::ParamName(int idx) { return ReadText(*this, effGetParamName, idx); }
std::string VST2Instance::ParamLabel(int idx) { return ReadText(*this, effGetParamLabel, idx); }
std::string VST2Instance::ParamDisplay(int idx) { return ReadText(*this, effGetParamDisplay, idx); }
std::string VST2Instance::ProgramName(int idx) { return ReadText(*this, effGetProgramNameIndexed, idx); }
std::string VST2Instance::CurrentProgramName() { return ReadText(*this, effGetProgramName, 0); }

bool VST2Instance::SetParameterText(int idx, const std::string& text)
{
  // Copied because the dispatcher takes a non-const pointer.
  std::string copy = text;
  return Dispatch(effString2Parameter, idx, 0, copy.data()) != 0;
}

std::vector<uint8_t> VST2Instance::GetState()
{
  void* data = nullptr;
  // The plug-in stores a pointer to its own chunk in data, and its bytes are copied out before the
  // next call. A size of zero or less, or a null pointer, gives an empty vector.
  const intptr_t size = Dispatch(effGetChunk, 0, 0, &data);
  if (size <= 0 || !data)
    return {};
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

bool VST2Instance::SetState(const std::vector<uint8_t>& bytes)
{
  std::vector<uint8_t> copy = bytes;
  // An empty state is passed as a null pointer with size 0.
  return Dispatch(effSetChunk, 0, static_cast<intptr_t>(copy.size()), copy.empty() ? nullptr : copy.data()) != 0;
}

void VST2Instance::ProcessDouble(double** inputs, double** outputs, int nFrames)
{
  mEffect->processDoubleReplacing(mEffect, inputs, outputs, nFrames);
}

void VST2Instance::ProcessFloat(float** inputs, float** outputs, int nFrames)
{
  mEffect->processReplacing(mEffect, inputs, outputs, nFrames);
}

std::vector<HostCall> VST2Instance::Calls() const
{
  std::lock_guard<std::mutex> lock(mCallsMutex);
  return mCalls;
}

int VST2Instance::CountCalls(int32_t opcode) const
{
  std::lock_guard<std::mutex> lock(mCallsMutex);
  int count = 0;
  for (const HostCall& call : mCalls)
    count += call.opcode == opcode ? 1 : 0;
  return count;
}

void VST2Instance::ClearCalls()
{
  std::lock_guard<std::mutex> lock(mCallsMutex);
  mCalls.clear();
}

} // namespace testhost
