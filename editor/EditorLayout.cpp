// The editor of Hushkite: installing the graphics factory and the layout, the layout itself,
// and the editor side's reaction to parameter changes (the Slope switch follows X-over).
// Compiled with the plug-in class for each plug-in format.

#include "editor/EditorGraphics.h"
#include "editor/IKnobControl.h"
#include "editor/IKnobControlS.h"
#include "editor/KnobDrawing.h"
#include "iplug/igraphics/IBitmapControls.h"
#include "iplug/igraphics/IVRadioButtonControl.h"
#include "plugin/Hushkite.h"

using namespace iplug::igraphics;

void Hushkite::InstallEditor()
{
  mMakeGraphicsFunc = [this]() { return MakeEditorGraphics(*this); };
  mLayoutFunc = [this](IGraphics* graphics) { LayoutEditor(graphics); };
}

void Hushkite::LayoutEditor(IGraphics* g)
{
  // The panel: background picture, the font of every text, and the corner handle that scales
  // the window.
  g->AttachBackground("Background.png");
  g->LoadFont("Poppins-Medium", "Poppins-Medium.ttf");
  g->AttachCornerResizer(EUIResizerMode::Scale, false, COLOR_GRAY, COLOR_GRAY, COLOR_GRAY, 17.0f);

  // The indicators, which the idle timer finds by their tags: the two meters at the same place
  // (the held peak drawn over the reduction) and the threshold and max-attenuation lights.
  const IBitmap meter = g->LoadBitmap("Meter.png", 30, true);
  g->AttachControl(new IBitmapControl(468.0f, 24.0f, meter, kNoParameter, IBlend()), kCtrlTagMeter, "");
  const IBitmap peakMeter = g->LoadBitmap("PeakMeter.png", 30, true);
  g->AttachControl(new IBitmapControl(468.0f, 24.0f, peakMeter, kNoParameter, IBlend()), kCtrlTagPeakMeter, "");
  const IBitmap led = g->LoadBitmap("RedLED.png", 2, false);
  g->AttachControl(new IBitmapControl(308.0f, 21.0f, led, kNoParameter, IBlend()), kCtrlTagThreshLED, "");
  g->AttachControl(new IBitmapControl(440.0f, 21.0f, led, kNoParameter, IBlend()), kCtrlTagMaxAttnLED, "");

  // The value text that every knob shows below its picture.
  const IText knobText(17.0f, COLOR_RED, "Poppins-Medium", EAlign::Center, EVAlign::Bottom, 0.0f,
                       DEFAULT_TEXTENTRY_BGCOLOR, DEFAULT_TEXTENTRY_FGCOLOR);

  // The knobs: four plain ones, the threshold's reversed one and the small release knob.
  const IBitmap knob = g->LoadBitmap("Knob.png", 61, false);
  const struct
  {
    float x, y;
    int paramIdx;
  } knobRows[] = {{15.0f, 26.0f, kParamFreq}, {194.0f, 26.0f, kParamHFLift}, {326.0f, 26.0f, kParamRatio},
                  {392.0f, 26.0f, kParamMaxAttn}};
  for (const auto& row : knobRows)
    g->AttachControl(new IKnobControl(knobdrawing::FrameRect(row.x, row.y, knob), knob, row.paramIdx, knobText), kNoTag, "");
  const IBitmap knobRev = g->LoadBitmap("KnobRev.png", 61, false);
  g->AttachControl(new IKnobControl(knobdrawing::FrameRect(260.0f, 26.0f, knobRev), knobRev, kParamThresh, knobText),
                   kNoTag, "");
  const IBitmap speedKnob = g->LoadBitmap("SpeedKnob.png", 100, false);
  g->AttachControl(
    new IKnobControlS(knobdrawing::FrameRect(146.0f, 18.0f, speedKnob), speedKnob, kParamXRelease, knobText), kNoTag, "");

  // The channel-mode selector: a row of five labelled squares.
  IVStyle style = DEFAULT_STYLE;
  style.showLabel = false;
  style.colorSpec = IVColorSpec(COLOR_TRANSPARENT, COLOR_GRAY, COLOR_WHITE, COLOR_GRAY, DEFAULT_HLCOLOR,
                                COLOR_TRANSPARENT, COLOR_GRAY, DEFAULT_X2COLOR, DEFAULT_X3COLOR);
  style.labelText = IText(30.0f, DEFAULT_TEXT_FGCOLOR, "Poppins-Medium", EAlign::Near, EVAlign::Middle, 0.0f);
  g->AttachControl(new IVRadioButtonControl(IRECT(90.0f, 124.0f, 450.0f, 139.0f), kParamMode,
                                            {"Norm", "Mid", "Side", "Left", "Right"}, "", style, EVShape::Rectangle,
                                            EDirection::Horizontal, 22.0f),
                   kNoTag, "");

  // The switches, each placed by its top-left point.
  const IBitmap cue = g->LoadBitmap("Cue.png", 2, false);
  g->AttachControl(new IBSwitchControl(123.0f, 72.0f, cue, kParamCue), kNoTag, "");
  g->AttachControl(new IBSwitchControl(87.0f, 72.0f, cue, kParamExtSC), kNoTag, "");
  g->AttachControl(new IBSwitchControl(123.0f, 23.0f, cue, kParamXover), kNoTag, "");
  g->AttachControl(new IBSwitchControl(159.0f, 72.0f, cue, kParamSplitMode), kNoTag, "");
  const IBitmap button = g->LoadBitmap("Btn.png", 2, false);
  g->AttachControl(new IBSwitchControl(315.0f, 162.0f, button, kParamDelta), kNoTag, "");
  g->AttachControl(new IBSwitchControl(392.0f, 162.0f, button, kParamBypass), kNoTag, "");
  const IBitmap slope = g->LoadBitmap("Slope.png", 2, false);
  g->AttachControl(new IBSwitchControl(87.0f, 23.0f, slope, kParamSlope), kNoTag, "");

  // How far the window may be scaled (0.67 in single precision), mouse-over tracking for the
  // controls, and the flag that the layout has run.
  g->SetScaleConstraints(0.67f, 1.5f);
  g->EnableMouseOver(true);
  mEditorLaidOut = true;
}

void Hushkite::OnParamChangeUI(int paramIdx, iplug::EParamSource /*source*/)
{
  IGraphics* graphics = GetUI();
  if (!graphics || paramIdx != kParamXover || !mEditorLaidOut)
    return;
  graphics->DisableControl(kParamSlope, mLinearPhase.Load());
}
