#pragma once
// The render itself: the input (and sidechain) through the switched-on plug-in, block by block,
// into the output, with the plug-in's latency removed or kept, and its meter values read
// after every block.

#include <cstdint>

#include "host/Summary.h"

class AudioFileReader;
class AudioFileWriter;
class PluginInstance;
class ProgressBar;

struct RenderJob
{
  PluginInstance* plugin = nullptr;   // prepared, laid out and set, not yet switched on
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

// Switches the plug-in on, renders, switches it off. Throws RenderError on a file error or when
// an interruption (SIGINT, SIGTERM) was requested; the output is then left unfinished for its
// owner to remove.
RenderResult Render(const RenderJob& job);

// Makes SIGINT and SIGTERM end the render at the next block instead of killing the process,
// so that no temporary file is left behind.
void InstallInterruptHandler();
