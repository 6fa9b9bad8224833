/*
 * Implements the module entry points the AAX host calls. A process-wide started flag gates
 * registration, component and factory lookups, and each lookup rebuilds the effect descriptions
 * through GetEffectDescriptions instead of keeping them. Whether the module may unload depends
 * only on the live instance count that IPlugAAX keeps, not on the flag.
 */
#include "iplug/aax/AAXModule.h"

#include <atomic>
#include <new>

#include "iplug/aax/IPlugAAX.h"

namespace {

// Set by ACFStartup, cleared by ACFShutdown; read by the other entry points (host main thread).
std::atomic<bool> sStarted{false};

} // namespace

AAX_Result GetEffectDescriptions(AAX_Collection* collection)
{
  if (!collection)
    return kAAXErrorNullArgument;
  try
  {
    return iplug::DescribeAAXEffect(iplug::MakeAAXEffectInfo(), *collection);
  }
  catch (const std::bad_alloc&)
  {
    // No exception may reach the host; the collection is left as it was.
    return kAAXErrorOutOfMemory;
  }
}

AAX_Result ACFStartup()
{
  sStarted.store(true);
  return kAAXSuccess;
}

AAX_Result ACFShutdown()
{
  // exchange clears the flag and reports whether it was set, so a second shutdown without a new
  // startup is refused.
  return sStarted.exchange(false) ? kAAXSuccess : kAAXErrorModuleNotStarted;
}

AAX_Result ACFRegisterPlugin(AAX_Collection* collection)
{
  if (!sStarted.load())
    return kAAXErrorModuleNotStarted;
  return GetEffectDescriptions(collection);
}

AAX_Result ACFRegisterComponent(uint32_t index, AAX_Variant* component)
{
  if (!sStarted.load())
    return kAAXErrorModuleNotStarted;
  if (!component)
    return kAAXErrorNullArgument;
  // A fresh collection is built on each call; nothing from ACFRegisterPlugin is kept.
  AAX_Collection collection;
  const AAX_Result described = GetEffectDescriptions(&collection);
  if (described != kAAXSuccess)
    return described;
  // Indices run across effects in order: with effects of 2 and 3 variants, index 3 skips the first
  // effect (index becomes 1) and yields the second effect's variant 1, while index 5 or more falls
  // through to the error.
  for (const AAX_Collection::Effect& effect : collection.effects)
  {
    const std::vector<AAX_Variant>& variants = effect.description.variants;
    if (index < variants.size())
    {
      *component = variants[index];
      return kAAXSuccess;
    }
    index -= static_cast<uint32_t>(variants.size());
  }
  return kAAXErrorInvalidArgument;
}

AAX_Result ACFGetClassFactory(const char* effectID, AAX_CreateEffectParametersProc* factory)
{
  if (!sStarted.load())
    return kAAXErrorModuleNotStarted;
  if (!effectID || !factory)
    return kAAXErrorNullArgument;
  AAX_Collection collection;
  const AAX_Result described = GetEffectDescriptions(&collection);
  if (described != kAAXSuccess)
    return described;
  const AAX_Collection::Effect* effect = collection.FindEffect(effectID);
  if (!effect)
    return kAAXErrorUnknownEffect;
  *factory = effect->description.createEffectParameters;
  return kAAXSuccess;
}

AAX_Result ACFCanUnloadNow()
{
  return iplug::IPlugAAX::NInstances() == 0 ? kAAXSuccess : kAAXErrorInstancesAlive;
}

AAX_Result ACFGetSDKVersion(uint64_t* version)
{
  if (!version)
    return kAAXErrorNullArgument;
  *version = kAAXInterfaceVersion;
  return kAAXSuccess;
}
