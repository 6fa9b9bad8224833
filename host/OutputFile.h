#pragma once
// The files a run writes (the audio output and the editor picture): where they end up, and
// how they are put there without destroying anything.
//
// A regular file is written into a temporary file beside it and renamed onto it at the end, so
// that a failed or interrupted run leaves it as it was. Through a symbolic link, the file that is
// written is the link's target (the temporary file beside the target), so the link stays a
// link. A device or a FIFO is written straight into: there is nothing to keep, and renaming a
// file onto it would destroy it. A replaced file keeps its permission bits (and its owner and
// group where the user may give them away), and a file the user could not write is refused.

#include <sys/types.h>

#include <string>

#include "host/FileIdentity.h"

struct OutputPlan
{
  std::string path;      // as the user gave it
  std::string role;      // "output", "picture": names it in messages
  std::string target;    // the file that is written: `path`, or where its links lead
  bool stream = false;   // a device or FIFO, written straight into
  bool replaces = false; // an existing regular file is replaced
  mode_t mode = 0;       // permission bits of the new file
  uid_t owner = 0;       // of the replaced file
  gid_t group = 0;
  FileKey key;
};

// Checks where `path` leads and whether this user may write it there. Throws RenderError for a
// folder, a socket, a missing or unwritable folder, a name too long for its folder, a file that
// is read-only or that the user could not write, and a file in a folder whose sticky bit keeps
// it from being replaced.
OutputPlan PlanOutput(const std::string& path, const std::string& role);

// The name of the temporary file for `name` in a folder whose names hold at most `nameMax`
// bytes: ".NAME.hushkite-XXXXXX", with NAME shortened (at a character boundary) to fit.
std::string TemporaryNamePattern(const std::string& name, long nameMax);

// An output being written: the temporary file beside its target, or the stream itself.
class PendingOutput
{
public:
  // Creates the temporary file (with the new file's mode, owner and group), or opens the stream
  // when `openStream` is true (a FIFO waits for its reader here). Throws RenderError.
  PendingOutput(const OutputPlan& plan, bool openStream);
  // Removes the temporary file unless the output was committed.
  ~PendingOutput();
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  const OutputPlan& Plan() const { return mPlan; }
  // Where the bytes go: the temporary file, or the stream's own path.
  const std::string& WritePath() const { return mWritePath; }
  // The open descriptor, handed over to the caller, who closes it; -1 when none is open.
  int TakeDescriptor();
  // Renames the temporary file onto the target; nothing to do for a stream. Throws RenderError.
  void Commit();

private:
  OutputPlan mPlan;
  std::string mWritePath;
  int mFd = -1;
  bool mTemporary = false;
  bool mCommitted = false;
};
