// The idle hand-off from the audio thread's results to the editor.

#include "iplug/igraphics/IControl.h"
#include "iplug/igraphics/IGraphics.h"
#include "plugin/Hushkite.h"

void Hushkite::SendAllParametersToEditor()
{
  for (int i = 0; i < kParamCount; ++i)
    SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized(), true);
}

void Hushkite::ShowMeters(iplug::igraphics::IGraphics& graphics)
{
  const double values[] = {
    static_cast<double>(mReductionActive.Load()),    // kCtrlTagThreshLED
    static_cast<double>(mFloorReached.Load()),       // kCtrlTagMaxAttnLED
    static_cast<double>(mGainReduction.Load()),      // kCtrlTagMeter
    static_cast<double>(mGainReductionPeak.Load()),  // kCtrlTagPeakMeter
  };
  for (int tag = kCtrlTagThreshLED; tag <= kCtrlTagPeakMeter; ++tag)
  {
    if (iplug::igraphics::IControl* control = graphics.GetControlWithTag(tag))
      control->SetValueFromDelegate(values[tag], 0);
  }
}

void Hushkite::ShowProcessingInEditor()
{
  iplug::igraphics::IGraphics* graphics = GetUI();
  if (!graphics)
    return;
  ShowMeters(*graphics);
  graphics->DisableControl(kParamMode, !mStereo.Load());
}

void Hushkite::OnIdle()
{
#if !defined(HUSHKITE_AAX)
  // Once, about 20 ms after construction: every value to the editor side.
  if (mSendParamsOnIdle)
  {
    SendAllParametersToEditor();
    mSendParamsOnIdle = false;
  }
#endif

  iplug::igraphics::IGraphics* graphics = GetUI();
  if (!graphics)
    return;

  // The values of the latest block, only when a block has run since the last hand-off; while
  // no editor is open they wait, so a newly opened editor shows the latest block at once.
  if (mMetersFresh.Load())
  {
    ShowMeters(*graphics);
    mMetersFresh.Store(false);
  }

  // The channel mode means nothing for a mono layout: the selector is greyed out, and a mode
  // other than Normal is set back to Normal, as if the user had chosen it.
  const bool stereo = mStereo.Load();
  graphics->DisableControl(kParamMode, !stereo);
  if (stereo || GetParam(kParamMode)->Value() == 0.0)
    return;
  SetParameterValue(kParamMode, 0.0);
  OnParamChangeUI(kParamMode, iplug::kUI);
  SendAllParametersToEditor();
}
