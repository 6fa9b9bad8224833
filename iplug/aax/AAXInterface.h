#pragma once
// Our declarations of the AAX host interface: the calls through which an AAX host drives an
// effect's parameter object, the records it passes, and the result codes. Global namespace, as
// the host side sees them; the framework's wrapper (namespace iplug) implements them.
//
// Threads, as an AAX host uses them: initialisation, parameters, state and the user-interface
// wake-up come on the host's threads, one request at a time per instance; RenderAudio comes on
// the audio thread and may overlap parameter updates but never initialisation.

#include <cstdint>

using AAX_Result = int32_t;
// A four-character code as a big-endian 32-bit constant (see iplug::FourCC).
using AAX_CTypeID = uint32_t;

// Results: 0 is success, every failure is negative. A refused request changes nothing.
enum EAAXResult : AAX_Result
{
  kAAXSuccess = 0,
  kAAXErrorNullArgument = -20001,       // a pointer that must be given was null
  kAAXErrorInvalidParameterID = -20002, // a parameter index outside 0..count-1
  kAAXErrorInvalidArgument = -20003,    // a value out of its range, NaN, or a layout not described
  kAAXErrorNotInitialized = -20004,     // the instance has not been initialised
  kAAXErrorIncorrectChunkSize = -20005, // a state buffer of the wrong size
  kAAXErrorInvalidChunk = -20006,       // state bytes that are not this plug-in's state
  kAAXErrorUnknownEffect = -20007,      // no effect of that identifier in the module
  kAAXErrorModuleNotStarted = -20008,   // ACFStartup has not been called
  kAAXErrorInstancesAlive = -20009,     // the module still has live instances
  kAAXErrorBadDescription = -20010,     // the plug-in's values do not make a valid description
  kAAXErrorOutOfMemory = -20011         // the plug-in could not allocate what it needs
};

// Plug-in categories an effect description may carry.
enum EAAXPlugInCategory : int32_t
{
  kAAXCategoryNone = 0,
  kAAXCategoryEQ = 1,
  kAAXCategoryDynamics = 2
};

// The host's side of one instance, through which the plug-in tells the host of changes it
// made itself. Owned by the host; it outlives the instance's initialised period.
class AAX_IController
{
public:
  virtual ~AAX_IController() = default;
  // User-interface thread: the plug-in changed a parameter (an editor control moved).
  virtual void ParameterChanged(int32_t paramIdx, double normalizedValue) = 0;
  // Host thread at initialisation, or the audio thread before a longer block: the plug-in's
  // latency changed. The host must not block here.
  virtual void LatencyChanged(int32_t samples) = 0;
};

// What the host tells an instance when it initialises it.
struct AAX_InitContext
{
  double sampleRate = 0.0;
  int32_t nMainInputs = 0;  // channels of the main input bus (the variant's input)
  int32_t nMainOutputs = 0; // channels of the output bus
  AAX_IController* controller = nullptr;
};

// One render call. inputs has nMainInputs and outputs nMainOutputs channel pointers of the
// initialised layout; sidechain is the mono sidechain, or null when the host routes none.
struct AAX_RenderInfo
{
  float** inputs = nullptr;
  float** outputs = nullptr;
  float* sidechain = nullptr;
  int32_t nFrames = 0;
};

// The effect's parameter object as the host drives it. Texts are written into the caller's
// buffer of `capacity` bytes, cut to fit and always terminated.
class AAX_CEffectParameters
{
public:
  virtual ~AAX_CEffectParameters() = default;

  // Host thread, while not rendering: takes the sample rate, layout and controller.
  virtual AAX_Result Initialize(const AAX_InitContext* context) = 0;
  // Host thread, while not rendering: the instance is about to be destroyed or re-initialised.
  virtual AAX_Result Uninitialize() = 0;

  // Parameter thread. Indices count from 0.
  virtual AAX_Result GetNumberOfParameters(int32_t* count) const = 0;
  virtual AAX_Result GetParameterName(int32_t paramIdx, char* text, int32_t capacity) const = 0;
  virtual AAX_Result GetParameterNormalizedValue(int32_t paramIdx, double* value) const = 0;
  // Parameter thread, also while rendering: the host sets a value (0..1).
  virtual AAX_Result UpdateParameterNormalizedValue(int32_t paramIdx, double value) = 0;
  virtual AAX_Result GetParameterValueString(int32_t paramIdx, char* text, int32_t capacity) const = 0;

  // Host thread: the saved state. GetChunk writes GetChunkSize bytes into a buffer at least
  // that large; SetChunk takes exactly such a state back.
  virtual AAX_Result GetChunkSize(int32_t* size) const = 0;
  virtual AAX_Result GetChunk(void* data, int32_t capacity) const = 0;
  virtual AAX_Result SetChunk(const void* data, int32_t size) = 0;

  // Any thread: the latency the plug-in reports, in samples.
  virtual AAX_Result GetSignalLatency(int32_t* samples) const = 0;

  // Audio thread: one block. Must not allocate, lock or block.
  virtual AAX_Result RenderAudio(const AAX_RenderInfo* info) = 0;

  // User-interface thread, called often by the host: lets the plug-in do its idle work.
  virtual AAX_Result TimerWakeup() = 0;
};

// The effect's user-interface object as the host holds it.
class AAX_CEffectGUI
{
public:
  virtual ~AAX_CEffectGUI() = default;
};

// The creation callbacks an effect description names.
using AAX_CreateEffectParametersProc = AAX_CEffectParameters* (*)();
using AAX_CreateEffectGUIProc = AAX_CEffectGUI* (*)();
