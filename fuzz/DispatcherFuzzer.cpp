// Fuzzes the dispatcher: a sequence of requests with any opcode, index, value and float, and a
// pointer to a host buffer that holds the fuzzer's bytes, with now and then a block of audio
// between them. Afterwards the instance must still process finite audio into finite audio, and
// close without a leak.
//
// The buffer is at least 256 bytes plus the fuzzer's bytes, and ends in a zero byte: the
// plug-in may write its bounded texts and records there (the largest, the parameter properties
// of effGetParameterProperties, fits whole), and read texts from it, as a host allows. A few
// requests take pointers of their own and get them as a host gives them:
// effSetSpeakerArrangement and effGetSpeakerArrangement (records, or slots for them, in value
// and ptr) and effSetChunk (the size of the bytes at ptr in value). effClose deletes the instance,
// effEditOpen takes a window of the host's and effProcessEvents a list of events: these three are
// never sent.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <vector>

#include "FuzzChecks.h"

using namespace iplug::vst2;

namespace {

// The smallest host buffer: room for every text and record the plug-in may write.
constexpr size_t kMinBufferSize = 256;
static_assert(kMinBufferSize >= sizeof(VstParameterProperties) && kMinBufferSize >= sizeof(VstPinProperties),
              "the host buffer holds every record a request may fill");

// Every request the interface declares, except the three above.
const int32_t kOpcodes[] = {
  effOpen,           effSetProgram,          effGetProgram,           effSetProgramName,
  effGetProgramName, effGetParamLabel,       effGetParamDisplay,      effGetParamName,
  effSetSampleRate,  effSetBlockSize,        effMainsChanged,         effEditGetRect,
  effEditClose,      effEditIdle,            effIdentify,             effGetChunk,
  effSetChunk,       effCanBeAutomated,      effString2Parameter,     effGetProgramNameIndexed,
  effConnectInput,   effConnectOutput,       effGetInputProperties,   effGetOutputProperties,
  effGetPlugCategory, effSetSpeakerArrangement, effSetBypass,         effGetEffectName,
  effGetVendorString, effGetProductString,   effGetVendorVersion,     effVendorSpecific,
  effCanDo,          effGetTailSize,         effIdle,                 effGetParameterProperties,
  effGetVstVersion,  effGetSpeakerArrangement, effStartProcess,       effStopProcess,
  effSetProcessPrecision, effGetNumMidiInputChannels, effGetNumMidiOutputChannels,
};

bool NeverSent(int32_t opcode)
{
  return opcode == effClose || opcode == effEditOpen || opcode == effProcessEvents;
}

float FloatFromBits(uint32_t bits)
{
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzedDataProvider input(data, size);
  testhost::DirectInstance plug;

  std::vector<uint8_t> buffer(kMinBufferSize + size + 1, 0);
  VstSpeakerArrangement arrangements[2];
  void* slots[2] = {nullptr, nullptr};

  for (int call = 0; call < 64 && input.remaining_bytes() > 0; ++call)
  {
    const uint8_t kind = input.ConsumeIntegral<uint8_t>();
    if (kind < 16)
    {
      // A block of audio between requests, as the audio thread of a host that does not stop.
      fuzz::RequireFiniteBlock(plug, input.ConsumeIntegralInRange<int>(0, 700));
      continue;
    }
    if (kind < 32)
    {
      plug.SetParameter(input.ConsumeIntegral<int32_t>(), FloatFromBits(input.ConsumeIntegral<uint32_t>()));
      continue;
    }

    int32_t opcode = kind < 224 ? kOpcodes[input.ConsumeIntegralInRange<size_t>(0, std::size(kOpcodes) - 1)]
                                : input.ConsumeIntegral<int32_t>();
    if (NeverSent(opcode))
      opcode = effGetVstVersion;
    int32_t index = input.ConsumeIntegral<int32_t>();
    // Requests name parameters, programs and pins by small indices, which four random bytes
    // almost never give: every other request gets an index from -2 to 33, the rest any index.
    if (kind & 1)
      index = static_cast<int32_t>(static_cast<uint32_t>(index) % 36u) - 2;
    intptr_t value = input.ConsumeIntegral<intptr_t>();
    const float opt = FloatFromBits(input.ConsumeIntegral<uint32_t>());
    const bool nullPtr = input.ConsumeIntegralInRange<int>(0, 7) == 0;

    // The host buffer: the fuzzer's next bytes, the rest left as it was, the last byte zero.
    const std::vector<uint8_t> bytes = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, buffer.size() - 1));
    if (!bytes.empty())
      std::memcpy(buffer.data(), bytes.data(), bytes.size());
    buffer.back() = 0;
    void* ptr = nullPtr ? nullptr : buffer.data();

    if (opcode == effSetSpeakerArrangement)
    {
      arrangements[0] = {0, input.ConsumeIntegralInRange<int32_t>(-1, 9)};
      arrangements[1] = {0, input.ConsumeIntegralInRange<int32_t>(-1, 9)};
      value = reinterpret_cast<intptr_t>(&arrangements[0]);
      ptr = nullPtr ? nullptr : &arrangements[1];
    }
    else if (opcode == effGetSpeakerArrangement)
    {
      value = reinterpret_cast<intptr_t>(&slots[0]);
      ptr = &slots[1];
    }
    else if (opcode == effSetChunk)
      value = static_cast<intptr_t>(nullPtr ? 0 : bytes.size());

    plug.Dispatch(opcode, index, value, ptr, opt);
  }

  fuzz::RequireFiniteBlock(plug, 512);
  for (int idx = 0; idx < plug.effect()->numParams; ++idx)
  {
    const float normalized = plug.GetParameter(idx);
    if (!(normalized >= 0.0f && normalized <= 1.0f))
      fuzz::Fail("a parameter left its range");
  }
  return 0;
}
