#pragma once
// The plug-in's identity, its preset slots and its saved state.
//
// Threads: presets and state are used by the constructor and then by the host's dispatcher
// requests (program changes and names, state save and restore). Hosts make those on whatever
// thread suits them, a background loader or a preset browser's worker while their
// user-interface thread reads the program names, so two may come at once: one lock makes each
// of them whole. It is held for microseconds (copying names or fourteen values, or a recall with
// its OnParamChange calls, which never block), never on the audio thread, and the editor and the
// idle timer never take it. A recall passes the values on to the editor through the idle timer
// (IPlugAPIBase::OnParamReset), so no editor object is touched under the lock or off the
// user-interface thread.

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "iplug/IPlugConfig.h"
#include "iplug/IPlugStructs.h"
#include "iplug/igraphics/IGEditorDelegate.h"

namespace iplug {

class IPluginBase : public igraphics::IGEditorDelegate
{
public:
  // Saved state: a header that identifies and versions it, then every parameter value.
  static constexpr int32_t kStateMagic = FourCC("Prms");
  static constexpr int32_t kStateVersion = 1;

  explicit IPluginBase(const Config& config);

  const char* GetPluginName() const { return mPluginName.c_str(); }
  const char* GetProductName() const { return mProductName.c_str(); }
  const char* GetMfrName() const { return mMfrName.c_str(); }
  const char* GetBundleID() const { return mBundleID.c_str(); }
  int32_t GetUniqueID() const { return mUniqueID; }
  int32_t GetMfrID() const { return mMfrID; }
  // The version as 0xMMMMmmpp, or in decimal as 1000 * major + 100 * minor + 10 * patch.
  int32_t GetPluginVersion(bool decimal) const;
  bool DoesStateChunks() const { return mStateChunks; }

  // Presets. Any thread but the audio thread; each call is whole (see above).
  int NPresets() const { return static_cast<int>(mPresets.size()); }
  int GetCurrentPresetIdx() const;
  // Copies the name of a slot; false, leaving `name` alone, outside the slots.
  bool GetPresetName(int idx, std::string& name) const;
  bool RenameCurrentPreset(const char* name);
  // Sets every parameter from a slot and reports them all (source: preset recall).
  // Returns false, changing nothing, for an index outside the slots or an empty slot.
  bool RestorePreset(int idx);
  bool RestorePreset(const char* name);
  // A program change: stores the current values into the current slot, then recalls slot idx,
  // as one step that no other recall or program change comes between. False, changing
  // nothing, where RestorePreset would refuse.
  bool SwitchToPreset(int idx);

  // Fills the next nPresets empty slots from the current parameter values.
  void MakeDefaultPreset(const char* name = nullptr, int nPresets = 1);
  // Fills the next empty slot: the named parameters take the given values, all others their
  // current values. Arguments after the count are (index, value) pairs, nParamsNamed of them.
  template <typename... Args>
  void MakePresetFromNamedParams(const char* name, int nParamsNamed, Args... pairs)
  {
    static_assert(sizeof...(Args) % 2 == 0, "parameters are named as (index, value) pairs");
    std::vector<std::pair<int, double>> named;
    CollectNamedParams(named, pairs...);
    MakePresetFromValues(name, nParamsNamed, named);
  }
  // Gives every slot that has not been made the name "Empty" and the current values.
  void EnsureDefaultPreset();

  // State. Any thread but the audio thread; a state is saved or restored whole.
  void SerializeParams(IByteChunk& chunk) const;
  // Reads one value per parameter from `startPos`. All values are checked first: a chunk that
  // is too short or holds a non-finite value changes nothing and gives -1. Otherwise the values
  // are stored, every parameter is reported (source: preset recall) and the end position is
  // returned.
  int UnserializeParams(const IByteChunk& chunk, int startPos);
  void SerializeState(IByteChunk& chunk) const;
  // Checks the header (kind, version, plug-in, parameter count) and the exact length before it
  // restores the values; returns the end position, or -1 with nothing changed.
  int UnserializeState(const IByteChunk& chunk, int startPos);

private:
  static void CollectNamedParams(std::vector<std::pair<int, double>>&) {}
  template <typename Value, typename... Rest>
  static void CollectNamedParams(std::vector<std::pair<int, double>>& named, int paramIdx, Value value, Rest... rest)
  {
    named.emplace_back(paramIdx, static_cast<double>(value));
    CollectNamedParams(named, rest...);
  }

  void MakePresetFromValues(const char* name, int nParamsNamed, const std::vector<std::pair<int, double>>& named);
  // The helpers below expect mPresetsMutex to be held.
  IPreset* NextEmptyPreset();
  // Fills the next empty slot with a name and the current values; null when all are made.
  IPreset* MakeNextPreset(const char* name);
  std::vector<double> CurrentValues() const;
  const IPreset* PresetAt(int idx) const;
  // Stores the current parameter values into the current slot.
  void StoreCurrentValuesInCurrentSlot();
  // Sets every parameter from slot idx (it must hold values) and reports them all.
  bool Recall(int idx);

  std::string mPluginName;
  std::string mProductName;
  std::string mMfrName;
  std::string mBundleID;
  int32_t mUniqueID;
  int32_t mMfrID;
  int32_t mVersion;
  bool mStateChunks;
  // Guards the slots and the current slot, and makes each recall, program change and state
  // save or restore whole. Never taken on the audio thread.
  mutable std::mutex mPresetsMutex;
  std::vector<IPreset> mPresets;
  int mCurrentPresetIdx = 0;
};

} // namespace iplug
