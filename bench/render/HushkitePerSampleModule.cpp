// Hushkite whose ProcessBlock runs the reference loop, built only for the whole-file
// benchmark: hushkite-render runs a file through it and through Hushkite.so alike, so that the
// two times compare the block-wise processing with the reference loop through a host. It is
// Hushkite.so in every other respect: the same entry points, parameters, presets and editor.

#include "plugin/HushkiteMakePlug.h"
#include "plugin/reference/HushkitePerSample.h"

namespace {

class HushkitePerSample final : public Hushkite
{
public:
  using Hushkite::Hushkite;

  // Audio thread: the block through the reference loop. Allocates nothing, takes no lock.
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    hushkite::ProcessBlockPerSample(*this, inputs, outputs, nFrames);
  }
  void ProcessBlock(float** inputs, float** outputs, int nFrames) override
  {
    hushkite::ProcessBlockPerSample(*this, inputs, outputs, nFrames);
  }
};

} // namespace

namespace iplug {

HushkitePluginAPI* MakePlug(const InstanceInfo& info)
{
  return hushkite::MakePlugLocked<HushkitePerSample>(info);
}

} // namespace iplug
