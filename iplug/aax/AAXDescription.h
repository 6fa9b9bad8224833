#pragma once
// The effect description an AAX host reads when it loads the module, and the AAX-only values a
// plug-in adds to its configuration record so that the framework can build it.
//
// Threads: built on the host's thread that asks the module for its descriptions; read only
// afterwards.

#include <string>
#include <vector>

#include "iplug/IPlugConfig.h"
#include "iplug/IPlugProcessor.h"
#include "iplug/aax/AAXInterface.h"

// One plug-in type of an effect: a channel layout with its type identifiers.
struct AAX_Variant
{
  int32_t nInputs = 0;       // channels of the main input bus
  int32_t nOutputs = 0;      // channels of the output bus
  bool hasSidechain = false; // a mono sidechain input is offered
  AAX_CTypeID nativeTypeID = 0;
  AAX_CTypeID audioSuiteTypeID = 0;
};

// One effect as the host sees it.
struct AAX_EffectDescription
{
  std::vector<std::string> names; // longest first
  int32_t category = kAAXCategoryNone;
  AAX_CTypeID manufacturerID = 0;
  AAX_CTypeID productID = 0;
  std::vector<AAX_Variant> variants;
  std::string midiNodeName;
  bool hasMIDINode = false;
  AAX_CreateEffectParametersProc createEffectParameters = nullptr;
  AAX_CreateEffectGUIProc createEffectGUI = nullptr;
};

// Everything one module describes: its package and its effects by identifier.
struct AAX_Collection
{
  struct Effect
  {
    std::string effectID;
    AAX_EffectDescription description;
  };

  std::string manufacturerName;
  std::vector<std::string> packageNames; // longest first
  uint32_t packageVersion = 0;
  std::vector<Effect> effects;

  // Adds an effect; refuses a null or empty identifier and one that is already there.
  AAX_Result AddEffect(const char* effectID, const AAX_EffectDescription& description);
  // The effect of that identifier, or null.
  const Effect* FindEffect(const char* effectID) const;
};

namespace iplug {

// The AAX-only values of a plug-in, beside its configuration record.
struct AAXEffectInfo
{
  Config config;                                // names, version, codes, channel string, MIDI
  const char* names = nullptr;                  // effect and package names, longest first, separated by '\n'
  const char* mfrName = nullptr;                // manufacturer name as AAX hosts show it
  const char* effectID = nullptr;               // e.g. "com.maker.aax.Product"
  int32_t category = kAAXCategoryNone;          // EAAXPlugInCategory
  std::vector<AAX_CTypeID> nativeTypeIDs;       // one per variant, in variant order
  std::vector<AAX_CTypeID> audioSuiteTypeIDs;   // one per variant, in variant order
  const char* midiNodeName = nullptr;           // used when the configuration declares MIDI
};

// A channel configuration becomes an AAX variant when it has a single input bus; the
// configurations with a second input bus are the variants' sidechain.
inline bool IsAAXVariant(const IOConfig& io) { return io.NBuses(kInput) == 1; }

// Defined by the plug-in: its AAX-only values. Host thread, whenever the module is described.
AAXEffectInfo MakeAAXEffectInfo();

// Host thread: describes the effect of `info` into `collection`. The variants are the channel
// configurations with a single input bus, in channel-string order; each offers a sidechain
// when some configuration has a second input bus. Refuses (kAAXErrorBadDescription, the
// collection unchanged) when a text is missing, there is no variant, or a variant has no type
// identifiers.
AAX_Result DescribeAAXEffect(const AAXEffectInfo& info, AAX_Collection& collection);

} // namespace iplug
