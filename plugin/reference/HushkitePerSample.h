#pragma once
// The reference loop: a block of Hushkite taken one frame at a time through every step, from
// the host's buffers to the host's buffers. ProcessBlock gives the same results bit for bit
// (in runs of frames, each step over a whole run at a time); the tests and the benchmarks hold
// it against this loop. Built into a library of its own that only they link: Hushkite.so
// carries none of it.

#include "plugin/Hushkite.h"

namespace hushkite
{

// Audio thread (the caller's stand-in for it), while no other call runs on the object: the
// same as plug.ProcessBlock with the same arguments, through the reference loop. Allocates
// nothing and takes no lock.
void ProcessBlockPerSample(Hushkite& plug, double** inputs, double** outputs, int nFrames);
void ProcessBlockPerSample(Hushkite& plug, float** inputs, float** outputs, int nFrames);

// The loop itself; a friend of Hushkite, whose block frame (RunBlock) it runs in.
struct ReferenceLoop
{
  template <typename Sample>
  static void ProcessBlock(Hushkite& plug, Sample** inputs, Sample** outputs, int nFrames);

private:
  template <typename Sample>
  static void ProcessFrames(Hushkite& plug, const BlockRouting<Sample>& r, const BlockSettings& s, int nFrames,
                            DetectorCarry& d);
};

} // namespace hushkite
