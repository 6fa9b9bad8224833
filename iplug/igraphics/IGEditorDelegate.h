#pragma once
// The editor delegate of the graphics toolkit. It sits between the framework's editor
// delegate and the plug-in base so that a plug-in with a drawn editor can attach its
// graphics here; until the toolkit exists it adds nothing.

#include "iplug/IPlugEditorDelegate.h"

namespace iplug {
namespace igraphics {

class IGEditorDelegate : public IEditorDelegate
{
public:
  using IEditorDelegate::IEditorDelegate;
};

} // namespace igraphics
} // namespace iplug
