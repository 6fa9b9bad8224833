#pragma once
// The framework's AAX parameter object: the sub-object of a plug-in instance that the AAX host
// holds and drives, and the instance's link back to the host.

#include <atomic>

#include "iplug/aax/AAXInterface.h"

namespace iplug {

class AAX_CIPlugParameters : public AAX_CEffectParameters
{
protected:
  // Host thread, at initialisation (the host's controller) and uninitialisation (null).
  void SetController(AAX_IController* controller) { mController.store(controller, std::memory_order_release); }
  // Any thread: the controller of the current initialisation, or null.
  AAX_IController* GetController() const { return mController.load(std::memory_order_acquire); }

private:
  // Written by the host thread at (un)initialisation; read by the audio thread (latency reports
  // before a longer block) and the user-interface thread (parameter changes from the editor).
  std::atomic<AAX_IController*> mController{nullptr};
};

} // namespace iplug
