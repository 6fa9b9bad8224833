#pragma once
// Counts heap allocations, releases and lock acquisitions made by one thread inside a scoped
// window. The test program replaces malloc, calloc, realloc, free, the aligned allocators and
// every form of operator new and delete, and puts itself in front of the pthread mutex and
// read-write lock calls, so that calls from anywhere in the program (the plug-in, the framework,
// the C++ library) pass through the counters. Only the thread that opened a window counts, and
// only while it is open: the other threads of a test allocate and lock freely.

namespace counting {

struct Counts
{
  long allocations = 0;
  long releases = 0;
  long locks = 0;
};

// Opens a window on the calling thread; windows do not nest.
class ScopedWindow
{
public:
  ScopedWindow();
  ~ScopedWindow();
  ScopedWindow(const ScopedWindow&) = delete;
  ScopedWindow& operator=(const ScopedWindow&) = delete;

  // What the thread has done since the window opened.
  Counts Counted() const;
};

} // namespace counting
