#include "host/PluginHost.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/RenderError.h"

using namespace iplug::vst2;

namespace {

// The instance whose entry point is running: the plug-in may call the host before the entry
// point has returned its record, when the host cannot yet tell the instances apart.
thread_local PluginInstance* tConstructing = nullptr;

// Text buffers handed to the plug-in are far larger than any text it may write, as real hosts
// make them.
constexpr size_t kTextBufferSize = 256;

// Speaker arrangement types: mono and stereo have their own; the layouts with a sidechain are
// described by their channel count alone.
constexpr int32_t kSpeakerArrUserDefined = -2;
constexpr int32_t kSpeakerArrMono = 0;
constexpr int32_t kSpeakerArrStereo = 1;

int32_t ArrangementType(int channels)
{
  return channels == 1 ? kSpeakerArrMono : (channels == 2 ? kSpeakerArrStereo : kSpeakerArrUserDefined);
}

// Copies `size` bytes from `address` when all of them are readable memory of this process. The
// kernel reads them for a write into a pipe and reports an address it cannot read as EFAULT,
// where reading it here would end the process.
bool CopyIfReadable(const void* address, void* copy, size_t size)
{
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    return false;
  const bool copied = write(ends[1], address, size) == static_cast<ssize_t>(size) &&
                      read(ends[0], copy, size) == static_cast<ssize_t>(size);
  close(ends[0]);
  close(ends[1]);
  return copied;
}

} // namespace

PluginModule::PluginModule(const std::string& path) : mPath(path)
{
  dlerror();
  // A path without a slash would make dlopen search the library path; the user means a file.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  mHandle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mHandle)
  {
    const char* why = dlerror();
    throw RenderError("cannot load the plug-in \"" + path + "\": " + (why ? why : "unknown reason"));
  }
  mEntry = reinterpret_cast<EntryProc>(dlsym(mHandle, "VSTPluginMain"));
  if (!mEntry)
    mEntry = reinterpret_cast<EntryProc>(dlsym(mHandle, "main"));
  if (!mEntry)
  {
    dlclose(mHandle);
    throw RenderError("\"" + path + "\" is not a VST2 plug-in: it exports neither VSTPluginMain nor main");
  }
}

PluginModule::~PluginModule()
{
  if (mHandle)
    dlclose(mHandle);
}

PluginInstance::PluginInstance(const PluginModule& module)
{
  tConstructing = this;
  AEffect* effect = module.Entry()(HostCallback);
  tConstructing = nullptr;
  if (!effect)
    throw RenderError("the plug-in \"" + module.Path() + "\" made no instance");
  // A library that merely exports a function called main returns anything at all: only a
  // readable record that carries the magic number is used.
  AEffect record;
  if (!CopyIfReadable(effect, &record, sizeof(record)))
    throw RenderError("\"" + module.Path() + "\" is not a VST2 plug-in: its entry point returned an address that is "
                      "not readable memory");
  if (record.magic != kEffectMagic || !record.dispatcher)
    throw RenderError("\"" + module.Path() + "\" is not a VST2 plug-in: its entry point returned something that is "
                      "not a VST2 plug-in record");
  mEffect = effect;
  mEffect->user = this;
  Dispatch(effOpen);
}

PluginInstance::~PluginInstance()
{
  if (mSwitchedOn)
    SwitchOff();
  Dispatch(effClose);
}

intptr_t PluginInstance::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
  return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
}

intptr_t PluginInstance::HostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                      float opt)
{
  if (opcode == audioMasterVersion)
    return kVstVersion;
  PluginInstance* self = effect && effect->user ? static_cast<PluginInstance*>(effect->user) : tConstructing;
  return self ? self->Answer(opcode, index, value, ptr, opt) : 0;
}

intptr_t PluginInstance::Answer(int32_t opcode, int32_t /*index*/, intptr_t /*value*/, void* ptr, float /*opt*/)
{
  switch (opcode)
  {
    case audioMasterGetSampleRate:
      return static_cast<intptr_t>(mSampleRate);
    case audioMasterGetBlockSize:
      return mBlockSize;
    case audioMasterIOChanged:
      // The new latency is in the record; it is read from there when it is needed.
      return 1;
    case audioMasterGetProductString:
      if (ptr)
        std::snprintf(static_cast<char*>(ptr), kVstMaxProductStrLen, "%s", "hushkite-render");
      return ptr ? 1 : 0;
    default:
      // Automation, edit gestures, idle requests and every question this host has no answer
      // to: nothing to do in an offline render.
      return 0;
  }
}

std::string PluginInstance::ReadText(int32_t opcode, int32_t index, size_t bufferSize)
{
  std::vector<char> buffer(bufferSize, '\0');
  Dispatch(opcode, index, 0, buffer.data());
  buffer.back() = '\0';
  return buffer.data();
}

std::string PluginInstance::EffectName() { return ReadText(effGetEffectName, 0, kTextBufferSize); }
std::string PluginInstance::VendorName() { return ReadText(effGetVendorString, 0, kTextBufferSize); }
std::string PluginInstance::ParamName(int index) { return ReadText(effGetParamName, index, kTextBufferSize); }
std::string PluginInstance::ParamLabel(int index) { return ReadText(effGetParamLabel, index, kTextBufferSize); }
std::string PluginInstance::ParamDisplay(int index) { return ReadText(effGetParamDisplay, index, kTextBufferSize); }
std::string PluginInstance::ProgramName(int index)
{
  return ReadText(effGetProgramNameIndexed, index, kTextBufferSize);
}
std::string PluginInstance::CurrentProgramName() { return ReadText(effGetProgramName, 0, kTextBufferSize); }

void PluginInstance::SetParamNormalized(int index, float normalized)
{
  if (mEffect->setParameter)
    mEffect->setParameter(mEffect, index, normalized);
}

float PluginInstance::GetParamNormalized(int index)
{
  return mEffect->getParameter ? mEffect->getParameter(mEffect, index) : 0.0f;
}

bool PluginInstance::SetParamText(int index, const std::string& text)
{
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  return Dispatch(effString2Parameter, index, 0, buffer.data()) != 0;
}

void PluginInstance::SetProgram(int index)
{
  Dispatch(effSetProgram, 0, index);
}

void PluginInstance::Prepare(double sampleRate, int maxBlockFrames)
{
  if (!(mEffect->flags & effFlagsCanDoubleReplacing) || !mEffect->processDoubleReplacing)
    throw RenderError("the plug-in cannot process in double precision");
  mSampleRate = sampleRate;
  mBlockSize = maxBlockFrames;
  Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
  Dispatch(effSetBlockSize, 0, maxBlockFrames);
  Dispatch(effSetProcessPrecision, 0, kVstProcessPrecision64);
}

void PluginInstance::SetLayout(int mainChannels, int sidechainChannels)
{
  const int inputs = (sidechainChannels > 0 ? 2 : mainChannels) + sidechainChannels;
  const int outputs = mainChannels;
  if (inputs > mEffect->numInputs || outputs > mEffect->numOutputs)
    throw RenderError("the plug-in has " + std::to_string(mEffect->numInputs) + " inputs and " +
                      std::to_string(mEffect->numOutputs) + " outputs, too few for this layout");
  // The arrangement counts every input channel: a mono input with a mono sidechain is two.
  const int arrangedInputs = mainChannels + sidechainChannels;
  VstSpeakerArrangement in{ArrangementType(arrangedInputs), arrangedInputs};
  VstSpeakerArrangement out{ArrangementType(outputs), outputs};
  if (Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out) == 0)
    throw RenderError("the plug-in refuses " + std::to_string(arrangedInputs) + " input and " +
                      std::to_string(outputs) + " output channels");
}

void PluginInstance::SwitchOn()
{
  Dispatch(effMainsChanged, 0, 1);
  Dispatch(effStartProcess);
  mSwitchedOn = true;
}

void PluginInstance::SwitchOff()
{
  Dispatch(effStopProcess);
  Dispatch(effMainsChanged, 0, 0);
  mSwitchedOn = false;
}

void PluginInstance::Process(double** inputs, double** outputs, int frames)
{
  mEffect->processDoubleReplacing(mEffect, inputs, outputs, frames);
}

bool PluginInstance::RenderEditorPNG(const std::string& path, float scale)
{
  std::string copy = path;
  return Dispatch(effVendorSpecific, kVendorSpecificRenderEditorPNG, 0, copy.data(), scale) == 1;
}

bool PluginInstance::ReadMeters(HushkiteMeterReport& report)
{
  return Dispatch(effVendorSpecific, kHushkiteMeterRequest, static_cast<intptr_t>(sizeof(report)), &report) ==
         kHushkiteMeterRequestAnswered;
}
