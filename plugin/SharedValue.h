#pragma once
// A member that one thread writes and other threads read while it may change.
//
// Each value is a single word, read and written whole with relaxed ordering: the readers need
// the latest value sooner or later, never an order between two such values. On x86 a relaxed
// load or store is an ordinary move, so this costs nothing over a plain member.

#include <atomic>

namespace hushkite
{

template <typename T>
class SharedValue
{
public:
  SharedValue(T value = T()) : mValue(value) {}
  SharedValue(const SharedValue&) = delete;
  SharedValue& operator=(const SharedValue&) = delete;

  T Load() const { return mValue.load(std::memory_order_relaxed); }
  void Store(T value) { mValue.store(value, std::memory_order_relaxed); }
  T Exchange(T value) { return mValue.exchange(value, std::memory_order_relaxed); }

  // For a flag that announces other values: the writer stores those values first, then
  // publishes the flag; the reader that takes the flag sees them. (Both are plain moves and
  // an exchange on x86.)
  void Publish(T value) { mValue.store(value, std::memory_order_release); }
  T Take(T value) { return mValue.exchange(value, std::memory_order_acquire); }

private:
  static_assert(std::atomic<T>::is_always_lock_free, "shared members must be lock-free");
  std::atomic<T> mValue;
};

} // namespace hushkite
