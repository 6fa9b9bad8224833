#pragma once

#include "dsp/BiquadFilter2.h"

namespace hushkite::dsp
{

// Two-channel second-order high-pass: unity gain at half the rate, none at 0 Hz, 6.02 dB down
// at the design frequency with Q 0.5 and 3.01 dB with Q 0.7071 (dsp/BiquadFilter2.h).
using HighpassFilter2 = BiquadFilter2<EBiquadResponse::kHighpass>;

} // namespace hushkite::dsp
