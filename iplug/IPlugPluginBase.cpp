/*
 * Keeps the plug-in's identity strings and numbers, a fixed set of preset slots and the state
 * format. Public preset and state calls take mPresetsMutex once and then use private helpers that
 * expect it held, so PresetAt, MakeNextPreset and Recall never lock. Recall sets the parameters,
 * then reports them all through OnParamReset with the preset-recall source. SerializeState writes
 * a header followed by SerializeParams; UnserializeState checks that header field by field before
 * UnserializeParams stores anything.
 */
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
  SetEditorSize(config.plugWidth, config.plugHeight);
}

int32_t IPluginBase::GetPluginVersion(bool decimal) const
{
  if (!decimal)
    return mVersion;
  // Example: 0x00010203 splits into major 1, minor 2 and patch 3, giving 1000 + 200 + 30 = 1230.
  const int32_t major = (mVersion >> 16) & 0xFFFF;
  const int32_t minor = (mVersion >> 8) & 0xFF;
  const int32_t patch = mVersion & 0xFF;
  return 1000 * major + 100 * minor + 10 * patch;
}

const IPreset* IPluginBase::PresetAt(int idx) const
{
  return idx >= 0 && idx < NPresets() ? &mPresets[static_cast<size_t>(idx)] : nullptr;
}

int IPluginBase::GetCurrentPresetIdx() const
{
  std::lock_guard<std::mutex> lock(mPresetsMutex);
  return mCurrentPresetIdx;
}

bool IPluginBase::GetPresetName(int idx, std::string& name) const
{
  std::lock_guard<std::mutex> lock(mPresetsMutex);
  const IPreset* preset = PresetAt(idx);
  if (!preset)
    return false;
  name = preset->mName;
  return true;
}

bool IPluginBase::RenameCurrentPreset(const char* name)
{
  std::lock_guard<std::mutex> lock(mPresetsMutex);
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

void IPluginBase::StoreCurrentValuesInCurrentSlot()
{
  if (mCurrentPresetIdx < 0 || mCurrentPresetIdx >= NPresets())
    return;
  IPreset& preset = mPresets[static_cast<size_t>(mCurrentPresetIdx)];
  preset.mValues = CurrentValues();
  preset.mInitialized = true;
}

bool IPluginBase::Recall(int idx)
{
  const IPreset* preset = PresetAt(idx);
  if (!preset || !preset->mInitialized)
    return false;
  // The current slot moves before the values are set. A slot shorter than NParams leaves the
  // remaining parameters at their present values. Each value passes through Set, so it is
  // constrained.
  mCurrentPresetIdx = idx;
  for (int i = 0; i < NParams() && i < static_cast<int>(preset->mValues.size()); ++i)
    mParams[static_cast<size_t>(i)]->Set(preset->mValues[static_cast<size_t>(i)]);
  OnParamReset(kPresetRecall);
  return true;
}

bool IPluginBase::RestorePreset(int idx)
{
  std::lock_guard<std::mutex> lock(mPresetsMutex);
  return Recall(idx);
}

bool IPluginBase::RestorePreset(const char* name)
{
  if (!name)
    return false;
  std::lock_guard<std::mutex> lock(mPresetsMutex);
  // The name match is exact and case-sensitive, and the first made slot with that name wins.
  for (int i = 0; i < NPresets(); ++i)
  {
    if (mPresets[static_cast<size_t>(i)].mInitialized && mPresets[static_cast<size_t>(i)].mName == name)
      return Recall(i);
  }
  return false;
}

bool IPluginBase::SwitchToPreset(int idx)
{
  std::lock_guard<std::mutex> lock(mPresetsMutex);
  const IPreset* preset = PresetAt(idx);
  // The target is checked before anything is stored, so a refused switch leaves the current slot's
  // values untouched.
  if (!preset || !preset->mInitialized)
    return false;
  StoreCurrentValuesInCurrentSlot();
  return Recall(idx);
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
    // A null name becomes "Empty".
    preset->mName = name ? name : "Empty";
    preset->mValues = CurrentValues();
  }
  return preset;
}

void IPluginBase::MakeDefaultPreset(const char* name, int nPresets)
{
  std::lock_guard<std::mutex> lock(mPresetsMutex);
  // Stops early once MakeNextPreset finds no empty slot, so only the slots that remain are filled.
  for (int i = 0; i < nPresets && MakeNextPreset(name); ++i)
  {
  }
}

void IPluginBase::MakePresetFromValues(const char* name, int nParamsNamed,
                                       const std::vector<std::pair<int, double>>& named)
{
  // The count is checked only in debug builds; the pairs themselves decide which parameters are
  // set.
  assert(nParamsNamed == static_cast<int>(named.size()));
  (void)nParamsNamed;
  std::lock_guard<std::mutex> lock(mPresetsMutex);
  IPreset* preset = MakeNextPreset(name);
  if (!preset)
    return;
  for (const auto& [paramIdx, value] : named)
  {
    // The slot already holds the current values. Each named index in range overrides its entry
    // with a constrained value, and indices outside the parameters are skipped.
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
  std::lock_guard<std::mutex> lock(mPresetsMutex);
  for (const auto& param : mParams)
    chunk.Put(param->Value());
}

int IPluginBase::UnserializeParams(const IByteChunk& chunk, int startPos)
{
  // Values are read into a local vector before the lock is taken, so a short or non-finite chunk
  // returns -1 with no parameter changed.
  std::vector<double> values(mParams.size());
  int pos = startPos;
  for (double& value : values)
  {
    pos = chunk.Get(value, pos);
    if (pos < 0 || !std::isfinite(value))
      return -1;
  }
  std::lock_guard<std::mutex> lock(mPresetsMutex);
  for (size_t i = 0; i < values.size(); ++i)
    mParams[i]->Set(values[i]);
  OnParamReset(kPresetRecall);
  return pos;
}

void IPluginBase::SerializeState(IByteChunk& chunk) const
{
  // The field order here is the order UnserializeState reads back.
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
  // The chunk must end exactly after one double per parameter: with 14 parameters, Size must equal
  // pos + 112, so trailing or missing bytes are refused.
  if (chunk.Size() != pos + NParams() * static_cast<int>(sizeof(double)))
    return -1;
  return UnserializeParams(chunk, pos);
}

} // namespace iplug
