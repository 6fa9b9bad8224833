/*
 * Carries parameter changes between the host, the plug-in and its editor. A change from the host
 * only raises a per-parameter atomic flag. The idle timer's tick lowers that flag on the
 * user-interface thread and passes the current value to the editor side, so a value set several
 * times between ticks is passed on once. Changes from the editor go through SetParameterValue
 * straight away.
 */
#include "iplug/IPlugAPIBase.h"

namespace iplug {

IPlugAPIBase::IPlugAPIBase(const Config& config)
  : IPluginBase(config), mParamChangedFromAPI(new std::atomic<bool>[static_cast<size_t>(NParams())])
{
  for (int i = 0; i < NParams(); ++i)
    mParamChangedFromAPI[static_cast<size_t>(i)].store(false, std::memory_order_relaxed);
}

IPlugAPIBase::~IPlugAPIBase()
{
  if (mTimer)
    mTimer->Stop();
}

void IPlugAPIBase::CreateTimer()
{
  mTimer = Timer::Create([this](Timer& timer) { OnTimer(timer); }, kIdleTimerIntervalMs);
}

void IPlugAPIBase::SetParameterValue(int paramIdx, double normalizedValue)
{
  IParam* param = GetParam(paramIdx);
  if (!param)
    return;
  param->SetNormalized(normalizedValue);
  // The host is told the value as the parameter stored it after SetNormalized, not the value
  // passed in.
  InformHostOfParamChange(paramIdx, param->GetNormalized());
  OnParamChange(paramIdx, kUI, -1);
}

void IPlugAPIBase::SendParameterValueFromUI(int paramIdx, double normalizedValue)
{
  if (!GetParam(paramIdx))
    return;
  SetParameterValue(paramIdx, normalizedValue);
  OnParamChangeUI(paramIdx, kUI);
}

void IPlugAPIBase::SendParameterValueFromAPI(int paramIdx, double /*value*/, bool /*normalized*/)
{
  // The value itself is already stored in the parameter; the tick reads it afresh.
  if (paramIdx >= 0 && paramIdx < NParams())
    mParamChangedFromAPI[static_cast<size_t>(paramIdx)].store(true, std::memory_order_release);
}

void IPlugAPIBase::OnParamReset(EParamSource source)
{
  for (int i = 0; i < NParams(); ++i)
    OnParamChange(i, source, -1);
  // Every parameter reaches OnParamChange first and is flagged after, so the tick reads values
  // that OnParamChange has already taken.
  for (int i = 0; i < NParams(); ++i)
    SendParameterValueFromAPI(i, GetParam(i)->GetNormalized(), true);
}

void IPlugAPIBase::PassOnHostChanges()
{
  for (int i = 0; i < NParams(); ++i)
  {
    // exchange lowers the flag and reports whether it was raised in one step. A raise that lands
    // after this read therefore waits for the next tick instead of being lost.
    if (mParamChangedFromAPI[static_cast<size_t>(i)].exchange(false, std::memory_order_acquire))
      SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized(), true);
  }
}

void IPlugAPIBase::OnTimer(Timer& /*timer*/)
{
  PassOnHostChanges();
  OnIdle();
}

} // namespace iplug
