// The plug-in as a VST2 host sees it: the record, the parameters and their texts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/VST2TestHost.h"

using namespace iplug::vst2;
using testhost::VST2Instance;

// Checks the AEffect record a host reads before any dispatch: parameter, program and channel
// counts, the flags, and that each callback pointer is filled.
TEST(VST2Record, DescribesThePlugin)
{
  VST2Instance plug;
  const AEffect* e = plug.effect();
  EXPECT_EQ(e->magic, kEffectMagic);
  EXPECT_EQ(e->numParams, 14);
  EXPECT_EQ(e->numPrograms, 12);
  EXPECT_EQ(e->numInputs, 4);
  EXPECT_EQ(e->numOutputs, 2);
  EXPECT_EQ(e->uniqueID, 0x61677565); // 'ague'
  EXPECT_EQ(e->version, 1330);
  EXPECT_EQ(e->initialDelay, 0);
  EXPECT_TRUE(e->flags & effFlagsCanReplacing);
  EXPECT_TRUE(e->flags & effFlagsCanDoubleReplacing);
  // With effFlagsProgramChunks set, a VST2 host saves and restores the plug-in through effGetChunk
  // and effSetChunk rather than reading each parameter.
  EXPECT_TRUE(e->flags & effFlagsProgramChunks);
  EXPECT_TRUE(e->flags & effFlagsHasEditor);
  EXPECT_FALSE(e->flags & effFlagsIsSynth);
  EXPECT_NE(e->processReplacing, nullptr);
  EXPECT_NE(e->processDoubleReplacing, nullptr);
  EXPECT_NE(e->setParameter, nullptr);
  EXPECT_NE(e->getParameter, nullptr);
}

TEST(VST2Record, NamesTheEffectVendorAndProduct)
{
  VST2Instance plug;
  // The buffer starts uninitialised and is reused, so each check passes only if that dispatch
  // writes its own terminated string.
  char text[256];
  plug.Dispatch(effGetEffectName, 0, 0, text);
  EXPECT_STREQ(text, "Hushkite");
  plug.Dispatch(effGetVendorString, 0, 0, text);
  EXPECT_STREQ(text, "Quillmarsh");
  plug.Dispatch(effGetProductString, 0, 0, text);
  EXPECT_STREQ(text, "Hushkite");
  EXPECT_EQ(plug.Dispatch(effGetVendorVersion), 1330);
  // 2400 is the VST 2.4 interface version a host expects back.
  EXPECT_EQ(plug.Dispatch(effGetVstVersion), 2400);
  EXPECT_EQ(plug.Dispatch(effGetPlugCategory), kPlugCategEffect);
}

// The constructor flag selects which entry point builds the instance; both must yield the same
// record.
TEST(VST2Record, MainAndVSTPluginMainGiveEqualRecords)
{
  VST2Instance a(false);
  VST2Instance b(true);
  const AEffect* x = a.effect();
  const AEffect* y = b.effect();
  // Distinct records and objects show each call makes a new instance, while equal function
  // pointers show both entries reach the same code.
  EXPECT_NE(x, y);
  EXPECT_NE(x->object, y->object);
  EXPECT_EQ(x->dispatcher, y->dispatcher);
  EXPECT_EQ(x->processDoubleReplacing, y->processDoubleReplacing);
  EXPECT_EQ(x->numParams, y->numParams);
  EXPECT_EQ(x->numPrograms, y->numPrograms);
  EXPECT_EQ(x->numInputs, y->numInputs);
  EXPECT_EQ(x->numOutputs, y->numOutputs);
  EXPECT_EQ(x->flags, y->flags);
  EXPECT_EQ(x->uniqueID, y->uniqueID);
  EXPECT_EQ(x->version, y->version);
  for (int i = 0; i < 14; ++i)
    EXPECT_EQ(a.GetParameter(i), b.GetParameter(i)) << i;
}

// a is changed by hand and then by program 5, whose Freq of 3500 replaces the manual 8000; b must
// still show the default 4500 and program 0, so no state is shared.
TEST(VST2Record, TwoInstancesAreIndependent)
{
  VST2Instance a;
  VST2Instance b;
  a.SetParameter(0, 1.0f);
  a.SetProgram(5);
  EXPECT_EQ(a.ParamDisplay(0), "3500");
  EXPECT_EQ(b.ParamDisplay(0), "4500");
  EXPECT_EQ(b.Dispatch(effGetProgram), 0);
}

// One expected row per parameter index; the normalised default is compared within 1e-4.
struct ParamRow
{
  int index;
  const char* name;
  const char* label;
  const char* defaultDisplay;
  float defaultNormalized;
};

// Every parameter of a new instance: name, label and default as text and as normalised value.
const ParamRow kParams[] = {
  {0, "Freq", "Hz", "4500", 0.41666666f},
  {1, "HF Lift", "dB", "0.0", 0.0f},
  {2, "Thresh", "dB", "-25.0", 0.52002f},
  {3, "Ratio", ": 1", "20.0", 1.0f},
  {4, "Max Attn", "dB", "20.0", 1.0f},
  {5, "Mode", "", "Normal", 0.0f},
  {6, "Cue", "", "Normal", 0.0f},
  {7, "Delta", "", "Normal", 0.0f},
  {8, "Bypass", "", "Process", 0.0f},
  {9, "EXT SC", "", "INT SC", 0.0f},
  {10, "Slope", "", "24dB/oct", 1.0f},
  {11, "X-over", "", "LWR", 0.0f},
  {12, "Split Mode", "", "Split Band", 1.0f},
  {13, "xRelease", "mS", "Out", 0.0f},
};

TEST(VST2Parameters, NamesLabelsAndDefaults)
{
  VST2Instance plug;
  // SCOPED_TRACE tags any failure with the parameter name, and every parameter must also answer
  // effCanBeAutomated with 1.
  for (const ParamRow& row : kParams)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(plug.ParamName(row.index), row.name);
    EXPECT_EQ(plug.ParamLabel(row.index), row.label);
    EXPECT_EQ(plug.ParamDisplay(row.index), row.defaultDisplay);
    EXPECT_NEAR(plug.GetParameter(row.index), row.defaultNormalized, 1e-4f);
    EXPECT_EQ(plug.Dispatch(effCanBeAutomated, row.index), 1);
  }
}

// One set-then-read pair for a single parameter.
struct DisplayRow
{
  int index;
  float normalized;
  const char* display;
};

// Shapes and texts: linear and power-curve mappings, stepped enumerations, "Out" at 0 ms.
const DisplayRow kDisplays[] = {
  {0, 0.0f, "2000"},     {0, 1.0f, "8000"},      {0, 0.5f, "5000"},
  {2, 0.5f, "-25.9"},    // -40 + 40 * 0.5^1.5 = -25.86
  {2, 0.0f, "-40.0"},    {2, 1.0f, "0.0"},
  {3, 0.5f, "5.8"},      // 1 + 19 * 0.25 = 5.75
  {3, 0.0f, "1.0"},      {13, 0.0f, "Out"},      {13, 0.02f, "1"},
  {13, 1.0f, "50"},      {5, 0.5f, "Side only"}, {5, 1.0f, "Right Only"},
  {5, 0.3f, "Mid Only"}, // 0.3 * 4 = 1.2 steps to 1
  {11, 0.6f, "LinearPhase"}, {12, 0.4f, "Full Band"},
};

TEST(VST2Parameters, DisplayFollowsShapeAndStep)
{
  VST2Instance plug;
  // Rows run in order on one instance, so each row overwrites the value the previous row left for
  // the same index.
  for (const DisplayRow& row : kDisplays)
  {
    plug.SetParameter(row.index, row.normalized);
    EXPECT_EQ(plug.ParamDisplay(row.index), row.display) << "param " << row.index << " at " << row.normalized;
  }
}

TEST(VST2Parameters, TextEntrySetsPlainValues)
{
  VST2Instance plug;
  // Text is parsed as a plain value: enumeration texts match regardless of case ("full band"), and
  // a trailing unit such as " dB" is accepted.
  EXPECT_TRUE(plug.SetParameterText(0, "6000"));
  EXPECT_EQ(plug.ParamDisplay(0), "6000");
  EXPECT_TRUE(plug.SetParameterText(12, "full band"));
  EXPECT_EQ(plug.ParamDisplay(12), "Full Band");
  EXPECT_TRUE(plug.SetParameterText(2, "-30 dB"));
  EXPECT_EQ(plug.ParamDisplay(2), "-30.0");
  EXPECT_TRUE(plug.SetParameterText(0, "100000")); // clamped to the range
  EXPECT_EQ(plug.ParamDisplay(0), "8000");
  // Non-numeric text, "nan" and an index past the last parameter are refused, and the final check
  // shows the clamped 8000 survives them.
  EXPECT_FALSE(plug.SetParameterText(0, "loud"));
  EXPECT_FALSE(plug.SetParameterText(0, "nan"));
  EXPECT_FALSE(plug.SetParameterText(99, "1"));
  EXPECT_EQ(plug.ParamDisplay(0), "8000");
}
