#include "host/OutputFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/RenderError.h"

namespace {

constexpr const char* kTemporarySuffix = ".hushkite-XXXXXX";
// Where pathconf cannot tell, the limit of every common Linux file system.
constexpr long kDefaultNameMax = 255;

std::string NameOf(const std::string& path)
{
  return std::filesystem::path(path).filename().string();
}

long NameMaxOf(const std::string& folder)
{
  errno = 0;
  const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? limit : kDefaultNameMax;
}

std::string ModeText(mode_t mode)
{
  char text[8];
  std::snprintf(text, sizeof(text), "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// A new file gets the permissions of any new file: 0666 less the umask.
mode_t NewFileMode()
{
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void CheckFolder(const OutputPlan& plan)
{
  const std::string folder = FolderOf(plan.target);
  const std::string cannot = "cannot create the " + plan.role + " \"" + plan.path + "\": ";
  struct stat info;
  if (stat(folder.c_str(), &info) != 0)
    throw RenderError(cannot + std::strerror(errno));
  if (!S_ISDIR(info.st_mode))
    throw RenderError(cannot + std::strerror(ENOTDIR));
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    throw RenderError(cannot + std::strerror(errno));
  if (static_cast<long>(NameOf(plan.target).size()) > NameMaxOf(folder))
    throw RenderError(cannot + std::strerror(ENAMETOOLONG));
}

// Renaming onto a file needs only the folder's permission, so a file the user could not write
// would be replaced all the same: refuse it here. The user may write what access() allows for
// the real user; for root that is every file, except that a file without any write permission
// has been made read-only on purpose and is refused for root too.
void CheckReplaceable(const OutputPlan& plan, const struct stat& file)
{
  const std::string quoted = "the " + plan.role + " \"" + plan.path + "\"";
  if ((file.st_mode & 0222) == 0)
    throw RenderError(quoted + " is read-only (mode " + ModeText(file.st_mode) + "); it is not replaced");
  if (access(plan.target.c_str(), W_OK) != 0)
    throw RenderError(quoted + " is not writable for you (" + std::strerror(errno) + ", mode " +
                      ModeText(file.st_mode) + "); it is not replaced");
  // In a folder with the sticky bit (such as /tmp) only a file's owner, the folder's owner and
  // root may rename onto a file.
  struct stat folder;
  const uid_t user = geteuid();
  if (stat(FolderOf(plan.target).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) && user != 0 &&
      file.st_uid != user && folder.st_uid != user)
    throw RenderError(quoted + " belongs to another user in a folder that lets only owners replace their files; "
                               "it is not replaced");
}

} // namespace

OutputPlan PlanOutput(const std::string& path, const std::string& role)
{
  OutputPlan plan;
  plan.path = path;
  plan.role = role;
  const std::string quoted = "the " + role + " \"" + path + "\"";
  struct stat file;
  if (stat(path.c_str(), &file) == 0)
  {
    if (S_ISDIR(file.st_mode))
      throw RenderError(quoted + " is a folder");
    if (S_ISCHR(file.st_mode) || S_ISBLK(file.st_mode) || S_ISFIFO(file.st_mode))
    {
      plan.stream = true;
      plan.target = path;
      if (access(path.c_str(), W_OK) != 0)
        throw RenderError("cannot write " + quoted + ": " + std::strerror(errno));
      plan.key = KeyOfPath(path);
      return plan;
    }
    if (!S_ISREG(file.st_mode))
      throw RenderError(quoted + " is neither a file, a device nor a FIFO");
    plan.replaces = true;
    char* real = realpath(path.c_str(), nullptr);
    plan.target = real ? real : path;
    free(real);
    plan.mode = file.st_mode & 0777;
    plan.owner = file.st_uid;
    plan.group = file.st_gid;
    CheckReplaceable(plan, file);
  }
  else if (errno == ENOENT)
  {
    // Nothing there yet, or a link to nothing: the file is created where the links lead.
    plan.target = EndOfLinks(path);
    plan.mode = NewFileMode();
  }
  else
    throw RenderError("cannot write " + quoted + ": " + std::strerror(errno));
  CheckFolder(plan);
  plan.key = KeyOfPath(path);
  return plan;
}

std::string TemporaryNamePattern(const std::string& name, long nameMax)
{
  const long suffix = static_cast<long>(std::strlen(kTemporarySuffix)) + 1; // and the leading dot
  size_t keep = static_cast<size_t>(nameMax > suffix ? nameMax - suffix : 0);
  std::string kept = name;
  if (kept.size() > keep)
  {
    // Never cut inside a UTF-8 character: its continuation bytes are 10xxxxxx.
    while (keep > 0 && (static_cast<unsigned char>(kept[keep]) & 0xC0) == 0x80)
      --keep;
    kept.resize(keep);
  }
  return "." + kept + kTemporarySuffix;
}

PendingOutput::PendingOutput(const OutputPlan& plan, bool openStream) : mPlan(plan)
{
  if (plan.stream)
  {
    mWritePath = plan.path;
    if (openStream)
    {
      mFd = open(plan.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (mFd < 0)
        throw RenderError("cannot write the " + plan.role + " \"" + plan.path + "\": " + std::strerror(errno));
    }
    return;
  }

  // The temporary file lives in the target's folder, so that the final rename never crosses a
  // file system and either replaces the target whole or leaves it as it was.
  const std::string folder = FolderOf(plan.target);
  std::string pattern = folder + "/" + TemporaryNamePattern(NameOf(plan.target), NameMaxOf(folder));
  mFd = mkostemp(pattern.data(), O_CLOEXEC);
  if (mFd < 0)
    throw RenderError("cannot create the " + plan.role + " \"" + plan.path + "\": " + std::strerror(errno));
  mWritePath = pattern;
  mTemporary = true;
  // The replaced file's owner and group where this user may give them (root may; others only
  // a group of their own), then its permission bits: chown may clear some of them.
  if (plan.replaces && (plan.owner != geteuid() || plan.group != getegid()))
  {
    const bool given = fchown(mFd, plan.owner, plan.group) == 0 || fchown(mFd, static_cast<uid_t>(-1), plan.group) == 0;
    static_cast<void>(given); // else the new file keeps this user's owner and group
  }
  fchmod(mFd, plan.mode);
}

PendingOutput::~PendingOutput()
{
  if (mFd >= 0)
    close(mFd);
  if (mTemporary && !mCommitted)
    unlink(mWritePath.c_str());
}

int PendingOutput::TakeDescriptor()
{
  const int fd = mFd;
  mFd = -1;
  return fd;
}

void PendingOutput::Commit()
{
  if (mTemporary && std::rename(mWritePath.c_str(), mPlan.target.c_str()) != 0)
    throw RenderError("cannot write the " + mPlan.role + " \"" + mPlan.path + "\": " + std::strerror(errno));
  mCommitted = true;
}
