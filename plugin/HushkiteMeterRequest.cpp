// The answer to the meter request of plugin/HushkiteMeterRequest.h.

#include "plugin/HushkiteMeterRequest.h"

#include "plugin/Hushkite.h"

#if !defined(HUSHKITE_AAX)

intptr_t Hushkite::VSTVendorSpecific(int32_t index, intptr_t value, void* ptr, float /*opt*/)
{
  if (index != kHushkiteMeterRequest || value != static_cast<intptr_t>(sizeof(HushkiteMeterReport)) || !ptr)
    return 0;
  // The three members are written by the audio thread after each block; each is read whole.
  HushkiteMeterReport* report = static_cast<HushkiteMeterReport*>(ptr);
  report->gainReduction = mGainReduction.Load();
  report->reductionActive = mReductionActive.Load();
  report->floorReached = mFloorReached.Load();
  return kHushkiteMeterRequestAnswered;
}

#endif
