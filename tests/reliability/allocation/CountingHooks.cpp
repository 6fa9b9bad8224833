// The replacements behind counting::ScopedWindow. The C library's own allocator does the work
// (its __libc_ entry points); the lock calls go on to the next definition in the program, found
// once through dlsym. Nothing here allocates or locks by itself while counting.

#include "reliability/allocation/CountingHooks.h"

#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <new>

extern "C" {
// Declares glibc's own allocator entry points. The replacements below forward to these rather than
// to malloc itself, which would recurse into the replacement.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* ptr, size_t size);
void __libc_free(void* ptr);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

// Plain thread-local data with constant initialisation: reading it never allocates.
struct ThreadCounts
{
  // The counters advance only while this is true. A second window on the same thread zeroes the
  // first one's counts, and its destructor closes both.
  bool counting;
  long allocations;
  long releases;
  long locks;
};
// The initial-exec model reaches the variable at a fixed offset from the thread pointer. That
// avoids the lazily allocated thread-storage path, which could call malloc from inside malloc.
__attribute__((tls_model("initial-exec"))) thread_local ThreadCounts tCounts = {false, 0, 0, 0};

// Each Note function touches only the calling thread's tCounts, so another thread's calls never
// show in this thread's window.
void NoteAllocation()
{
  if (tCounts.counting)
    ++tCounts.allocations;
}

void NoteRelease()
{
  if (tCounts.counting)
    ++tCounts.releases;
}

void NoteLock()
{
  if (tCounts.counting)
    ++tCounts.locks;
}

// The definition after this program's, looked up on first use. No function-local static: its
// guard could itself lock.
template <typename Function>
Function Next(std::atomic<Function>& cached, const char* name)
{
  // Relaxed order is enough: threads that race here each look up the same name and store the same
  // pointer.
  Function function = cached.load(std::memory_order_relaxed);
  if (!function)
  {
    // RTLD_NEXT skips this program's definition and finds the next one in load order, normally the
    // thread library's, so the real lock still runs.
    function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    cached.store(function, std::memory_order_relaxed);
  }
  return function;
}

using MutexCall = int (*)(pthread_mutex_t*);
using RwLockCall = int (*)(pthread_rwlock_t*);
std::atomic<MutexCall> gMutexLock{nullptr};
std::atomic<MutexCall> gMutexTryLock{nullptr};
std::atomic<RwLockCall> gRwLockRead{nullptr};
std::atomic<RwLockCall> gRwLockWrite{nullptr};

} // namespace

namespace counting {

ScopedWindow::ScopedWindow()
{
  // The counters are zeroed before counting is switched on, so Counted reports only what happened
  // since the window opened.
  tCounts.allocations = 0;
  tCounts.releases = 0;
  tCounts.locks = 0;
  tCounts.counting = true;
}

ScopedWindow::~ScopedWindow()
{
  tCounts.counting = false;
}

Counts ScopedWindow::Counted() const
{
  // Reads the calling thread's counters, so a window is meaningful only when Counted is called on
  // the thread that opened it.
  Counts counts;
  counts.allocations = tCounts.allocations;
  counts.releases = tCounts.releases;
  counts.locks = tCounts.locks;
  return counts;
}

} // namespace counting

// The C allocator.
extern "C" {

void* malloc(size_t size)
{
  NoteAllocation();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
  NoteAllocation();
  return __libc_calloc(count, size);
}

void* realloc(void* ptr, size_t size)
{
  // Each realloc counts as one allocation, whether it grows, shrinks or moves the block.
  NoteAllocation();
  return __libc_realloc(ptr, size);
}

void free(void* ptr)
{
  // A release of null is not counted: `delete` of a null pointer leaves releases at 0.
  if (ptr)
    NoteRelease();
  __libc_free(ptr);
}

void* memalign(size_t alignment, size_t size)
{
  NoteAllocation();
  return __libc_memalign(alignment, size);
}

// Uses the same glibc routine as memalign, so both count once and return the same kind of block.
void* aligned_alloc(size_t alignment, size_t size)
{
  NoteAllocation();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size)
{
  NoteAllocation();
  // On failure *out is left untouched and the POSIX error code is returned instead of setting
  // errno.
  void* ptr = __libc_memalign(alignment, size);
  if (!ptr)
    return ENOMEM;
  *out = ptr;
  return 0;
}

// The locks.
int pthread_mutex_lock(pthread_mutex_t* mutex)
{
  // Counted before forwarding, so an attempt counts even if it blocks. A trylock that fails to
  // take the mutex counts as well.
  NoteLock();
  return Next(gMutexLock, "pthread_mutex_lock")(mutex);
}

int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
  NoteLock();
  return Next(gMutexTryLock, "pthread_mutex_trylock")(mutex);
}

int pthread_rwlock_rdlock(pthread_rwlock_t* lock)
{
  NoteLock();
  return Next(gRwLockRead, "pthread_rwlock_rdlock")(lock);
}

int pthread_rwlock_wrlock(pthread_rwlock_t* lock)
{
  NoteLock();
  return Next(gRwLockWrite, "pthread_rwlock_wrlock")(lock);
}

} // extern "C"

// The C++ allocator, on top of the C one.
namespace {

void* NewOrThrow(size_t size)
{
  // A request for 0 bytes becomes 1, so new still returns a distinct non-null pointer. Calling the
  // replaced malloc means each new counts once, there and not here.
  void* ptr = malloc(size == 0 ? 1 : size);
  if (!ptr)
    throw std::bad_alloc();
  return ptr;
}

void* AlignedNewOrThrow(size_t size, std::align_val_t alignment)
{
  void* ptr = memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size);
  if (!ptr)
    throw std::bad_alloc();
  return ptr;
}

} // namespace

void* operator new(size_t size) { return NewOrThrow(size); }
void* operator new[](size_t size) { return NewOrThrow(size); }
// The nothrow forms return null on failure instead of throwing.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return malloc(size == 0 ? 1 : size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return malloc(size == 0 ? 1 : size); }
void* operator new(size_t size, std::align_val_t alignment) { return AlignedNewOrThrow(size, alignment); }
void* operator new[](size_t size, std::align_val_t alignment) { return AlignedNewOrThrow(size, alignment); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
  return memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
  return memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size);
}
// Every delete goes through free, so each non-null pointer counts as one release. The size and
// alignment arguments are dropped because free needs neither.
void operator delete(void* ptr) noexcept { free(ptr); }
void operator delete[](void* ptr) noexcept { free(ptr); }
void operator delete(void* ptr, size_t) noexcept { free(ptr); }
void operator delete[](void* ptr, size_t) noexcept { free(ptr); }
void operator delete(void* ptr, const std::nothrow_t&) noexcept { free(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { free(ptr); }
void operator delete(void* ptr, std::align_val_t) noexcept { free(ptr); }
void operator delete[](void* ptr, std::align_val_t) noexcept { free(ptr); }
void operator delete(void* ptr, size_t, std::align_val_t) noexcept { free(ptr); }
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept { free(ptr); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { free(ptr); }
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { free(ptr); }
