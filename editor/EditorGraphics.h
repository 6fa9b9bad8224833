#pragma once
// The editor's graphics factory: a new graphics object of the editor's design size and frame
// rate, at scale 1, that finds its images and font among the plug-in module's own resources.

#include "iplug/igraphics/IGEditorDelegate.h"
#include "iplug/igraphics/IGraphics.h"

// User-interface thread, each time the editor opens. The caller owns the result. A failing
// construction frees the object and lets the exception pass.
iplug::igraphics::IGraphics* MakeEditorGraphics(iplug::igraphics::IGEditorDelegate& plug);
