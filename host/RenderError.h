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
  static constexpr int kExitInterrupted = 130; // as a shell reports a run ended by Ctrl-C

  explicit RenderError(const std::string& message, int exitStatus = kExitFailure)
    : std::runtime_error(message), mExitStatus(exitStatus)
  {
  }

  int ExitStatus() const { return mExitStatus; }

private:
  int mExitStatus;
};
