#include "host/Renderer.h"

#include <algorithm>
#include <csignal>
#include <vector>

#include "host/AudioFile.h"
#include "host/PluginHost.h"
#include "host/ProgressBar.h"
#include "host/RenderError.h"

namespace {

volatile std::sig_atomic_t gInterruptRequested = 0;

void OnInterrupt(int /*signal*/)
{
  gInterruptRequested = 1;
}

using Channels = std::vector<std::vector<double>>;

Channels MakeChannels(int count, int frames)
{
  return Channels(static_cast<size_t>(std::max(count, 0)), std::vector<double>(static_cast<size_t>(frames), 0.0));
}

} // namespace

void InstallInterruptHandler()
{
  struct sigaction action{};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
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

  // Channel pointers as the plug-in expects them: 0 and 1 the main pair, 2 and 3 the sidechain.
  std::vector<double*> inputPtrs(static_cast<size_t>(plugin.NumInputs()));
  for (size_t c = 0; c < inputPtrs.size(); ++c)
    inputPtrs[c] = unusedInputs[c].data();
  inputPtrs[0] = mainIn[0].data();
  if (mainChannels == 2)
    inputPtrs[1] = mainIn[1].data();
  if (sidechainFileChannels > 0)
  {
    inputPtrs[2] = sidechainIn[0].data();
    if (mainChannels == 2 && sidechainFileChannels == 2)
      inputPtrs[3] = sidechainIn[1].data();
  }
  std::vector<double*> outputPtrs(outputs.size());
  for (size_t c = 0; c < outputs.size(); ++c)
    outputPtrs[c] = outputs[c].data();

  plugin.SwitchOn();
  RenderResult result;
  // The latency as the record holds it once processing is on; the plug-in has announced every
  // change through audioMasterIOChanged by then.
  result.latency = std::max(plugin.Latency(), 0);
  const int64_t skip = job.keepLatency ? 0 : result.latency;

  int64_t processed = 0;
  bool inputEnded = false;
  for (;;)
  {
    if (gInterruptRequested)
      throw RenderError("interrupted", RenderError::kExitInterrupted);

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

    plugin.Process(inputPtrs.data(), outputPtrs.data(), frames);
    HushkiteMeterReport report;
    if (plugin.ReadMeters(report))
      result.meters.Add(report, frames);
    else
      result.meters.MarkUnreported();

    // Output positions before `skip` are the latency, which is dropped.
    const int64_t firstKept = std::max(skip, processed);
    const int64_t end = processed + frames;
    if (end > firstKept)
      job.output->Write(outputs, static_cast<int>(firstKept - processed), static_cast<int>(end - firstKept));
    processed = end;
    if (job.progress)
      job.progress->Update(processed);
  }
  plugin.SwitchOff();
  return result;
}
