#include "plugin/HushkiteOutputs.h"

// The mode and the switches are fixed for the block, so the heard formula gets a loop of its
// own that the compiler turns into SIMD code over consecutive frames; lanes do not interact,
// so each output is the formula's result for its frame to the bit. Only the formula that is
// heard is computed.

namespace hushkite
{

void ComputeOutputs(const BlockSettings& s, const OutputSources& src, int n, float* outL, float* outR)
{
  const float hfLiftGain = s.hfLiftGain;
  WithHeardOutput(s, [&](auto formula) {
    using Formula = decltype(formula);
    for (int k = 0; k < n; ++k)
    {
      const OutputFrame frame = {src.gain[k],    src.laDryL[k],  src.laDryR[k], src.laLowL[k], src.laLowR[k],
                                 src.laHighL[k], src.laHighR[k], src.detL[k],   src.detR[k]};
      Formula::Apply(frame, hfLiftGain, outL[k], outR[k]);
    }
  });
}

} // namespace hushkite
