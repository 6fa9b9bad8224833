#pragma once

// Block-wise processing of the linear-phase FIR: n samples at once, with the same results
// and the same state afterwards, bit for bit, as n calls of FIRFilter4::Process1, Process2 or
// Process4.
//
// The sum has no feedback, so the outputs of consecutive samples are computed side by side,
// one sample per SIMD lane: eight lanes with AVX2 where the processor has it, else four with
// SSE2, the x86-64 baseline. Each lane keeps its own accumulator and adds the folded tap
// products in the order of the per-sample sum, so every output is the per-sample result to
// the bit at either SIMD level (dsp/SimdLevel.h).
//
// The input and output arrays must not overlap. Nothing here allocates or locks, so every
// call may run on the audio thread.

#include "dsp/FIRFilter4.h"

// The same as n calls of FIRFilter4::Process1.
void ProcessBlock1(FIRFilter4& filter, const float* in1, float* out1, int n);
// The same as n calls of FIRFilter4::Process2.
void ProcessBlock2(FIRFilter4& filter, const float* in1, const float* in2, float* out1, float* out2, int n);
// The same as n calls of FIRFilter4::Process4; in[k] and out[k] belong to channel k + 1.
void ProcessBlock4(FIRFilter4& filter, const float* const in[4], float* const out[4], int n);

