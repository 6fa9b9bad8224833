#pragma once
// The images and the font that the plug-in module carries inside itself, as the toolkit's
// resource table: "BACKGROUND@2X.PNG", ..., "SLOPE@2X.PNG" of type "PNG", "POPPINS-MEDIUM.TTF"
// of type "TTF", and the font's licence "OFL.TXT" of type "TXT".

#include "iplug/igraphics/IGraphicsResources.h"

const iplug::igraphics::IResourceTable& HushkiteResources();
