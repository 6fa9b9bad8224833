#pragma once

#include "dsp/BiquadFilter2.h"

namespace hushkite::dsp
{

// Two-channel second-order low-pass: unity gain at 0 Hz, none at half the rate, 6.02 dB down
// at the design frequency with Q 0.5 and 3.01 dB with Q 0.7071 (dsp/BiquadFilter2.h).
using LowpassFilter2 = BiquadFilter2<EBiquadResponse::kLowpass>;

} // namespace hushkite::dsp
