// Fuzzes state restore: any bytes, of their real length, through effSetChunk into a running
// instance. A chunk the plug-in takes must leave every parameter inside its range, save as a
// state that restores to itself, and leave the instance processing finite audio into finite
// audio; a chunk it refuses must change nothing.

#include <cstring>
#include <vector>

#include "FuzzChecks.h"

using namespace iplug::vst2;

namespace {

std::vector<uint8_t> SavedState(testhost::DirectInstance& plug)
{
  void* data = nullptr;
  const intptr_t size = plug.Dispatch(effGetChunk, 0, 0, &data);
  if (size <= 0 || !data)
    fuzz::Fail("the plug-in saved no state");
  return std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  testhost::DirectInstance plug;
  plug.Start(48000.0f, 512);
  const std::vector<uint8_t> before = SavedState(plug);

  // The host's copy of the bytes, exactly as long as the fuzzer's input.
  std::vector<uint8_t> chunk(data, data + size);
  const intptr_t accepted = plug.Dispatch(effSetChunk, 0, static_cast<intptr_t>(size), size ? chunk.data() : nullptr);
  const std::vector<uint8_t> after = SavedState(plug);

  if (accepted)
  {
    for (int idx = 0; idx < plug.effect()->numParams; ++idx)
    {
      const float normalized = plug.GetParameter(idx);
      if (!(normalized >= 0.0f && normalized <= 1.0f))
        fuzz::Fail("a restored parameter left its range");
    }
    std::vector<uint8_t> again = after;
    if (plug.Dispatch(effSetChunk, 0, static_cast<intptr_t>(again.size()), again.data()) != 1)
      fuzz::Fail("the plug-in refused a state it saved");
    if (SavedState(plug) != after)
      fuzz::Fail("a saved state did not restore to itself");
  }
  else if (after != before)
    fuzz::Fail("a refused state changed the parameters");

  fuzz::RequireFiniteBlock(plug, 512);
  return 0;
}
