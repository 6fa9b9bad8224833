#pragma once
// The render itself: the input (and sidechain) through the switched-on plug-in, block by block,
// into the output, with the plug-in's latency removed or kept.
//
// The figures of the summary come from a second instance of the plug-in, the meter probe, with
// the same settings and the same audio in runs that never cross the edge of a fixed step (1 ms),
// so that they count time, not blocks: the plug-in reports per block whether any of its samples
// was reduced, and the render's own blocks are the user's choice. The plug-in's output does
// not depend on the block size, so both instances reduce the same samples.

#include <cstdint>

#include "host/Summary.h"

class AudioFileReader;
class AudioFileWriter;
class PluginInstance;
class ProgressBar;

struct RenderJob
{
  PluginInstance* plugin = nullptr;     // prepared, laid out and set, not yet switched on
  PluginInstance* meterProbe = nullptr; // the same, prepared for blocks of meterStepFrames; may be null
  int meterStepFrames = 1;
  AudioFileReader* input = nullptr;
  AudioFileReader* sidechain = nullptr; // may be null
  AudioFileWriter* output = nullptr;
  ProgressBar* progress = nullptr;
  int blockFrames = 512;
  bool keepLatency = false;
};

struct RenderResult
{
  int latency = 0;
  int64_t inputFrames = 0;
  MeterTally meters;
};

// The meter step for a sample rate: 1 ms, in whole frames.
int MeterStepFrames(int sampleRate);

// Switches the plug-in (and the meter probe) on and renders. The plug-in is left switched on,
// its meters showing the last block, for its editor to be drawn; the caller switches it off.
// Throws RenderError on a file error or once an interrupting signal has been caught; the output
// is then left unfinished for its owner to remove.
RenderResult Render(const RenderJob& job);
