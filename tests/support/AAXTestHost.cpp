/*
 * Loads the built AAX module once and resolves its entry points by name. It then creates,
 * initialises and queries one effect instance through the parameters object the module hands out.
 * AAXModule::Get throws if the library or any entry point is missing. AAXInstance starts the
 * module, takes the effect's creation callback from its class factory and owns the object it
 * returns. Its queries turn failed results into exceptions. AAXBuffers gathers host-owned channel
 * pointers into the render record.
 */
#include "support/AAXTestHost.h"

#include <dlfcn.h>

#include <stdexcept>

namespace testhost {

namespace {

// Throws with the entry point's name, so a missing export fails at load rather than as a null call
// later.
template <typename Proc>
Proc Find(void* handle, const char* name)
{
  Proc proc = reinterpret_cast<Proc>(dlsym(handle, name));
  if (!proc)
    throw std::runtime_error(std::string("entry point missing: ") + name);
  return proc;
}

} // namespace

const AAXModule& AAXModule::Get()
{
  // The lambda runs once per process. If it throws, the static stays uninitialised and the next
  // Get tries again. The handle is never closed.
  static AAXModule module = [] {
    AAXModule m;
    // RTLD_NOW resolves every symbol now, so an unresolved reference fails here. RTLD_LOCAL keeps
    // the module's symbols out of global lookup.
    m.handle = dlopen(HUSHKITE_AAX_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!m.handle)
      throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
    m.getEffectDescriptions = Find<AAX_GetEffectDescriptionsProc>(m.handle, "GetEffectDescriptions");
    m.startup = Find<AAX_ACFStartupProc>(m.handle, "ACFStartup");
    m.shutdown = Find<AAX_ACFShutdownProc>(m.handle, "ACFShutdown");
    m.registerPlugin = Find<AAX_ACFRegisterPluginProc>(m.handle, "ACFRegisterPlugin");
    m.registerComponent = Find<AAX_ACFRegisterComponentProc>(m.handle, "ACFRegisterComponent");
    m.getClassFactory = Find<AAX_ACFGetClassFactoryProc>(m.handle, "ACFGetClassFactory");
    m.canUnloadNow = Find<AAX_ACFCanUnloadNowProc>(m.handle, "ACFCanUnloadNow");
    m.getSDKVersion = Find<AAX_ACFGetSDKVersionProc>(m.handle, "ACFGetSDKVersion");
    m.makeAAXEffectParameters = Find<AAX_CreateEffectParametersProc>(m.handle, "MakeAAXEffectParameters");
    return m;
  }();
  return module;
}

AAXInstance::AAXInstance()
{
  const AAXModule& module = AAXModule::Get();
  // Startup runs for every instance; the module's shutdown entry is not called here.
  if (module.startup() != kAAXSuccess)
    throw std::runtime_error("the module did not start");
  AAX_CreateEffectParametersProc create = nullptr;
  if (module.getClassFactory(kEffectID, &create) != kAAXSuccess || !create)
    throw std::runtime_error("the module has no creation callback for the effect");
  mParams = create();
  if (!mParams)
    throw std::runtime_error("the plug-in made no instance");
}

AAXInstance::~AAXInstance()
{
  // Uninitialize runs even when Initialize was never called.
  mParams->Uninitialize();
  delete mParams;
}

AAX_Result AAXInstance::Initialize(double sampleRate, int32_t nInputs, int32_t nOutputs)
{
  AAX_InitContext context;
  context.sampleRate = sampleRate;
  context.nMainInputs = nInputs;
  context.nMainOutputs = nOutputs;
  context.controller = &mController;
  return mParams->Initialize(&context);
}

double AAXInstance::Normalized(int32_t paramIdx) const
{
  // The value starts outside 0..1, so a call that reports success without writing it shows as -1.
  double value = -1.0;
  if (mParams->GetParameterNormalizedValue(paramIdx, &value) != kAAXSuccess)
    throw std::runtime_error("no such parameter");
  return value;
}

std::vector<double> AAXInstance::AllNormalized() const
{
  int32_t count = 0;
  // The result is not checked. If the call leaves count at 0, the vector comes back empty.
  mParams->GetNumberOfParameters(&count);
  std::vector<double> values;
  for (int32_t i = 0; i < count; ++i)
    values.push_back(Normalized(i));
  return values;
}

std::string AAXInstance::ValueString(int32_t paramIdx) const
{
  // The buffer's size is passed as the limit. The result is read up to the first null character.
  char text[64] = "";
  if (mParams->GetParameterValueString(paramIdx, text, sizeof(text)) != kAAXSuccess)
    throw std::runtime_error("no such parameter");
  return text;
}

std::vector<uint8_t> AAXInstance::GetState() const
{
  int32_t size = 0;
  // A size of zero or less counts as failure, before any buffer is made.
  if (mParams->GetChunkSize(&size) != kAAXSuccess || size <= 0)
    throw std::runtime_error("no state size");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (mParams->GetChunk(bytes.data(), size) != kAAXSuccess)
    throw std::runtime_error("no state");
  return bytes;
}

AAXBuffers::AAXBuffers(int nIn, int nOut, int frames, bool withSidechain)
  : inputs(static_cast<size_t>(nIn), std::vector<float>(static_cast<size_t>(frames))),
    outputs(static_cast<size_t>(nOut), std::vector<float>(static_cast<size_t>(frames))),
    sidechain(static_cast<size_t>(frames)),
    hasSidechain(withSidechain),
    nFrames(frames)
{
  // The pointers are taken after the channel vectors are built. Resizing those vectors afterwards
  // would leave the pointers dangling.
  for (auto& channel : inputs)
    inputPtrs.push_back(channel.data());
  for (auto& channel : outputs)
    outputPtrs.push_back(channel.data());
}

AAX_RenderInfo AAXBuffers::Info()
{
  AAX_RenderInfo info;
  // The record points into this object, so it is valid only while these buffers live.
  info.inputs = inputPtrs.data();
  info.outputs = outputPtrs.data();
  // The sidechain buffer always exists but is passed only when requested; otherwise the field is
  // null.
  info.sidechain = hasSidechain ? sidechain.data() : nullptr;
  info.nFrames = nFrames;
  return info;
}

} // namespace testhost
