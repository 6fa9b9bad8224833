// How the framework turns a configuration record and a plug-in's AAX-only values into an effect
// description: variants, sidechain, names, MIDI node, refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iplug/aax/AAXDescription.h"
#include "iplug/aax/AAX_CEffectGUI_IPLUG.h"
#include "iplug/aax/IPlugAAX.h"

using namespace iplug;

namespace {

// Builds a complete description that each test then adjusts or spoils. It carries three native and
// three AudioSuite type identifiers, so up to three variants can each take one. The two names are
// separated by a newline. The version 0x00020105 is expected back unchanged as the package
// version.
AAXEffectInfo ProbeInfo(const char* channelIOStr)
{
  AAXEffectInfo info;
  info.config = Config{};
  info.config.channelIOStr = channelIOStr;
  info.config.mfrID = FourCC("Mkr1");
  info.config.uniqueID = FourCC("Prd1");
  info.config.vendorVersion = 0x00020105;
  info.names = "Long Name\nShort";
  info.mfrName = "Mkr";
  info.effectID = "com.maker.aax.Probe";
  info.category = kAAXCategoryEQ;
  info.nativeTypeIDs = {1, 2, 3};
  info.audioSuiteTypeIDs = {11, 12, 13};
  info.midiNodeName = "Probe Midi";
  return info;
}

// One variant's input count, output count and sidechain flag. Comparing them as a whole lets a
// whole list of variants be checked with one EXPECT_EQ.
struct Layout
{
  int32_t nInputs, nOutputs;
  bool sidechain;
  bool operator==(const Layout& other) const
  {
    return nInputs == other.nInputs && nOutputs == other.nOutputs && sidechain == other.sidechain;
  }
};

// Lets gtest print a mismatch readably, for example "2-2 with sidechain".
std::ostream& operator<<(std::ostream& out, const Layout& layout)
{
  return out << layout.nInputs << "-" << layout.nOutputs << (layout.sidechain ? " with sidechain" : "");
}

} // namespace

// Each case lists the variants expected from a channel string. Only configurations whose input is
// a single bus become variants, and they keep their order. The cases expect every variant to carry
// the sidechain flag when any configuration has a second input bus, whatever its channel count.
// For example, "1.1-1 2-2" gives only 2-2, and that 2-2 has a sidechain.
TEST(AAXDescription, VariantsAreTheConfigurationsWithOneInputBus)
{
  struct Case
  {
    const char* channelIOStr;
    std::vector<Layout> variants;
  };
  const Case cases[] = {
    {"1-1 1.1-1 2-2 2.1-2 2.2-2", {{1, 1, true}, {2, 2, true}}},
    {"2-2 1-1", {{2, 2, false}, {1, 1, false}}},
    {"1.1-1 2-2", {{2, 2, true}}},
    {"2-2 2.2-2 1-2", {{2, 2, true}, {1, 2, true}}},
  };
  for (const Case& c : cases)
  {
    AAX_Collection collection;
    // Streaming the channel string names the failing case.
    ASSERT_EQ(DescribeAAXEffect(ProbeInfo(c.channelIOStr), collection), kAAXSuccess) << c.channelIOStr;
    ASSERT_EQ(collection.effects.size(), 1u);
    const AAX_EffectDescription& description = collection.effects[0].description;
    std::vector<Layout> layouts;
    for (size_t i = 0; i < description.variants.size(); ++i)
    {
      const AAX_Variant& variant = description.variants[i];
      layouts.push_back({variant.nInputs, variant.nOutputs, variant.hasSidechain});
      // ProbeInfo("") is built only to read its identifier lists. The i-th variant must take the
      // i-th native and AudioSuite identifier.
      EXPECT_EQ(variant.nativeTypeID, ProbeInfo("").nativeTypeIDs[i]) << "type identifiers go in variant order";
      EXPECT_EQ(variant.audioSuiteTypeID, ProbeInfo("").audioSuiteTypeIDs[i]);
    }
    EXPECT_EQ(layouts, c.variants) << c.channelIOStr;
  }
}

// Checks that the collection-level and effect-level fields are copied from the info. FourCC values
// are compared after conversion to AAX_CTypeID. Both factory pointers are expected to be the
// framework's own creation functions. FindEffect returns null both for an unknown identifier and
// for a null one.
TEST(AAXDescription, CarriesTheConfigurationAndTheAAXValues)
{
  AAX_Collection collection;
  ASSERT_EQ(DescribeAAXEffect(ProbeInfo("1-1"), collection), kAAXSuccess);
  EXPECT_EQ(collection.manufacturerName, "Mkr");
  EXPECT_EQ(collection.packageNames, std::vector<std::string>({"Long Name", "Short"}));
  EXPECT_EQ(collection.packageVersion, 0x00020105u);
  ASSERT_NE(collection.FindEffect("com.maker.aax.Probe"), nullptr);
  const AAX_EffectDescription& description = collection.FindEffect("com.maker.aax.Probe")->description;
  EXPECT_EQ(description.names, std::vector<std::string>({"Long Name", "Short"}));
  EXPECT_EQ(description.category, kAAXCategoryEQ);
  EXPECT_EQ(description.manufacturerID, static_cast<AAX_CTypeID>(FourCC("Mkr1")));
  EXPECT_EQ(description.productID, static_cast<AAX_CTypeID>(FourCC("Prd1")));
  EXPECT_EQ(description.createEffectParameters, &MakeAAXEffectParameters);
  EXPECT_EQ(description.createEffectGUI, &AAX_CEffectGUI_IPLUG::Create);
  EXPECT_EQ(collection.FindEffect("com.maker.aax.Other"), nullptr);
  EXPECT_EQ(collection.FindEffect(nullptr), nullptr);
}

// Names are split at newlines, and empty pieces are dropped: "Long\n\nShort\n" gives two names.
// The same list goes to the effect and to the package. A MIDI node is expected when either MIDI in
// or MIDI out is set, and its name is copied in every case.
TEST(AAXDescription, NamesAndMIDINode)
{
  struct Case
  {
    const char* names;
    bool midiIn, midiOut;
    std::vector<std::string> expectedNames;
    bool midiNode;
  };
  const Case cases[] = {
    {"Single", false, false, {"Single"}, false},
    {"Long\nMid\nS", true, false, {"Long", "Mid", "S"}, true},
    {"Long\n\nShort\n", false, true, {"Long", "Short"}, true},
  };
  for (const Case& c : cases)
  {
    AAXEffectInfo info = ProbeInfo("2-2");
    info.names = c.names;
    info.config.plugDoesMidiIn = c.midiIn;
    info.config.plugDoesMidiOut = c.midiOut;
    AAX_Collection collection;
    ASSERT_EQ(DescribeAAXEffect(info, collection), kAAXSuccess) << c.names;
    const AAX_EffectDescription& description = collection.effects[0].description;
    EXPECT_EQ(description.names, c.expectedNames);
    EXPECT_EQ(collection.packageNames, c.expectedNames);
    EXPECT_EQ(description.hasMIDINode, c.midiNode) << c.names;
    EXPECT_EQ(description.midiNodeName, "Probe Midi");
  }
}

// Each case spoils one field of a second, otherwise valid description. The collection must still
// hold only the first effect and the first manufacturer name, so a refusal leaves nothing
// half-added. A duplicate identifier is reported as an invalid argument, while the other faults
// are reported as a bad description.
TEST(AAXDescription, RefusesIncompleteValuesAndLeavesTheCollectionAlone)
{
  struct Case
  {
    const char* what;
    void (*spoil)(AAXEffectInfo&);
    AAX_Result expected;
  };
  const Case cases[] = {
    {"no variant", [](AAXEffectInfo& i) { i.config.channelIOStr = "1.1-1 2.2-2"; }, kAAXErrorBadDescription},
    {"no channel string", [](AAXEffectInfo& i) { i.config.channelIOStr = nullptr; }, kAAXErrorBadDescription},
    {"a native type id short", [](AAXEffectInfo& i) { i.nativeTypeIDs.resize(1); }, kAAXErrorBadDescription},
    {"an AudioSuite type id short", [](AAXEffectInfo& i) { i.audioSuiteTypeIDs.resize(1); }, kAAXErrorBadDescription},
    {"no names", [](AAXEffectInfo& i) { i.names = nullptr; }, kAAXErrorBadDescription},
    {"only newlines", [](AAXEffectInfo& i) { i.names = "\n\n"; }, kAAXErrorBadDescription},
    {"no manufacturer", [](AAXEffectInfo& i) { i.mfrName = ""; }, kAAXErrorBadDescription},
    {"no effect identifier", [](AAXEffectInfo& i) { i.effectID = nullptr; }, kAAXErrorBadDescription},
    {"empty effect identifier", [](AAXEffectInfo& i) { i.effectID = ""; }, kAAXErrorBadDescription},
    {"no MIDI node name", [](AAXEffectInfo& i) { i.midiNodeName = nullptr; }, kAAXErrorBadDescription},
    {"an identifier already described", [](AAXEffectInfo& i) { i.effectID = "com.maker.aax.First"; },
     kAAXErrorInvalidArgument},
  };
  for (const Case& c : cases)
  {
    AAX_Collection collection;
    // Described first in every case, so there is an identifier to collide with and a manufacturer
    // name that must survive.
    AAXEffectInfo first = ProbeInfo("2-2");
    first.effectID = "com.maker.aax.First";
    first.mfrName = "First maker";
    ASSERT_EQ(DescribeAAXEffect(first, collection), kAAXSuccess);

    AAXEffectInfo info = ProbeInfo("1-1 2-2");
    c.spoil(info);
    EXPECT_EQ(DescribeAAXEffect(info, collection), c.expected) << c.what;
    ASSERT_EQ(collection.effects.size(), 1u) << c.what;
    EXPECT_EQ(collection.effects[0].effectID, "com.maker.aax.First") << c.what;
    EXPECT_EQ(collection.manufacturerName, "First maker") << c.what;
  }
}
