#pragma once
// Enumerations shared by every part of the framework stand-in.

namespace iplug {

// Who caused a parameter change; passed to IEditorDelegate::OnParamChange and OnParamChangeUI.
enum EParamSource
{
  kReset = 0,        // the framework's pass over all parameters when the host opens the instance
  kHost = 1,         // the host set a value (automation)
  kPresetRecall = 2, // a preset or a saved state was restored
  kUI = 3,           // an editor control moved, or the plug-in changed a value from the user-interface side
  kDelegate = 4,     // the framework passed a value on to the editor side
  kNumParamSources
};

// Direction of a channel: the input side or the output side of the processor.
enum ERoute
{
  kInput = 0,
  kOutput = 1
};

// Unit code of a parameter as hosts read it. Only the framework's custom unit is used.
enum EParamUnit
{
  kUnitCustom = 21
};

// The plug-in type field of the configuration record.
enum EPlugType
{
  kPlugTypeEffect = 0,
  kPlugTypeInstrument = 1,
  kPlugTypeMIDIEffect = 2
};

} // namespace iplug
