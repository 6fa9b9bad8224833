// The AAX module as a host meets it: the effect description and the entry points, through dlopen.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "iplug/IPlugConfig.h"
#include "support/AAXTestHost.h"

using iplug::FourCC;
using testhost::AAXInstance;
using testhost::AAXModule;

namespace {

// Turns a four-character literal into a type ID through FourCC; the reference to an array of five
// chars (four plus the terminator) makes a literal of any other length fail to compile.
AAX_CTypeID Code(const char (&code)[5])
{
  return static_cast<AAX_CTypeID>(FourCC(code));
}

// One expected variant of the effect description; rows are compared to description.variants by
// index, so their order must match the module's.
struct ExpectedVariant
{
  int32_t nInputs;
  int32_t nOutputs;
  AAX_CTypeID nativeTypeID;
  AAX_CTypeID audioSuiteTypeID;
};

// Mono then stereo; the three configurations with a second input bus become their sidechain.
const ExpectedVariant kExpectedVariants[] = {
  {1, 1, Code("IEF1"), Code("IEA1")},
  {2, 2, Code("IEF2"), Code("IEA2")},
};

// Checks a filled collection field by field; it is used after getEffectDescriptions and after
// registerPlugin, so both paths must produce the same content.
void ExpectHushkiteCollection(const AAX_Collection& collection)
{
  EXPECT_EQ(collection.manufacturerName, "Quil");
  EXPECT_EQ(collection.packageNames, std::vector<std::string>({"Hushkite", "Hushkite"}));
  EXPECT_EQ(collection.packageVersion, 0x00010303u);
  // ASSERT leaves the helper before effects[0] is read from an empty list.
  ASSERT_EQ(collection.effects.size(), 1u);
  EXPECT_EQ(collection.effects[0].effectID, "com.Quillmarsh.aax.Hushkite");

  const AAX_EffectDescription& description = collection.effects[0].description;
  EXPECT_EQ(description.names, std::vector<std::string>({"Hushkite", "Hushkite"}));
  EXPECT_EQ(description.category, 2) << "dynamics";
  EXPECT_EQ(description.manufacturerID, Code("Quil"));
  EXPECT_EQ(description.productID, Code("ague"));
  // The sizes must agree before the loop, or kExpectedVariants[i] would be read past its end.
  ASSERT_EQ(description.variants.size(), std::size(kExpectedVariants));
  for (size_t i = 0; i < description.variants.size(); ++i)
  {
    const AAX_Variant& variant = description.variants[i];
    const ExpectedVariant& expected = kExpectedVariants[i];
    EXPECT_EQ(variant.nInputs, expected.nInputs) << "variant " << i;
    EXPECT_EQ(variant.nOutputs, expected.nOutputs) << "variant " << i;
    // Every variant, mono and stereo alike, must carry a sidechain.
    EXPECT_TRUE(variant.hasSidechain) << "variant " << i;
    EXPECT_EQ(variant.nativeTypeID, expected.nativeTypeID) << "variant " << i;
    EXPECT_EQ(variant.audioSuiteTypeID, expected.audioSuiteTypeID) << "variant " << i;
  }
  EXPECT_EQ(description.midiNodeName, "Hushkite Midi");
  EXPECT_FALSE(description.hasMIDINode) << "the configuration declares no MIDI";
  // The description must hand out the very function pointer the module exports.
  EXPECT_EQ(description.createEffectParameters, AAXModule::Get().makeAAXEffectParameters);
  ASSERT_NE(description.createEffectGUI, nullptr);
  // The GUI is created once and owned here, so it is destroyed when the helper returns.
  std::unique_ptr<AAX_CEffectGUI> gui(description.createEffectGUI());
  EXPECT_NE(gui, nullptr);
}

} // namespace

TEST(AAXModule, DescribesTheEffect)
{
  AAX_Collection collection;
  ASSERT_EQ(AAXModule::Get().getEffectDescriptions(&collection), kAAXSuccess);
  ExpectHushkiteCollection(collection);

  // A null collection is refused with its own error code.
  EXPECT_EQ(AAXModule::Get().getEffectDescriptions(nullptr), kAAXErrorNullArgument);
  // Describing into a collection that already holds the effect is refused and changes nothing.
  EXPECT_EQ(AAXModule::Get().getEffectDescriptions(&collection), kAAXErrorInvalidArgument);
  // Calling the helper again shows that the refused call left the collection intact.
  ExpectHushkiteCollection(collection);
}

TEST(AAXModule, EntryPointsFollowStartupAndShutdown)
{
  const AAXModule& module = AAXModule::Get();
  module.shutdown(); // whatever an earlier test left, the module is now stopped

  AAX_Collection collection;
  AAX_Variant component;
  AAX_CreateEffectParametersProc factory = nullptr;
  // Until startup every entry point answers kAAXErrorModuleNotStarted, and the failed
  // getClassFactory leaves its output pointer at nullptr.
  EXPECT_EQ(module.registerPlugin(&collection), kAAXErrorModuleNotStarted);
  EXPECT_EQ(module.registerComponent(0, &component), kAAXErrorModuleNotStarted);
  EXPECT_EQ(module.getClassFactory(AAXInstance::kEffectID, &factory), kAAXErrorModuleNotStarted);
  EXPECT_EQ(factory, nullptr);
  // Shutting down a module that is already stopped is refused as well.
  EXPECT_EQ(module.shutdown(), kAAXErrorModuleNotStarted);

  ASSERT_EQ(module.startup(), kAAXSuccess);
  EXPECT_EQ(module.startup(), kAAXSuccess) << "starting again changes nothing";

  ASSERT_EQ(module.registerPlugin(&collection), kAAXSuccess);
  ExpectHushkiteCollection(collection);
  EXPECT_EQ(module.registerPlugin(nullptr), kAAXErrorNullArgument);

  // Component indexes run from 0 to count - 1 in the order of kExpectedVariants; index 1, for
  // example, must be the stereo variant with IEF2 and IEA2.
  for (uint32_t i = 0; i < std::size(kExpectedVariants); ++i)
  {
    ASSERT_EQ(module.registerComponent(i, &component), kAAXSuccess) << i;
    EXPECT_EQ(component.nInputs, kExpectedVariants[i].nInputs);
    EXPECT_EQ(component.nativeTypeID, kExpectedVariants[i].nativeTypeID);
    EXPECT_EQ(component.audioSuiteTypeID, kExpectedVariants[i].audioSuiteTypeID);
  }
  // One past the end and the largest index are both out of range.
  EXPECT_EQ(module.registerComponent(std::size(kExpectedVariants), &component), kAAXErrorInvalidArgument);
  EXPECT_EQ(module.registerComponent(UINT32_MAX, &component), kAAXErrorInvalidArgument);
  EXPECT_EQ(module.registerComponent(0, nullptr), kAAXErrorNullArgument);

  ASSERT_EQ(module.getClassFactory(AAXInstance::kEffectID, &factory), kAAXSuccess);
  EXPECT_EQ(factory, module.makeAAXEffectParameters);
  AAX_CreateEffectParametersProc other = nullptr;
  // Unknown and empty effect IDs both give kAAXErrorUnknownEffect without writing to other.
  EXPECT_EQ(module.getClassFactory("com.Quillmarsh.aax.Other", &other), kAAXErrorUnknownEffect);
  EXPECT_EQ(module.getClassFactory("", &other), kAAXErrorUnknownEffect);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(module.getClassFactory(nullptr, &other), kAAXErrorNullArgument);
  EXPECT_EQ(module.getClassFactory(AAXInstance::kEffectID, nullptr), kAAXErrorNullArgument);

  uint64_t version = 0;
  EXPECT_EQ(module.getSDKVersion(&version), kAAXSuccess);
  EXPECT_EQ(version, kAAXInterfaceVersion);
  EXPECT_EQ(module.getSDKVersion(nullptr), kAAXErrorNullArgument);

  // A started module shuts down with success, after which the entry points refuse again as before
  // startup.
  EXPECT_EQ(module.shutdown(), kAAXSuccess);
  EXPECT_EQ(module.registerPlugin(&collection), kAAXErrorModuleNotStarted);
}

// canUnloadNow follows the live AAXInstance objects, whether on the heap or the stack; the test
// assumes no earlier test left one alive.
TEST(AAXModule, CanUnloadOnlyWithoutLiveInstances)
{
  const AAXModule& module = AAXModule::Get();
  EXPECT_EQ(module.canUnloadNow(), kAAXSuccess);
  {
    auto first = std::make_unique<AAXInstance>();
    EXPECT_EQ(module.canUnloadNow(), kAAXErrorInstancesAlive);
    {
      AAXInstance second;
      EXPECT_EQ(module.canUnloadNow(), kAAXErrorInstancesAlive);
    }
    EXPECT_EQ(module.canUnloadNow(), kAAXErrorInstancesAlive) << "one instance is still alive";
    first.reset();
    // Only once the last instance is gone is unloading allowed.
    EXPECT_EQ(module.canUnloadNow(), kAAXSuccess);
  }
}
