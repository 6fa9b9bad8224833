#pragma once
// The plug-in's parameter indices and the editor's control tags.

enum EParamIndex
{
  kParamFreq = 0,
  kParamHFLift,
  kParamThresh,
  kParamRatio,
  kParamMaxAttn,
  kParamMode,
  kParamCue,
  kParamDelta,
  kParamBypass,
  kParamExtSC,
  kParamSlope,
  kParamXover,
  kParamSplitMode,
  kParamXRelease,
  kParamCount
};

// Values of "Mode": which channel, or which component, the gain works on.
enum EChannelMode
{
  kModeNormal = 0,
  kModeMid,
  kModeSide,
  kModeLeft,
  kModeRight,
  kNumChannelModes
};

// Tags of the editor's four indicators, through which the idle hand-off finds them.
enum EControlTag
{
  kCtrlTagThreshLED = 0,
  kCtrlTagMaxAttnLED,
  kCtrlTagMeter,
  kCtrlTagPeakMeter
};

constexpr int kNumFactoryPresets = 12;
constexpr int kEditorWidth = 550;
constexpr int kEditorHeight = 216;
constexpr int kEditorFPS = 60;
