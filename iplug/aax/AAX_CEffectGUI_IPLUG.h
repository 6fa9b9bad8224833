#pragma once
// The framework's AAX user-interface object, named as the user-interface creation callback of
// every effect description. It holds no editor yet: the editor is attached to it once the
// graphics toolkit exists.

#include "iplug/aax/AAXInterface.h"

namespace iplug {

class AAX_CEffectGUI_IPLUG : public AAX_CEffectGUI
{
public:
  // User-interface thread: the host creates the user-interface object of a new instance.
  static AAX_CEffectGUI* Create();
};

} // namespace iplug
