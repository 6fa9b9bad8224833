#pragma once
// The entry points an AAX host looks up by name in the module, exported with C linkage.
//
// Threads: the host calls them on its main thread, one at a time. The order a host keeps:
// ACFStartup, ACFRegisterPlugin (the descriptions), ACFRegisterComponent for each plug-in type,
// ACFGetClassFactory when it creates instances; ACFCanUnloadNow and ACFShutdown before it
// unloads the module.

#include <cstdint>

#include "iplug/aax/AAXDescription.h"

#define AAX_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// The version of this interface, which ACFGetSDKVersion reports: 0xMMMMmmpp.
constexpr uint64_t kAAXInterfaceVersion = 0x00010000;

// Describes the module's effects into `collection` (the framework's description of the plug-in).
AAX_MODULE_EXPORT AAX_Result GetEffectDescriptions(AAX_Collection* collection);

// The module is taken into use. Calling it again changes nothing.
AAX_MODULE_EXPORT AAX_Result ACFStartup();
// The module is taken out of use; refused when it was not started.
AAX_MODULE_EXPORT AAX_Result ACFShutdown();
// After startup: the module's descriptions, as GetEffectDescriptions gives them.
AAX_MODULE_EXPORT AAX_Result ACFRegisterPlugin(AAX_Collection* collection);
// After startup: the plug-in type of `index`, counting the variants of every effect in order.
AAX_MODULE_EXPORT AAX_Result ACFRegisterComponent(uint32_t index, AAX_Variant* component);
// After startup: the creation callback of the effect with identifier `effectID`.
AAX_MODULE_EXPORT AAX_Result ACFGetClassFactory(const char* effectID, AAX_CreateEffectParametersProc* factory);
// Success when no instance is alive, so the module may be unloaded; kAAXErrorInstancesAlive otherwise.
AAX_MODULE_EXPORT AAX_Result ACFCanUnloadNow();
// The version of the interface the module was built against.
AAX_MODULE_EXPORT AAX_Result ACFGetSDKVersion(uint64_t* version);

// The same entry points as the host sees them through dlsym.
using AAX_GetEffectDescriptionsProc = AAX_Result (*)(AAX_Collection*);
using AAX_ACFStartupProc = AAX_Result (*)();
using AAX_ACFShutdownProc = AAX_Result (*)();
using AAX_ACFRegisterPluginProc = AAX_Result (*)(AAX_Collection*);
using AAX_ACFRegisterComponentProc = AAX_Result (*)(uint32_t, AAX_Variant*);
using AAX_ACFGetClassFactoryProc = AAX_Result (*)(const char*, AAX_CreateEffectParametersProc*);
using AAX_ACFCanUnloadNowProc = AAX_Result (*)();
using AAX_ACFGetSDKVersionProc = AAX_Result (*)(uint64_t*);
