#pragma once
// What one block of processing works with: the host's channel buffers as routed for the
// block, the settings read once at its start, and the detector values it carries.

#include <cstdint>

namespace hushkite
{

// The host's buffers for the block (or for a pass of it), in the host's precision, after the
// routing of mono, stereo and the sidechain. In mono inR and outR are channel 0 again;
// without a sidechain scL and scR are the main inputs. Any of the input buffers may be the
// same memory as an output buffer.
template <typename Sample>
struct BlockRouting
{
  const Sample* inL;
  const Sample* inR;
  const Sample* scL;
  const Sample* scR;
  Sample* outL;
  Sample* outR;
};

// The settings of one block, read once at its start (also when the block comes in passes). A
// parameter change reaches processing at the next block.
struct BlockSettings
{
  bool stereo;
  bool linearPhase;
  bool slope24;
  bool extSidechain;
  bool splitBand;
  bool delta;
  bool cue;
  bool bypass;
  int32_t mode;
  float hfLiftGain;
  float threshFactor;
  float ratioExponent;
  float floorGain;
  float releaseCoeff;
};

// The detector's running values (carried from block to block) and the block's meter results
// (started afresh at every block).
struct DetectorCarry
{
  float meanSquare;
  float envelope;
  float minGain;
  int32_t reductionActive;
  int32_t floorReached;
};

} // namespace hushkite
