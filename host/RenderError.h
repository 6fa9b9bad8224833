#pragma once
// The one kind of failure hushkite-render reports: a message for the user and the exit status.
// Every check that can refuse a run throws it; main prints the message and exits with the
// status, after the objects that own files have cleaned up behind themselves.

#include <stdexcept>
#include <string>

class RenderError : public std::runtime_error
{
public:
  static constexpr int kExitFailure = 1;
  // A run ended by a signal exits with 128 + its number, as a shell reports one the signal
  // killed: 130 for Ctrl-C, 143 for SIGTERM.
  static constexpr int kExitSignalBase = 128;

  explicit RenderError(const std::string& message, int exitStatus = kExitFailure)
    : std::runtime_error(message), mExitStatus(exitStatus)
  {
  }

  int ExitStatus() const { return mExitStatus; }

private:
  int mExitStatus;
};

// "hushkite-render: warning: MESSAGE" on standard error.
void Warn(const std::string& message);
