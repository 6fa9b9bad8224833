#pragma once
// Our declarations of the VST 2.4 binary interface: the plug-in record, the calls between
// host and plug-in, and the request codes and constants that a Linux host uses. Written from
// the documented binary layout; only the layout and the numbers matter to a host.

#include <cstddef>
#include <cstdint>

namespace iplug {
namespace vst2 {

struct AEffect;

using HostCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
using DispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
using ProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
using ProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, int32_t sampleFrames);
using SetParameterProc = void (*)(AEffect* effect, int32_t index, float parameter);
using GetParameterProc = float (*)(AEffect* effect, int32_t index);

constexpr int32_t kEffectMagic = 0x56737450; // 'VstP'

// The plug-in record that the entry point returns. Field order and widths are the binary
// interface; on 64-bit Linux pointers and intptr_t are 8 bytes.
struct AEffect
{
  int32_t magic;
  DispatcherProc dispatcher;
  ProcessProc process;            // old accumulating call
  SetParameterProc setParameter;
  GetParameterProc getParameter;
  int32_t numPrograms;
  int32_t numParams;
  int32_t numInputs;
  int32_t numOutputs;
  int32_t flags;
  intptr_t resvd1;
  intptr_t resvd2;
  int32_t initialDelay;           // latency in samples
  int32_t realQualities;
  int32_t offQualities;
  float ioRatio;
  void* object;                   // the plug-in object behind the record
  void* user;                     // free for the host
  int32_t uniqueID;
  int32_t version;
  ProcessProc processReplacing;
  ProcessDoubleProc processDoubleReplacing;
  char future[56];
};

// AEffect::flags
enum EEffectFlags : int32_t
{
  effFlagsHasEditor = 1 << 0,
  effFlagsCanReplacing = 1 << 4,
  effFlagsProgramChunks = 1 << 5,
  effFlagsIsSynth = 1 << 8,
  effFlagsNoSoundInStop = 1 << 9,
  effFlagsCanDoubleReplacing = 1 << 12
};

// Requests from the host to the plug-in (dispatcher opcodes).
enum EEffectOpcode : int32_t
{
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  effMainsChanged = 12,
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditIdle = 19,
  effIdentify = 22,
  effGetChunk = 23,
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effString2Parameter = 27,
  effGetProgramNameIndexed = 29,
  effConnectInput = 31,
  effConnectOutput = 32,
  effGetInputProperties = 33,
  effGetOutputProperties = 34,
  effGetPlugCategory = 35,
  effSetSpeakerArrangement = 42,
  effSetBypass = 44,
  effGetEffectName = 45,
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  effVendorSpecific = 50,
  effCanDo = 51,
  effGetTailSize = 52,
  effIdle = 53,
  effGetParameterProperties = 56,
  effGetVstVersion = 58,
  effGetSpeakerArrangement = 69,
  effStartProcess = 71,
  effStopProcess = 72,
  effSetProcessPrecision = 77,
  effGetNumMidiInputChannels = 78,
  effGetNumMidiOutputChannels = 79
};

// Requests from the plug-in to the host (host callback opcodes).
enum EHostOpcode : int32_t
{
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterIdle = 3,
  audioMasterIOChanged = 13,
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetProductString = 33,
  audioMasterCanDo = 37,
  audioMasterUpdateDisplay = 42, // the host reads the parameters and program names again
  audioMasterBeginEdit = 43,
  audioMasterEndEdit = 44
};

enum EPlugCategory : int32_t
{
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1
};

enum EProcessPrecision : int32_t
{
  kVstProcessPrecision32 = 0,
  kVstProcessPrecision64 = 1
};

// Sizes of the text buffers the plug-in writes into. Real hosts hand over larger buffers than
// the oldest limits (8 characters for parameter texts); every write stays within these.
constexpr int kVstMaxProgNameLen = 24;
constexpr int kVstMaxParamStrLen = 32;
constexpr int kVstMaxEffectNameLen = 32;
constexpr int kVstMaxVendorStrLen = 64;
constexpr int kVstMaxProductStrLen = 64;

constexpr int32_t kVstVersion = 2400;

// A channel layout the host proposes with effSetSpeakerArrangement. Only the channel count is
// read; the speakers that follow it are of no interest to the plug-in.
struct VstSpeakerArrangement
{
  int32_t type;
  int32_t numChannels;
};

// effGetInputProperties / effGetOutputProperties
struct VstPinProperties
{
  char label[64];
  int32_t flags;
  int32_t arrangementType;
  char shortLabel[8];
  char future[48];
};

enum EPinFlags : int32_t
{
  kVstPinIsActive = 1 << 0,
  kVstPinIsStereo = 1 << 1,
  kVstPinUseSpeaker = 1 << 2
};

// effGetParameterProperties: what a host may learn of a parameter beyond its name and value.
// The host owns the record and the plug-in fills it in. Steps and ranges in it do not change
// the values exchanged through setParameter and getParameter, which stay normalised (0 to 1).
struct VstParameterProperties
{
  float stepFloat;
  float smallStepFloat;
  float largeStepFloat;
  char label[64];             // the parameter's name, at full length
  int32_t flags;              // EParameterFlags: which of the fields below mean something
  int32_t minInteger;
  int32_t maxInteger;
  int32_t stepInteger;
  int32_t largeStepInteger;
  char shortLabel[8];         // the name for small displays, terminated
  int16_t displayIndex;
  int16_t category;           // 0: in no category, else the category's index + 1
  int16_t numParametersInCategory;
  int16_t reserved;
  char categoryLabel[24];
  char future[16];
};

// The record is the host's memory: its size and offsets are the binary interface.
static_assert(sizeof(VstParameterProperties) == 152, "VstParameterProperties is 152 bytes");
static_assert(offsetof(VstParameterProperties, label) == 12, "label at byte 12");
static_assert(offsetof(VstParameterProperties, flags) == 76, "flags at byte 76");
static_assert(offsetof(VstParameterProperties, minInteger) == 80, "minInteger at byte 80");
static_assert(offsetof(VstParameterProperties, largeStepInteger) == 92, "largeStepInteger at byte 92");
static_assert(offsetof(VstParameterProperties, shortLabel) == 96, "shortLabel at byte 96");
static_assert(offsetof(VstParameterProperties, displayIndex) == 104, "displayIndex at byte 104");
static_assert(offsetof(VstParameterProperties, reserved) == 110, "reserved at byte 110");
static_assert(offsetof(VstParameterProperties, categoryLabel) == 112, "categoryLabel at byte 112");
static_assert(offsetof(VstParameterProperties, future) == 136, "future at byte 136");

// VstParameterProperties::flags
enum EParameterFlags : int32_t
{
  kVstParameterIsSwitch = 1 << 0,                 // two states, off and on
  kVstParameterUsesIntegerMinMax = 1 << 1,        // minInteger and maxInteger are set
  kVstParameterUsesFloatStep = 1 << 2,            // the three float steps are set
  kVstParameterUsesIntStep = 1 << 3,              // stepInteger and largeStepInteger are set
  kVstParameterSupportsDisplayIndex = 1 << 4,     // displayIndex is set
  kVstParameterSupportsDisplayCategory = 1 << 5,  // category and its fields are set
  kVstParameterCanRamp = 1 << 6                   // the parameter may be ramped
};

// The framework's own request through effVendorSpecific: render the editor to a PNG file.
// index: this code; ptr: the file path, zero-terminated; opt: the screen scale in pixels per
// point (0 means 1). The editor is drawn with the current parameter values and, after one tick
// of the idle timer, the latest block's meters: an open editor as it is, otherwise one made and
// laid out without a window for this request. Returns 1 when the
// file was written, else 0. Call it on the thread that opens the editor.
constexpr int32_t kVendorSpecificRenderEditorPNG = 0x52504E47; // 'RPNG'

// The size the host reads from effEditGetRect.
struct ERect
{
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

} // namespace vst2
} // namespace iplug
