/*
 * Builds the AAX description of one plug-in from its AAX-only values and adds it to the module's
 * collection. DescribeAAXEffect checks the texts and splits the names. It turns each channel
 * configuration with a single input bus into a variant with its type identifiers. It then adds the
 * finished description to a copy of the collection, which replaces the host's collection only on
 * success.
 */
#include "iplug/aax/AAXDescription.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "iplug/aax/AAX_CEffectGUI_IPLUG.h"
#include "iplug/aax/IPlugAAX.h"

AAX_Result AAX_Collection::AddEffect(const char* effectID, const AAX_EffectDescription& description)
{
  if (!effectID)
    return kAAXErrorNullArgument;
  // This check comes after the null test so that the dereference is valid. An empty identifier and
  // a duplicate are both refused as invalid arguments.
  if (!*effectID || FindEffect(effectID))
    return kAAXErrorInvalidArgument;
  effects.push_back({effectID, description});
  return kAAXSuccess;
}

const AAX_Collection::Effect* AAX_Collection::FindEffect(const char* effectID) const
{
  if (!effectID)
    return nullptr;
  // Compares std::string with a C string by content, so equal texts at different addresses match.
  const auto found = std::find_if(effects.begin(), effects.end(),
                                  [&](const Effect& effect) { return effect.effectID == effectID; });
  return found == effects.end() ? nullptr : &*found;
}

namespace iplug {

namespace {

// "Long\nShort" -> {"Long", "Short"}; empty names are dropped.
std::vector<std::string> SplitNames(const char* names)
{
  std::vector<std::string> result;
  std::stringstream stream(names);
  std::string name;
  while (std::getline(stream, name, '\n'))
  {
    if (!name.empty())
      result.push_back(name);
  }
  return result;
}

} // namespace

AAX_Result DescribeAAXEffect(const AAXEffectInfo& info, AAX_Collection& collection)
{
  if (!info.names || !info.mfrName || !*info.mfrName || !info.effectID || !*info.effectID || !info.midiNodeName)
    return kAAXErrorBadDescription;

  AAX_EffectDescription description;
  description.names = SplitNames(info.names);
  if (description.names.empty())
    return kAAXErrorBadDescription;
  description.category = info.category;
  description.manufacturerID = static_cast<AAX_CTypeID>(info.config.mfrID);
  description.productID = static_cast<AAX_CTypeID>(info.config.uniqueID);

  const std::vector<IOConfig> configs = ParseChannelIOStr(info.config.channelIOStr);
  // Computed once over all configurations. For example, "1-1 2-2 2.1-2" gives two variants, and
  // both offer a sidechain.
  const bool sidechain =
    std::any_of(configs.begin(), configs.end(), [](const IOConfig& io) { return io.NBuses(kInput) > 1; });
  for (const IOConfig& io : configs)
  {
    if (!IsAAXVariant(io))
      continue;
    // The variant's position picks its type identifiers: the third single-bus configuration takes
    // the third entry of each list. A list that is too short refuses the whole description.
    const size_t idx = description.variants.size();
    if (idx >= info.nativeTypeIDs.size() || idx >= info.audioSuiteTypeIDs.size())
      return kAAXErrorBadDescription;
    AAX_Variant variant;
    variant.nInputs = io.NChannels(kInput);
    variant.nOutputs = io.NChannels(kOutput);
    variant.hasSidechain = sidechain;
    variant.nativeTypeID = info.nativeTypeIDs[idx];
    variant.audioSuiteTypeID = info.audioSuiteTypeIDs[idx];
    description.variants.push_back(variant);
  }
  if (description.variants.empty())
    return kAAXErrorBadDescription;

  description.midiNodeName = info.midiNodeName;
  description.hasMIDINode = info.config.plugDoesMidiIn || info.config.plugDoesMidiOut;
  description.createEffectParameters = &MakeAAXEffectParameters;
  description.createEffectGUI = &AAX_CEffectGUI_IPLUG::Create;

  // Built aside, so that a refusal leaves the host's collection as it was.
  AAX_Collection result = collection;
  // The effect goes into the copy first. Only then are the package fields set from this effect's
  // values, so a refusal leaves them as they were.
  const AAX_Result added = result.AddEffect(info.effectID, description);
  if (added != kAAXSuccess)
    return added; // the collection already holds an effect of this identifier
  result.manufacturerName = info.mfrName;
  result.packageNames = description.names;
  result.packageVersion = static_cast<uint32_t>(info.config.vendorVersion);
  collection = std::move(result);
  return kAAXSuccess;
}

} // namespace iplug
