/*
 * Records the first of five ending signals in a flag that the run polls. OnSignal only stores the
 * number. InterruptSignal reads it, and ThrowIfInterrupted turns it into a RenderError whose
 * status adds the number to the base. The flag stays 0 until InstallInterruptHandlers has run.
 */
#include "host/Interruption.h"

#include <csignal>

#include "host/RenderError.h"

namespace {

constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

volatile std::sig_atomic_t gSignal = 0;

void OnSignal(int signal)
{
  // Later signals never overwrite the first, so the one reported is the one that ended the run.
  if (gSignal == 0)
    gSignal = signal;
}

} // namespace

void InstallInterruptHandlers()
{
  struct sigaction action{};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0; // no SA_RESTART: a blocked call returns, and the run sees the signal
  for (int signal : kCaughtSignals)
    sigaction(signal, &action, nullptr);
}

int InterruptSignal()
{
  return gSignal;
}

std::string SignalName(int signal)
{
  switch (signal)
  {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    case SIGPIPE: return "SIGPIPE";
    default: return "signal " + std::to_string(signal);
  }
}

void ThrowIfInterrupted()
{
  if (const int signal = gSignal)
    throw RenderError("interrupted by " + SignalName(signal), RenderError::kExitSignalBase + signal);
}
