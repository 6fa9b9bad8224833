#pragma once
// The editor-facing side of a plug-in: it owns the parameters and receives every parameter
// change, both for the processing side (OnParamChange) and for the editor (OnParamChangeUI).

#include <memory>
#include <vector>

#include "iplug/IPlugConstants.h"
#include "iplug/IPlugParameter.h"

namespace iplug {

class IEditorDelegate
{
public:
  explicit IEditorDelegate(int nParams);
  virtual ~IEditorDelegate();
  IEditorDelegate(const IEditorDelegate&) = delete;
  IEditorDelegate& operator=(const IEditorDelegate&) = delete;

  int NParams() const { return static_cast<int>(mParams.size()); }
  // The parameter of index `paramIdx`, or null outside 0..NParams()-1.
  IParam* GetParam(int paramIdx);
  const IParam* GetParam(int paramIdx) const;

  // Called on the thread that delivered the change (host, user interface or dispatcher),
  // after the new value is stored. Passes the index alone on to OnParamChange(int).
  virtual void OnParamChange(int paramIdx, EParamSource source, int sampleOffset = -1);
  // Override in the plug-in: update what derives from the parameter. Must not block.
  virtual void OnParamChange(int paramIdx);
  // Override in the plug-in: the editor side's reaction to a change. Called on the thread of
  // the framework call that reaches it, which for a plug-in (IPlugAPIBase) is always the
  // user-interface thread; must not block.
  virtual void OnParamChangeUI(int paramIdx, EParamSource source = kUI);

  // Reports every parameter in ascending index order: OnParamChange, then OnParamChangeUI.
  // Called after the instance is opened and after every preset recall or state restore. A
  // plug-in (IPlugAPIBase) hands the OnParamChangeUI share to its idle timer instead.
  virtual void OnParamReset(EParamSource source);

  // User-interface thread: passes a value on to the editor's controls (the graphics side
  // overrides this), then calls OnParamChangeUI with the delegate source.
  virtual void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized);

  // User-interface thread: the editor has opened; every parameter's value is sent to it.
  virtual void OnUIOpen();
  // User-interface thread: the editor is about to close.
  virtual void OnUIClose() {}

protected:
  std::vector<std::unique_ptr<IParam>> mParams;
};

} // namespace iplug
