#pragma once
// Plain records of the framework: a growable byte buffer for state, and a preset slot.

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace iplug {

// Bytes of a saved state. Values are stored in the machine's byte order (little-endian on
// every platform this build targets); reads are bounds-checked and report failure by -1.
class IByteChunk
{
public:
  template <typename T>
  void Put(const T& value)
  {
    static_assert(std::is_trivially_copyable<T>::value, "only plain values");
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    mBytes.insert(mBytes.end(), bytes, bytes + sizeof(T));
  }

  // Reads a value at `pos`; returns the position after it, or -1 when the chunk is too short.
  template <typename T>
  int Get(T& value, int pos) const
  {
    static_assert(std::is_trivially_copyable<T>::value, "only plain values");
    if (pos < 0 || static_cast<size_t>(pos) + sizeof(T) > mBytes.size())
      return -1;
    std::memcpy(&value, mBytes.data() + pos, sizeof(T));
    return pos + static_cast<int>(sizeof(T));
  }

  void PutBytes(const void* data, int size)
  {
    if (data && size > 0)
      mBytes.insert(mBytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  }

  void Clear() { mBytes.clear(); }
  int Size() const { return static_cast<int>(mBytes.size()); }
  const uint8_t* GetData() const { return mBytes.data(); }
  uint8_t* GetData() { return mBytes.data(); }

private:
  std::vector<uint8_t> mBytes;
};

// One preset slot: its name and a value for every parameter, in index order.
struct IPreset
{
  bool mInitialized = false;
  std::string mName;
  std::vector<double> mValues;
};

} // namespace iplug
