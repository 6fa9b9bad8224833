#pragma once

// Block-wise processing of the delay lines: n samples at once, with the same moves as n
// calls of the per-sample Process method, so the outputs and the line state afterwards are
// the same bit for bit. Each call copies the lines in at most a few runs between index
// wraps instead of moving one sample of each line at a time.
//
// The input and output arrays must not overlap. Nothing here allocates or locks, so every
// call may run on the audio thread.

#include "dsp/FIRDelayComp1.h"
#include "dsp/FIRDelayComp4.h"
#include "dsp/FIRDelayComp6.h"

// The same as n calls of FIRDelayComp1::Process1.
void ProcessBlock1(FIRDelayComp1& delay, const float* in1, float* out1, int n);
// The same as n calls of FIRDelayComp4::Process4; in[k] and out[k] belong to line k + 1.
void ProcessBlock4(FIRDelayComp4& delay, const float* const in[4], float* const out[4], int n);
// The same as n calls of FIRDelayComp6::Process6; in[k] and out[k] belong to line k + 1.
void ProcessBlock6(FIRDelayComp6& delay, const float* const in[6], float* const out[6], int n);
