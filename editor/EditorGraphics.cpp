#include "editor/EditorGraphics.h"

#include <memory>

#include "plugin/HushkiteConstants.h"
#include "resources/EmbeddedResources.h"

iplug::igraphics::IGraphics* MakeEditorGraphics(iplug::igraphics::IGEditorDelegate& plug)
{
  std::unique_ptr<iplug::igraphics::IGraphics> graphics(
    iplug::igraphics::MakeGraphics(plug, kEditorWidth, kEditorHeight, kEditorFPS, 1.0f));
  // As a Windows module hands its handle to the toolkit, this module hands its resource table.
  graphics->SetModuleResources(&HushkiteResources());
  return graphics.release();
}
