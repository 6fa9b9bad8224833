/*
 * Decides whether two paths reach one file by comparing keys built with stat. An existing file's
 * key is its device and inode. A file not yet there is keyed by the device and inode of the folder
 * it would be created in, plus its name there. EndOfLinks follows symbolic links by hand, so that
 * a dangling link's target can still be placed in a folder.
 */
#include "host/FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {

constexpr int kMaxLinks = 40;

} // namespace

std::string FolderOf(const std::string& path)
{
  const std::filesystem::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

std::string EndOfLinks(const std::string& path)
{
  std::string current = path;
  for (int hop = 0; hop < kMaxLinks; ++hop)
  {
    struct stat link;
    if (lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
      return current;
    // readlink does not terminate its text, so the buffer has a spare byte and the returned length
    // bounds the string. 255 is used when lstat reports a size of 0.
    std::vector<char> target(static_cast<size_t>(link.st_size > 0 ? link.st_size : 255) + 1, '\0');
    const ssize_t length = readlink(current.c_str(), target.data(), target.size() - 1);
    if (length < 0)
      return current;
    const std::string pointsTo(target.data(), static_cast<size_t>(length));
    current = !pointsTo.empty() && pointsTo[0] == '/' ? pointsTo : FolderOf(current) + "/" + pointsTo;
  }
  return current;
}

FileKey KeyOfPath(const std::string& path)
{
  FileKey key;
  struct stat file;
  if (stat(path.c_str(), &file) == 0)
  {
    key.valid = true;
    key.device = file.st_dev;
    key.inode = file.st_ino;
    return key;
  }
  // Not there yet (or a dangling link): the folder that would hold it, and its name there.
  const std::string end = EndOfLinks(path);
  struct stat folder;
  if (stat(FolderOf(end).c_str(), &folder) != 0)
    return key;
  key.valid = true;
  key.device = folder.st_dev;
  key.inode = folder.st_ino;
  key.name = std::filesystem::path(end).filename().string();
  return key;
}

bool IsSameFile(const std::string& a, const std::string& b)
{
  // Keys that are not valid never compare equal, so two paths that cannot be resolved are not the
  // same file.
  return KeyOfPath(a) == KeyOfPath(b);
}
