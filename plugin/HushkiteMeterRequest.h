#pragma once
// The meter request: how a VST2 host reads the meter values of the latest block, which the
// standard interface has no call for. The host makes it through the vendor-specific request
// (effVendorSpecific):
//   index  kHushkiteMeterRequest
//   value  sizeof(HushkiteMeterReport), so that a host and a plug-in built with different
//          versions of this record never misread each other
//   ptr    the HushkiteMeterReport that the plug-in fills
// The plug-in answers kHushkiteMeterRequestAnswered after filling the record, and 0 (as to
// every request it does not know) when the index or the size does not match or ptr is null.
// The values are those the editor's meters get: a host that asks after every block sees each
// block's values.

#include <cstdint>

// 'HkMt'
constexpr int32_t kHushkiteMeterRequest = 0x486B4D74;
constexpr intptr_t kHushkiteMeterRequestAnswered = 1;

struct HushkiteMeterReport
{
  // The block's deepest gain reduction in dB divided by 10: 0 without reduction, 2.0 at 20 dB.
  float gainReduction = 0.0f;
  // 1 when some sample of the block was reduced (the detector passed the threshold), else 0.
  int32_t reductionActive = 0;
  // 1 when some sample of the block was held at the maximum attenuation, else 0.
  int32_t floorReached = 0;
};
