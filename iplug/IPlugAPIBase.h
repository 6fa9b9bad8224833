#pragma once
// The plug-in side that every format wrapper shares: parameter changes from the host and from
// the editor, telling the host about changes, and the idle timer.

#include <atomic>
#include <memory>

#include "iplug/IPlugPluginBase.h"
#include "iplug/IPlugTimer.h"

namespace iplug {

class IPlugAPIBase : public IPluginBase
{
public:
  static constexpr uint32_t kIdleTimerIntervalMs = 20;

  explicit IPlugAPIBase(const Config& config);
  ~IPlugAPIBase() override;

  // User-interface thread, every tick of the idle timer, editor open or not. Must not block.
  virtual void OnIdle() {}
  // User-interface thread, with an editor made, before the render request draws it: shows in
  // the editor's controls what the processing reports (meters, channel layout), exactly as a
  // tick would, but changes no parameter, tells no one and consumes nothing that the next tick
  // needs. Must not block.
  virtual void ShowProcessingInEditor() {}

  // User-interface thread: sets a parameter from its normalised value, tells the host and
  // reports the change to OnParamChange (source: user interface, sample offset -1).
  void SetParameterValue(int paramIdx, double normalizedValue);
  // User-interface thread: an editor control moved. SetParameterValue, then OnParamChangeUI.
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  // Any thread: a value the host set is to reach the editor. Only marks the parameter; the
  // next timer tick passes it on, on the user-interface thread. Call it after OnParamChange has
  // taken the value, so that the tick finds the plug-in's side up to date. Lock-free, allocates
  // nothing.
  void SendParameterValueFromAPI(int paramIdx, double value, bool normalized);
  // Any thread but the audio thread (instance opening, preset recall, state restore): reports
  // every parameter to OnParamChange at once and hands the editor's share (the controls and
  // OnParamChangeUI) to the next timer tick, as for a value the host set, so that the editor's
  // objects are touched only on the user-interface thread.
  void OnParamReset(EParamSource source) override;

  // Tell the host about a change made on the plug-in's side. Format wrappers override these.
  virtual void InformHostOfParamChange(int /*paramIdx*/, double /*normalizedValue*/) {}
  virtual void BeginInformHostOfParamChange(int /*paramIdx*/) {}
  virtual void EndInformHostOfParamChange(int /*paramIdx*/) {}
  // User-interface thread: a gesture on an editor control begins or ends; the host is told.
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override { BeginInformHostOfParamChange(paramIdx); }
  void EndInformHostOfParamChangeFromUI(int paramIdx) override { EndInformHostOfParamChange(paramIdx); }

  // User-interface thread: the timer's handler. Passes on the values the host changed, then
  // calls OnIdle.
  void OnTimer(Timer& timer);
  // User-interface thread: passes every value the host changed since the last pass on to the
  // editor side (SendParameterValueFromDelegate), reading each value afresh.
  void PassOnHostChanges();
  Timer* GetTimer() { return mTimer.get(); }

protected:
  // Called by each format wrapper's constructor.
  void CreateTimer();

private:
  // One flag per parameter: raised (release) by whatever thread the host changes values on,
  // after the value and what OnParamChange derives from it are stored; taken (acquire) on the
  // user-interface thread, which then reads them.
  std::unique_ptr<std::atomic<bool>[]> mParamChangedFromAPI;
  std::unique_ptr<Timer> mTimer;
};

} // namespace iplug
