#include "iplug/aax/AAX_CEffectGUI_IPLUG.h"

#include <new>

namespace iplug {

AAX_CEffectGUI* AAX_CEffectGUI_IPLUG::Create()
{
  // No exception may reach the host: a failed allocation gives it no object.
  return new (std::nothrow) AAX_CEffectGUI_IPLUG();
}

} // namespace iplug
