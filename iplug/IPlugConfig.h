#pragma once
// The configuration record that a plug-in passes to the framework when it is constructed.
// Every value is fixed at build time.

#include <cstdint>

namespace iplug {

struct Config
{
  int32_t nParams;            // number of parameters
  int32_t nPresets;           // number of preset slots
  const char* channelIOStr;   // channel configurations, e.g. "1-1 2-2"
  const char* pluginName;
  const char* productName;
  const char* mfrName;        // maker name
  int32_t vendorVersion;      // 0xMMMMmmpp: major in bits 16-31, minor in 8-15, patch in 0-7
  int32_t uniqueID;           // four-character code
  int32_t mfrID;              // maker's four-character code
  int32_t latency;            // initial latency in samples
  bool plugDoesMidiIn;
  bool plugDoesMidiOut;
  bool plugDoesMPE;
  bool plugDoesChunks;        // true: the plug-in saves its own opaque state; false: the parameter values
  int32_t plugType;           // EPlugType
  bool plugHasUI;
  int32_t plugWidth;
  int32_t plugHeight;
  int32_t plugMinWidth;
  int32_t plugMaxWidth;
  int32_t plugMinHeight;
  int32_t plugMaxHeight;
  bool plugHostResize;
  const char* bundleID;
};

// A four-character code as a big-endian 32-bit constant: FourCC("ague") == 'ague'.
constexpr int32_t FourCC(const char (&code)[5])
{
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
                              static_cast<uint32_t>(static_cast<unsigned char>(code[3])));
}

} // namespace iplug
