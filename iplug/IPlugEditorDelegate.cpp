/*
 * Owns one default-constructed IParam per index and routes change notifications. OnParamReset
 * reports every index to both OnParamChange and OnParamChangeUI. OnUIOpen pushes each parameter's
 * normalised value through SendParameterValueFromDelegate, whose base version only calls
 * OnParamChangeUI with the delegate source. Subclasses override these virtuals to reach the
 * plug-in and the editor.
 */
#include "iplug/IPlugEditorDelegate.h"

namespace iplug {

IEditorDelegate::IEditorDelegate(int nParams)
{
  // A negative count reserves nothing, and the loop below adds no parameters.
  mParams.reserve(static_cast<size_t>(nParams > 0 ? nParams : 0));
  for (int i = 0; i < nParams; ++i)
    mParams.push_back(std::make_unique<IParam>());
}

IEditorDelegate::~IEditorDelegate() = default;

IParam* IEditorDelegate::GetParam(int paramIdx)
{
  return paramIdx >= 0 && paramIdx < NParams() ? mParams[static_cast<size_t>(paramIdx)].get() : nullptr;
}

const IParam* IEditorDelegate::GetParam(int paramIdx) const
{
  return paramIdx >= 0 && paramIdx < NParams() ? mParams[static_cast<size_t>(paramIdx)].get() : nullptr;
}

void IEditorDelegate::OnParamChange(int paramIdx, EParamSource /*source*/, int /*sampleOffset*/)
{
  OnParamChange(paramIdx);
}

void IEditorDelegate::OnParamChange(int /*paramIdx*/) {}

void IEditorDelegate::OnParamChangeUI(int /*paramIdx*/, EParamSource /*source*/) {}

void IEditorDelegate::OnParamReset(EParamSource source)
{
  for (int i = 0; i < NParams(); ++i)
  {
    OnParamChange(i, source, -1);
    OnParamChangeUI(i, source);
  }
}

void IEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double /*value*/, bool /*normalized*/)
{
  OnParamChangeUI(paramIdx, kDelegate);
}

void IEditorDelegate::OnUIOpen()
{
  for (int i = 0; i < NParams(); ++i)
    SendParameterValueFromDelegate(i, mParams[static_cast<size_t>(i)]->GetNormalized(), true);
}

} // namespace iplug
