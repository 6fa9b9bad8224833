#include "iplug/IPlugPluginBase.h"

#include <cassert>
#include <cmath>

namespace iplug {

IPluginBase::IPluginBase(const Config& config)
  : IGEditorDelegate(config.nParams),
    mPluginName(config.pluginName ? config.pluginName : ""),
    mProductName(config.productName ? config.productName : ""),
    mMfrName(config.mfrName ? config.mfrName : ""),
    mBundleID(config.bundleID ? config.bundleID : ""),
    mUniqueID(config.uniqueID),
    mMfrID(config.mfrID),
    mVersion(config.vendorVersion),
    mStateChunks(config.plugDoesChunks),
    mPresets(static_cast<size_t>(config.nPresets > 0 ? config.nPresets : 0))
{
}

int32_t IPluginBase::GetPluginVersion(bool decimal) const
{
  if (!decimal)
    return mVersion;
  const int32_t major = (mVersion >> 16) & 0xFFFF;
  const int32_t minor = (mVersion >> 8) & 0xFF;
  const int32_t patch = mVersion & 0xFF;
  return 1000 * major + 100 * minor + 10 * patch;
}

const IPreset* IPluginBase::GetPreset(int idx) const
{
  return idx >= 0 && idx < NPresets() ? &mPresets[static_cast<size_t>(idx)] : nullptr;
}

const char* IPluginBase::GetPresetName(int idx) const
{
  const IPreset* preset = GetPreset(idx);
  return preset ? preset->mName.c_str() : nullptr;
}

bool IPluginBase::RenameCurrentPreset(const char* name)
{
  if (!name || mCurrentPresetIdx < 0 || mCurrentPresetIdx >= NPresets())
    return false;
  mPresets[static_cast<size_t>(mCurrentPresetIdx)].mName = name;
  return true;
}

std::vector<double> IPluginBase::CurrentValues() const
{
  std::vector<double> values;
  values.reserve(mParams.size());
  for (const auto& param : mParams)
    values.push_back(param->Value());
  return values;
}

void IPluginBase::ModifyCurrentPreset()
{
  if (mCurrentPresetIdx < 0 || mCurrentPresetIdx >= NPresets())
    return;
  IPreset& preset = mPresets[static_cast<size_t>(mCurrentPresetIdx)];
  preset.mValues = CurrentValues();
  preset.mInitialized = true;
}

bool IPluginBase::RestorePreset(int idx)
{
  const IPreset* preset = GetPreset(idx);
  if (!preset || !preset->mInitialized)
    return false;
  mCurrentPresetIdx = idx;
  for (int i = 0; i < NParams() && i < static_cast<int>(preset->mValues.size()); ++i)
    mParams[static_cast<size_t>(i)]->Set(preset->mValues[static_cast<size_t>(i)]);
  OnParamReset(kPresetRecall);
  return true;
}

bool IPluginBase::RestorePreset(const char* name)
{
  if (!name)
    return false;
  for (int i = 0; i < NPresets(); ++i)
  {
    if (mPresets[static_cast<size_t>(i)].mInitialized && mPresets[static_cast<size_t>(i)].mName == name)
      return RestorePreset(i);
  }
  return false;
}

IPreset* IPluginBase::NextEmptyPreset()
{
  for (auto& preset : mPresets)
  {
    if (!preset.mInitialized)
      return &preset;
  }
  return nullptr;
}

IPreset* IPluginBase::MakeNextPreset(const char* name)
{
  IPreset* preset = NextEmptyPreset();
  if (preset)
  {
    preset->mInitialized = true;
    preset->mName = name ? name : "Empty";
    preset->mValues = CurrentValues();
  }
  return preset;
}

void IPluginBase::MakeDefaultPreset(const char* name, int nPresets)
{
  for (int i = 0; i < nPresets && MakeNextPreset(name); ++i)
  {
  }
}

void IPluginBase::MakePresetFromValues(const char* name, int nParamsNamed,
                                       const std::vector<std::pair<int, double>>& named)
{
  assert(nParamsNamed == static_cast<int>(named.size()));
  (void)nParamsNamed;
  IPreset* preset = MakeNextPreset(name);
  if (!preset)
    return;
  for (const auto& [paramIdx, value] : named)
  {
    if (const IParam* param = GetParam(paramIdx))
      preset->mValues[static_cast<size_t>(paramIdx)] = param->Constrain(value);
  }
}

void IPluginBase::EnsureDefaultPreset()
{
  MakeDefaultPreset("Empty", NPresets());
}

void IPluginBase::SerializeParams(IByteChunk& chunk) const
{
  for (const auto& param : mParams)
    chunk.Put(param->Value());
}

int IPluginBase::UnserializeParams(const IByteChunk& chunk, int startPos)
{
  std::vector<double> values(mParams.size());
  int pos = startPos;
  for (double& value : values)
  {
    pos = chunk.Get(value, pos);
    if (pos < 0 || !std::isfinite(value))
      return -1;
  }
  for (size_t i = 0; i < values.size(); ++i)
    mParams[i]->Set(values[i]);
  OnParamReset(kPresetRecall);
  return pos;
}

void IPluginBase::SerializeState(IByteChunk& chunk) const
{
  chunk.Put(kStateMagic);
  chunk.Put(kStateVersion);
  chunk.Put(mUniqueID);
  chunk.Put(static_cast<int32_t>(NParams()));
  SerializeParams(chunk);
}

int IPluginBase::UnserializeState(const IByteChunk& chunk, int startPos)
{
  int32_t magic = 0, version = 0, uniqueID = 0, nParams = 0;
  int pos = chunk.Get(magic, startPos);
  if (pos >= 0)
    pos = chunk.Get(version, pos);
  if (pos >= 0)
    pos = chunk.Get(uniqueID, pos);
  if (pos >= 0)
    pos = chunk.Get(nParams, pos);
  if (pos < 0 || magic != kStateMagic || version != kStateVersion || uniqueID != mUniqueID || nParams != NParams())
    return -1;
  if (chunk.Size() != pos + NParams() * static_cast<int>(sizeof(double)))
    return -1;
  return UnserializeParams(chunk, pos);
}

} // namespace iplug
