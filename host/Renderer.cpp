#include "host/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/AudioFile.h"
#include "host/Interruption.h"
#include "host/PluginHost.h"
#include "host/ProgressBar.h"
#include "host/RenderError.h"

namespace {

using Channels = std::vector<std::vector<double>>;

Channels MakeChannels(int count, int frames)
{
  return Channels(static_cast<size_t>(std::max(count, 0)), std::vector<double>(static_cast<size_t>(frames), 0.0));
}

std::vector<double*> Pointers(Channels& channels)
{
  std::vector<double*> pointers(channels.size());
  for (size_t c = 0; c < channels.size(); ++c)
    pointers[c] = channels[c].data();
  return pointers;
}

// Runs the meter probe over a block in runs that end at the meter steps' edges, and tallies
// what it reports after each run.
void MeasureBlock(PluginInstance& probe, const std::vector<double*>& inputs, Channels& outputs, int frames,
                  MeterTally& tally)
{
  std::vector<double*> runInputs(inputs.size());
  std::vector<double*> runOutputs(outputs.size());
  for (int done = 0; done < frames;)
  {
    const int run = std::min(frames - done, tally.FramesLeftInStep());
    for (size_t c = 0; c < inputs.size(); ++c)
      runInputs[c] = inputs[c] + done;
    for (size_t c = 0; c < outputs.size(); ++c)
      runOutputs[c] = outputs[c].data() + done;
    probe.Process(runInputs.data(), runOutputs.data(), run);
    HushkiteMeterReport report;
    if (probe.ReadMeters(report))
      tally.Add(report, run);
    else
      tally.MarkUnreported();
    done += run;
  }
}

} // namespace

int MeterStepFrames(int sampleRate)
{
  return std::max(1, static_cast<int>(std::lround(sampleRate / 1000.0)));
}

RenderResult Render(const RenderJob& job)
{
  PluginInstance& plugin = *job.plugin;
  AudioFileReader& input = *job.input;
  const int block = job.blockFrames;
  const int mainChannels = input.Channels();
  const int sidechainFileChannels = job.sidechain ? job.sidechain->Channels() : 0;
  // A mono input has a mono sidechain: a stereo sidechain file is mixed down for it.
  const bool mixSidechainToMono = mainChannels == 1 && sidechainFileChannels == 2;

  Channels mainIn = MakeChannels(mainChannels, block);
  Channels sidechainIn = MakeChannels(sidechainFileChannels, block);
  Channels outputs = MakeChannels(plugin.NumOutputs(), block);
  Channels unusedInputs = MakeChannels(plugin.NumInputs(), block); // connected to nothing, stay silent
  Channels probeOutputs = MakeChannels(job.meterProbe ? job.meterProbe->NumOutputs() : 0, block);

  // Channel pointers as the plug-in expects them: 0 and 1 the main pair, 2 and 3 the sidechain.
  std::vector<double*> inputPtrs = Pointers(unusedInputs);
  inputPtrs[0] = mainIn[0].data();
  if (mainChannels == 2)
    inputPtrs[1] = mainIn[1].data();
  if (sidechainFileChannels > 0)
  {
    inputPtrs[2] = sidechainIn[0].data();
    if (mainChannels == 2 && sidechainFileChannels == 2)
      inputPtrs[3] = sidechainIn[1].data();
  }
  std::vector<double*> outputPtrs = Pointers(outputs);

  plugin.SwitchOn();
  if (job.meterProbe)
    job.meterProbe->SwitchOn();
  RenderResult result;
  result.meters = MeterTally(job.meterStepFrames);
  if (!job.meterProbe)
    result.meters.MarkUnreported();
  // The latency as the record holds it once processing is on; the plug-in has announced every
  // change through audioMasterIOChanged by then.
  result.latency = std::max(plugin.Latency(), 0);
  const int64_t skip = job.keepLatency ? 0 : result.latency;

  int64_t processed = 0;
  bool inputEnded = false;
  for (;;)
  {
    ThrowIfInterrupted();

    // Past the end of the input the plug-in gets zeros until the latency has come out too.
    const int got = input.Read(mainIn, block);
    result.inputFrames += got;
    inputEnded = inputEnded || got < block;
    const int64_t total = result.inputFrames + result.latency;
    const int frames = inputEnded ? static_cast<int>(std::min<int64_t>(block, total - processed)) : block;
    if (frames <= 0)
      break;

    if (job.sidechain)
    {
      // A shorter sidechain is padded with zeros; a longer one is cut where the input ends.
      job.sidechain->Read(sidechainIn, frames);
      if (mixSidechainToMono)
      {
        for (int i = 0; i < frames; ++i)
          sidechainIn[0][static_cast<size_t>(i)] = 0.5 * (sidechainIn[0][static_cast<size_t>(i)] +
                                                          sidechainIn[1][static_cast<size_t>(i)]);
      }
    }

    if (job.meterProbe)
      MeasureBlock(*job.meterProbe, inputPtrs, probeOutputs, frames, result.meters);
    plugin.Process(inputPtrs.data(), outputPtrs.data(), frames);

    // Output positions before `skip` are the latency, which is dropped.
    const int64_t firstKept = std::max(skip, processed);
    const int64_t end = processed + frames;
    if (end > firstKept)
      job.output->Write(outputs, static_cast<int>(firstKept - processed), static_cast<int>(end - firstKept));
    processed = end;
    if (job.progress)
      job.progress->Update(processed);
  }
  if (job.meterProbe)
    job.meterProbe->SwitchOff();
  return result;
}
