/*
 * Adapts the AAX host's parameter-object calls to the framework's processor and API base.
 * Initialize checks the host context, connects the chosen main layout and resets the plug-in, then
 * sets the atomic mInitialized flag that RenderAudio checks on the audio thread; Uninitialize
 * clears it and drops the controller. SetLatency and InformHostOfParamChange report back through
 * whichever controller the current initialisation stored, and a file-local counter tracks live
 * instances for module unloading.
 */
#include "iplug/aax/IPlugAAX.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "iplug/aax/AAXDescription.h"

namespace iplug {

namespace {

// Live instances of this module, for ACFCanUnloadNow.
std::atomic<int> sNInstances{0};

// Copies with snprintf, so text longer than the buffer is cut and still terminated: "Frequency"
// into a capacity of 5 gives "Freq". A null source gives an empty string.
AAX_Result CopyText(const char* source, char* text, int32_t capacity)
{
  if (!text)
    return kAAXErrorNullArgument;
  if (capacity <= 0)
    return kAAXErrorInvalidArgument;
  std::snprintf(text, static_cast<size_t>(capacity), "%s", source ? source : "");
  return kAAXSuccess;
}

} // namespace

IPlugAAX::IPlugAAX(const InstanceInfo& /*info*/, const Config& config)
  : IPlugAPIBase(config), IPlugProcessor(config), mRenderInputs(static_cast<size_t>(MaxNChannels(kInput)), nullptr)
{
  // Seeds the reported latency so GetSignalLatency answers with the configured latency before any
  // SetLatency call.
  mReportedLatency.store(GetLatency(), std::memory_order_relaxed);
  // The sidechain comes after the widest main input bus.
  if (HasSidechainInput() && WidestFirstInputBus() < MaxNChannels(kInput))
    mSidechainChannel = WidestFirstInputBus();
  CreateTimer();
  sNInstances.fetch_add(1, std::memory_order_relaxed);
}

IPlugAAX::~IPlugAAX()
{
  sNInstances.fetch_sub(1, std::memory_order_relaxed);
}

int IPlugAAX::NInstances()
{
  return sNInstances.load(std::memory_order_relaxed);
}

bool IPlugAAX::IsVariantLayout(int nInputs, int nOutputs) const
{
  const std::vector<IOConfig>& configs = GetIOConfigs();
  // Only configurations marked as AAX variants count, and both main channel counts must match
  // exactly.
  return std::any_of(configs.begin(), configs.end(), [&](const IOConfig& io) {
    return IsAAXVariant(io) && io.NChannels(kInput) == nInputs && io.NChannels(kOutput) == nOutputs;
  });
}

AAX_Result IPlugAAX::Initialize(const AAX_InitContext* context)
{
  if (!context || !context->controller)
    return kAAXErrorNullArgument;
  if (!std::isfinite(context->sampleRate) || context->sampleRate <= 0.0 ||
      !IsVariantLayout(context->nMainInputs, context->nMainOutputs))
    return kAAXErrorInvalidArgument;

  // Cleared before anything changes so that, if OnReset fails below, the instance is left refusing
  // renders.
  mInitialized.store(false, std::memory_order_release);
  SetController(context->controller);
  mNMainInputs.store(context->nMainInputs, std::memory_order_relaxed);
  mNMainOutputs.store(context->nMainOutputs, std::memory_order_relaxed);
  // All channels are first disconnected, then only the first nMainInputs and nMainOutputs
  // reconnected, so a smaller layout after a larger one leaves no stale connections.
  SetChannelConnections(kInput, 0, MaxNChannels(kInput), false);
  SetChannelConnections(kInput, 0, context->nMainInputs, true);
  SetChannelConnections(kOutput, 0, MaxNChannels(kOutput), false);
  SetChannelConnections(kOutput, 0, context->nMainOutputs, true);
  SetSampleRate(context->sampleRate);
  // The scratch for renders of the block size reached so far (renders longer than it raise it
  // on the audio thread, where the scratch does not grow: they are taken in passes).
  SizeScratch(GetBlockSize());
  try
  {
    OnReset();
  }
  catch (const std::bad_alloc&)
  {
    // The plug-in could not size itself for this rate; it stays uninitialised.
    return kAAXErrorOutOfMemory;
  }
  mInitialized.store(true, std::memory_order_release);
  return kAAXSuccess;
}

AAX_Result IPlugAAX::Uninitialize()
{
  mInitialized.store(false, std::memory_order_release);
  SetController(nullptr);
  return kAAXSuccess;
}

AAX_Result IPlugAAX::GetNumberOfParameters(int32_t* count) const
{
  if (!count)
    return kAAXErrorNullArgument;
  *count = NParams();
  return kAAXSuccess;
}

AAX_Result IPlugAAX::GetParameterName(int32_t paramIdx, char* text, int32_t capacity) const
{
  const IParam* param = GetParam(paramIdx);
  if (!param)
    return kAAXErrorInvalidParameterID;
  return CopyText(param->GetName(), text, capacity);
}

AAX_Result IPlugAAX::GetParameterNormalizedValue(int32_t paramIdx, double* value) const
{
  const IParam* param = GetParam(paramIdx);
  if (!param)
    return kAAXErrorInvalidParameterID;
  if (!value)
    return kAAXErrorNullArgument;
  *value = param->GetNormalized();
  return kAAXSuccess;
}

AAX_Result IPlugAAX::UpdateParameterNormalizedValue(int32_t paramIdx, double value)
{
  IParam* param = GetParam(paramIdx);
  if (!param)
    return kAAXErrorInvalidParameterID;
  if (!(value >= 0.0 && value <= 1.0)) // also false for NaN
    return kAAXErrorInvalidArgument;
  // The host is sent what the parameter holds after SetNormalized, not the raw value it passed in.
  param->SetNormalized(value);
  OnParamChange(paramIdx, kHost, -1);
  SendParameterValueFromAPI(paramIdx, param->GetNormalized(), true);
  return kAAXSuccess;
}

AAX_Result IPlugAAX::GetParameterValueString(int32_t paramIdx, char* text, int32_t capacity) const
{
  const IParam* param = GetParam(paramIdx);
  if (!param)
    return kAAXErrorInvalidParameterID;
  WDL_String display;
  param->GetDisplay(display);
  return CopyText(display.Get(), text, capacity);
}

AAX_Result IPlugAAX::GetChunkSize(int32_t* size) const
{
  if (!size)
    return kAAXErrorNullArgument;
  IByteChunk chunk;
  SerializeState(chunk);
  *size = chunk.Size();
  return kAAXSuccess;
}

AAX_Result IPlugAAX::GetChunk(void* data, int32_t capacity) const
{
  if (!data)
    return kAAXErrorNullArgument;
  IByteChunk chunk;
  SerializeState(chunk);
  // A buffer smaller than the current state is refused before copying; a larger one takes the
  // state at its start.
  if (capacity < chunk.Size())
    return kAAXErrorIncorrectChunkSize;
  std::memcpy(data, chunk.GetData(), static_cast<size_t>(chunk.Size()));
  return kAAXSuccess;
}

AAX_Result IPlugAAX::SetChunk(const void* data, int32_t size)
{
  if (!data)
    return kAAXErrorNullArgument;
  // Only a state of exactly the length this plug-in writes can be its state; anything else is
  // refused before a byte is read.
  int32_t expected = 0;
  GetChunkSize(&expected);
  if (size != expected)
    return kAAXErrorIncorrectChunkSize;
  IByteChunk chunk;
  chunk.PutBytes(data, size);
  // UnserializeState reports failure with a negative position; any non-negative return counts as
  // restored.
  return UnserializeState(chunk, 0) >= 0 ? kAAXSuccess : kAAXErrorInvalidChunk;
}

AAX_Result IPlugAAX::GetSignalLatency(int32_t* samples) const
{
  if (!samples)
    return kAAXErrorNullArgument;
  *samples = mReportedLatency.load(std::memory_order_relaxed);
  return kAAXSuccess;
}

AAX_Result IPlugAAX::RenderAudio(const AAX_RenderInfo* info)
{
  if (!mInitialized.load(std::memory_order_acquire))
    return kAAXErrorNotInitialized;
  if (!info)
    return kAAXErrorNullArgument;
  const int nFrames = info->nFrames;
  // Zero frames is allowed and skips the buffer checks below, so a zero-length render may carry
  // null buffers.
  if (nFrames < 0)
    return kAAXErrorInvalidArgument;
  const int nInputs = mNMainInputs.load(std::memory_order_relaxed);
  const int nOutputs = mNMainOutputs.load(std::memory_order_relaxed);
  if (nFrames > 0)
  {
    if (!info->inputs || !info->outputs)
      return kAAXErrorNullArgument;
    for (int c = 0; c < nInputs; ++c)
    {
      if (!info->inputs[c])
        return kAAXErrorNullArgument;
    }
    for (int c = 0; c < nOutputs; ++c)
    {
      if (!info->outputs[c])
        return kAAXErrorNullArgument;
    }
  }

  // Only a render longer than the current block size raises it; shorter renders leave it and pass
  // their own frame count to ProcessBuffers.
  if (nFrames > GetBlockSize())
  {
    // The one place the audio thread may allocate: the plug-in resizes for the longer block.
    SetBlockSize(nFrames);
    try
    {
      OnReset();
    }
    catch (const std::bad_alloc&)
    {
      // Half-resized state must not be processed; the host has to initialise again.
      mInitialized.store(false, std::memory_order_release);
      return kAAXErrorOutOfMemory;
    }
  }

  // Rebuilt on each render: main inputs fill the first nInputs slots and every other slot is null,
  // all of them for a zero-frame render.
  for (size_t c = 0; c < mRenderInputs.size(); ++c)
    mRenderInputs[c] = nFrames > 0 && static_cast<int>(c) < nInputs ? info->inputs[c] : nullptr;
  if (mSidechainChannel >= 0)
  {
    // The sidechain's connection follows each render: connected when the host supplies a buffer,
    // disconnected with a null pointer when it does not.
    SetChannelConnections(kInput, mSidechainChannel, 1, info->sidechain != nullptr);
    mRenderInputs[static_cast<size_t>(mSidechainChannel)] = info->sidechain;
  }
  ProcessBuffers(mRenderInputs.data(), static_cast<int>(mRenderInputs.size()), info->outputs, nOutputs, nFrames,
                 false);
  return kAAXSuccess;
}

AAX_Result IPlugAAX::TimerWakeup()
{
  if (Timer* timer = GetTimer())
    timer->Poll();
  return kAAXSuccess;
}

void IPlugAAX::SetLatency(int samples)
{
  IPlugProcessor::SetLatency(samples);
  // The stored copy is what GetSignalLatency reports; the host is told only while a controller is
  // attached, that is between Initialize and Uninitialize.
  mReportedLatency.store(samples, std::memory_order_relaxed);
  if (AAX_IController* controller = GetController())
    controller->LatencyChanged(samples);
}

void IPlugAAX::InformHostOfParamChange(int paramIdx, double normalizedValue)
{
  if (AAX_IController* controller = GetController())
    controller->ParameterChanged(paramIdx, normalizedValue);
}

} // namespace iplug
