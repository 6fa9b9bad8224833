#pragma once
// Signals that end a run: Ctrl-C (SIGINT), SIGTERM, a closed terminal or dropped connection
// (SIGHUP), SIGQUIT and a reader that went away (SIGPIPE). Each is caught, so that the run ends
// at the next block and the objects that own files clean up behind themselves; the exit status
// is then 128 + the signal's number, as a shell reports a process the signal ended.

#include <string>

// Catches the five signals. Blocking calls (opening a FIFO, writing into a full pipe) return
// with EINTR instead of being resumed, so that the run notices.
void InstallInterruptHandlers();

// The first signal caught, or 0.
int InterruptSignal();

// "SIGTERM".
std::string SignalName(int signal);

// Throws RenderError("interrupted by SIGTERM", 128 + SIGTERM) once a signal has been caught.
void ThrowIfInterrupted();
