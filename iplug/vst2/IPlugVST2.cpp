#include "iplug/vst2/IPlugVST2.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "iplug/igraphics/IGraphics.h"

namespace iplug {

using namespace vst2;

namespace {

// Copies a text into a host buffer of `size` bytes, always terminated.
void CopyBounded(void* dest, const char* text, int size)
{
  if (!dest || size <= 0)
    return;
  std::snprintf(static_cast<char*>(dest), static_cast<size_t>(size), "%s", text ? text : "");
}

IPlugVST2* FromEffect(AEffect* effect)
{
  return effect && effect->magic == kEffectMagic ? static_cast<IPlugVST2*>(effect->object) : nullptr;
}

} // namespace

IPlugVST2::IPlugVST2(const InstanceInfo& info, const Config& config)
  : IPlugAPIBase(config), IPlugProcessor(config), mHostCallback(info.mVSTHostCallback)
{
  std::memset(&mAEffect, 0, sizeof(mAEffect));
  mAEffect.magic = kEffectMagic;
  mAEffect.dispatcher = VSTDispatcher;
  mAEffect.process = VSTProcess;
  mAEffect.setParameter = VSTSetParameter;
  mAEffect.getParameter = VSTGetParameter;
  mAEffect.processReplacing = VSTProcessReplacing;
  mAEffect.processDoubleReplacing = VSTProcessDoubleReplacing;
  mAEffect.numPrograms = config.nPresets;
  mAEffect.numParams = config.nParams;
  mAEffect.numInputs = MaxNChannels(kInput);
  mAEffect.numOutputs = MaxNChannels(kOutput);
  // The state always travels as a chunk: the framework's list of parameter values, or the
  // plug-in's own bytes when it declares opaque state.
  mAEffect.flags = effFlagsCanReplacing | effFlagsCanDoubleReplacing | effFlagsProgramChunks;
  if (config.plugHasUI)
    mAEffect.flags |= effFlagsHasEditor;
  if (config.plugType == kPlugTypeInstrument)
    mAEffect.flags |= effFlagsIsSynth;
  mAEffect.initialDelay = config.latency;
  mAEffect.ioRatio = 1.0f;
  mAEffect.object = this;
  mAEffect.uniqueID = config.uniqueID;
  mAEffect.version = GetPluginVersion(true);

  CreateTimer();
}

IPlugVST2::~IPlugVST2()
{
  mAEffect.object = nullptr;
  mAEffect.magic = 0;
}

intptr_t IPlugVST2::CallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
  return mHostCallback ? mHostCallback(&mAEffect, opcode, index, value, ptr, opt) : 0;
}

void IPlugVST2::SetLatency(int samples)
{
  IPlugProcessor::SetLatency(samples);
  mAEffect.initialDelay = samples;
  CallHost(audioMasterIOChanged);
}

void IPlugVST2::InformHostOfParamChange(int paramIdx, double normalizedValue)
{
  CallHost(audioMasterAutomate, paramIdx, 0, nullptr, static_cast<float>(normalizedValue));
}

void IPlugVST2::BeginInformHostOfParamChange(int paramIdx)
{
  CallHost(audioMasterBeginEdit, paramIdx);
}

void IPlugVST2::EndInformHostOfParamChange(int paramIdx)
{
  CallHost(audioMasterEndEdit, paramIdx);
}

void IPlugVST2::EditorResizeFromUI(int width, int height)
{
  IGEditorDelegate::EditorResizeFromUI(width, height);
  CallHost(audioMasterSizeWindow, width, height);
}

intptr_t IPlugVST2::VSTDispatcher(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
  IPlugVST2* plug = FromEffect(effect);
  if (!plug)
    return 0;
  if (opcode == effClose)
  {
    delete plug;
    return 1;
  }
  return plug->Dispatch(opcode, index, value, ptr, opt);
}

intptr_t IPlugVST2::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
  switch (opcode)
  {
    case effOpen:
      OnParamReset(kReset);
      return 0;

    case effSetProgram:
      // The slot being left keeps the values the user gave it. The host's own controls read
      // the new values once told, on this thread (never the audio thread).
      if (value >= 0 && value < NPresets() && SwitchToPreset(static_cast<int>(value)))
        CallHost(audioMasterUpdateDisplay);
      return 0;
    case effGetProgram:
      return GetCurrentPresetIdx();
    case effSetProgramName:
      if (ptr)
      {
        char name[kVstMaxProgNameLen + 1];
        CopyBounded(name, static_cast<const char*>(ptr), sizeof(name));
        RenameCurrentPreset(name);
      }
      return 0;
    case effGetProgramName:
    {
      std::string name;
      GetPresetName(GetCurrentPresetIdx(), name);
      CopyBounded(ptr, name.c_str(), kVstMaxProgNameLen);
      return 0;
    }
    case effGetProgramNameIndexed:
    {
      std::string name;
      if (!GetPresetName(index, name))
        return 0;
      CopyBounded(ptr, name.c_str(), kVstMaxProgNameLen);
      return 1;
    }

    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
    {
      const IParam* param = GetParam(index);
      if (!param)
      {
        CopyBounded(ptr, "", kVstMaxParamStrLen);
        return 0;
      }
      if (opcode == effGetParamName)
        CopyBounded(ptr, param->GetName(), kVstMaxParamStrLen);
      else if (opcode == effGetParamLabel)
        CopyBounded(ptr, param->GetLabel(), kVstMaxParamStrLen);
      else
      {
        WDL_String display;
        param->GetDisplay(display);
        CopyBounded(ptr, display.Get(), kVstMaxParamStrLen);
      }
      return 1;
    }
    case effGetParameterProperties:
      return GetParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0;
    case effCanBeAutomated:
    {
      const IParam* param = GetParam(index);
      return param && param->GetCanAutomate() ? 1 : 0;
    }
    case effString2Parameter:
    {
      IParam* param = GetParam(index);
      if (!param)
        return 0;
      if (!ptr)
        return 1;
      double parsed = 0.0;
      if (!param->StringToValue(static_cast<const char*>(ptr), parsed))
        return 0;
      param->Set(parsed);
      OnParamChange(index, kHost, -1);
      SendParameterValueFromAPI(index, param->GetNormalized(), true);
      return 1;
    }

    case effSetSampleRate:
      // A rate that is not a positive, finite number leaves the plug-in as it was.
      if (std::isfinite(opt) && opt > 0.0f)
      {
        SetSampleRate(static_cast<double>(opt));
        OnReset();
      }
      return 0;
    case effSetBlockSize:
      if (value > 0 && value <= INT32_MAX)
      {
        SetBlockSize(static_cast<int>(value));
        // Here, not on the audio thread: the scratch for blocks of the announced size.
        SizeScratch(static_cast<int>(value));
        OnReset();
      }
      return 0;
    case effMainsChanged:
      if (value)
        OnActivate(true);
      else
      {
        OnActivate(false);
        OnReset();
      }
      return 0;

    // The editor, all on the host's user-interface thread. On Linux the parent is the host's
    // X11 window id; the editor's window events are read in the editor-idle call.
    case effEditGetRect:
      if (!ptr || !(mAEffect.flags & effFlagsHasEditor))
        return 0;
      mEditRect.top = 0;
      mEditRect.left = 0;
      mEditRect.bottom = static_cast<int16_t>(GetEditorHeight());
      mEditRect.right = static_cast<int16_t>(GetEditorWidth());
      *static_cast<ERect**>(ptr) = &mEditRect;
      return 1;
    case effEditOpen:
      return (mAEffect.flags & effFlagsHasEditor) && OpenWindow(ptr) ? 1 : 0;
    case effEditClose:
      CloseWindow();
      return 1;
    case effEditIdle:
      if (Timer* timer = GetTimer())
        timer->Poll();
      if (igraphics::IGraphics* ui = GetUI())
        ui->OnEditorIdle();
      return 0;
    case effIdle:
      if (Timer* timer = GetTimer())
        timer->Poll();
      return 0;
    case effVendorSpecific:
      // The framework's own request first (the editor drawn into a PNG file), then the plug-in's.
      if (index == kVendorSpecificRenderEditorPNG)
        return ptr && RenderEditor(static_cast<const char*>(ptr), opt == 0.0f ? 1.0f : opt) ? 1 : 0;
      return VSTVendorSpecific(index, value, ptr, opt);

    case effGetChunk:
    {
      if (!ptr)
        return 0;
      mState.Clear();
      SerializeState(mState);
      *static_cast<void**>(ptr) = mState.GetData();
      return mState.Size();
    }
    case effSetChunk:
    {
      // Only a chunk of exactly the length this plug-in writes can be its state; anything else
      // is refused before a byte is read.
      IByteChunk probe;
      SerializeState(probe);
      if (!ptr || value != probe.Size())
        return 0;
      IByteChunk chunk;
      chunk.PutBytes(ptr, static_cast<int>(value));
      if (UnserializeState(chunk, 0) < 0)
        return 0;
      CallHost(audioMasterUpdateDisplay);
      return 1;
    }

    case effConnectInput:
      SetChannelConnections(kInput, index, 1, value != 0);
      return 1;
    case effConnectOutput:
      SetChannelConnections(kOutput, index, 1, value != 0);
      return 1;
    case effSetSpeakerArrangement:
      return SetSpeakerArrangement(reinterpret_cast<const VstSpeakerArrangement*>(value),
                                   static_cast<const VstSpeakerArrangement*>(ptr))
               ? 1
               : 0;
    case effGetInputProperties:
      return GetPinProperties(kInput, index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
      return GetPinProperties(kOutput, index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;

    case effGetPlugCategory:
      return kPlugCategEffect;
    case effGetEffectName:
      CopyBounded(ptr, GetPluginName(), kVstMaxEffectNameLen);
      return ptr ? 1 : 0;
    case effGetVendorString:
      CopyBounded(ptr, GetMfrName(), kVstMaxVendorStrLen);
      return ptr ? 1 : 0;
    case effGetProductString:
      CopyBounded(ptr, GetProductName(), kVstMaxProductStrLen);
      return ptr ? 1 : 0;
    case effGetVendorVersion:
      return GetPluginVersion(true);
    case effGetVstVersion:
      return kVstVersion;
    case effCanDo:
      return CanDo(static_cast<const char*>(ptr));
    case effSetProcessPrecision:
      return value == kVstProcessPrecision32 || value == kVstProcessPrecision64 ? 1 : 0;
    case effGetNumMidiInputChannels:
    case effGetNumMidiOutputChannels:
      return 0;

    default:
      return 0;
  }
}

bool IPlugVST2::RenderEditor(const char* path, float screenScale)
{
  const bool madeHere = !GetUI();
  if (madeHere && !OpenWindow(nullptr))
    return false;
  // What the next tick would show, and nothing of what else it does: no parameter changes,
  // no host notification, no flag of the timer's consumed but those of values now shown. An
  // editor made here has just been sent every value.
  if (!madeHere)
    PassOnHostChanges();
  ShowProcessingInEditor();
  const bool written = RenderEditorToPNG(path, screenScale);
  if (madeHere)
    CloseWindow();
  return written;
}

bool IPlugVST2::SetSpeakerArrangement(const VstSpeakerArrangement* inputs, const VstSpeakerArrangement* outputs)
{
  if (!inputs || !outputs)
    return false;
  const IOConfig* io = FindIOConfig(inputs->numChannels, outputs->numChannels);
  if (!io)
    return false;
  // The pins are fixed: the main bus from input 0 on, a second bus (the sidechain) from the
  // pin after the widest main bus on. "1.1-1" is therefore input 0 and input 2.
  SetChannelConnections(kInput, 0, MaxNChannels(kInput), false);
  int pin = 0;
  for (size_t bus = 0; bus < io->mInputBuses.size(); ++bus)
  {
    SetChannelConnections(kInput, pin, io->mInputBuses[bus], true);
    pin = bus == 0 ? WidestFirstInputBus() : pin + io->mInputBuses[bus];
  }
  SetChannelConnections(kOutput, 0, MaxNChannels(kOutput), false);
  SetChannelConnections(kOutput, 0, io->NChannels(kOutput), true);
  return true;
}

bool IPlugVST2::GetPinProperties(ERoute direction, int channelIdx, VstPinProperties* properties) const
{
  if (!properties || channelIdx < 0 || channelIdx >= MaxNChannels(direction))
    return false;
  std::memset(properties, 0, sizeof(*properties));
  // The first two channels of each side are the main pair; further inputs are the sidechain.
  const bool sidechain = direction == kInput && channelIdx >= 2;
  const int pairIdx = sidechain ? channelIdx - 2 : channelIdx;
  const char* prefix = direction == kOutput ? "Out" : (sidechain ? "Sidechain" : "In");
  std::snprintf(properties->label, sizeof(properties->label), "%s %s", prefix, pairIdx == 0 ? "L" : "R");
  std::snprintf(properties->shortLabel, sizeof(properties->shortLabel), "%s%s", sidechain ? "SC" : (direction == kOutput ? "O" : "I"),
                pairIdx == 0 ? "L" : "R");
  properties->flags = kVstPinIsActive;
  if (pairIdx == 0)
    properties->flags |= kVstPinIsStereo;
  return true;
}

bool IPlugVST2::GetParameterProperties(int paramIdx, VstParameterProperties* properties) const
{
  const IParam* param = GetParam(paramIdx);
  if (!param || !properties)
    return false;
  // Only parameters that take whole values are answered. For a continuous one the record holds
  // nothing but float steps, and ours move freely: their step is the resolution of their
  // display, and on a power curve not even a fixed distance on the host's 0 to 1 scale.
  // Unanswered, hosts keep treating them as the continuous values they are.
  const IParam::EParamType type = param->Type();
  if (type != IParam::kTypeBool && type != IParam::kTypeInt && type != IParam::kTypeEnum)
    return false;
  const long nSteps = param->GetStep() > 0.0 ? std::lround(param->GetRange() / param->GetStep()) : 0;
  if (nSteps < 1)
    return false;

  std::memset(properties, 0, sizeof(*properties));
  CopyBounded(properties->label, param->GetName(), static_cast<int>(sizeof(properties->label)));
  CopyBounded(properties->shortLabel, param->GetName(), static_cast<int>(sizeof(properties->shortLabel)));
  if (nSteps == 1)
  {
    // Two states: the host shows a switch and automates it in jumps, never in ramps.
    properties->flags = kVstParameterIsSwitch;
    return true;
  }
  // More choices: one step per choice on the host's 0 to 1 scale, so that a host stepping the
  // parameter moves from one choice to the next. No integer range: Ardour sends the values of
  // an integer range through setParameter as they are (2 for the third choice) instead of on
  // the 0 to 1 scale of setParameter, and every choice past the second would become the last.
  properties->flags = kVstParameterUsesFloatStep;
  properties->stepFloat = 1.0f / static_cast<float>(nSteps);
  properties->smallStepFloat = properties->stepFloat;
  properties->largeStepFloat = properties->stepFloat;
  return true;
}

int IPlugVST2::CanDo(const char* what) const
{
  if (!what)
    return 0;
  static const char* const kNo[] = {"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent",
                                    "receiveVstTimeInfo", "offline", "midiProgramNames", "bypass"};
  for (const char* no : kNo)
  {
    if (std::strcmp(what, no) == 0)
      return -1;
  }
  static const char* const kYes[] = {"plugAsChannelInsert", "plugAsSend", "1in1out", "2in2out", "2in1out"};
  for (const char* yes : kYes)
  {
    if (std::strcmp(what, yes) == 0)
      return 1;
  }
  return 0;
}

void IPlugVST2::VSTProcess(AEffect* effect, float** inputs, float** outputs, int32_t nFrames)
{
  if (IPlugVST2* plug = FromEffect(effect))
    plug->ProcessBuffers(inputs, plug->mAEffect.numInputs, outputs, plug->mAEffect.numOutputs, nFrames, true);
}

void IPlugVST2::VSTProcessReplacing(AEffect* effect, float** inputs, float** outputs, int32_t nFrames)
{
  if (IPlugVST2* plug = FromEffect(effect))
    plug->ProcessBuffers(inputs, plug->mAEffect.numInputs, outputs, plug->mAEffect.numOutputs, nFrames, false);
}

void IPlugVST2::VSTProcessDoubleReplacing(AEffect* effect, double** inputs, double** outputs, int32_t nFrames)
{
  if (IPlugVST2* plug = FromEffect(effect))
    plug->ProcessBuffers(inputs, plug->mAEffect.numInputs, outputs, plug->mAEffect.numOutputs, nFrames);
}

void IPlugVST2::VSTSetParameter(AEffect* effect, int32_t idx, float value)
{
  IPlugVST2* plug = FromEffect(effect);
  if (!plug)
    return;
  IParam* param = plug->GetParam(idx);
  if (!param || std::isnan(value))
    return;
  param->SetNormalized(static_cast<double>(value));
  plug->OnParamChange(idx, kHost, -1);
  plug->SendParameterValueFromAPI(idx, param->GetNormalized(), true);
}

float IPlugVST2::VSTGetParameter(AEffect* effect, int32_t idx)
{
  IPlugVST2* plug = FromEffect(effect);
  const IParam* param = plug ? plug->GetParam(idx) : nullptr;
  return param ? static_cast<float>(param->GetNormalized()) : 0.0f;
}

} // namespace iplug
