#pragma once
// Whether two paths name the same file, however they are spelt: through symbolic links,
// "." and "..", or hard links, and also for a file that a run is about to create.

#include <sys/types.h>

#include <string>

// What a path names: an existing file's device and inode (through its symbolic links); for a
// path that does not exist yet, the device and inode of the folder it would be created in and
// the name it would get there.
struct FileKey
{
  bool valid = false; // false when neither the file nor its folder can be found
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;   // empty for an existing file

  bool operator==(const FileKey& other) const
  {
    return valid && other.valid && device == other.device && inode == other.inode && name == other.name;
  }
};

FileKey KeyOfPath(const std::string& path);

// True when both paths exist, or would be created, as the same file.
bool IsSameFile(const std::string& a, const std::string& b);

// The folder a path names a file in: its parent, or "." for a bare name.
std::string FolderOf(const std::string& path);

// Where a chain of symbolic links ends: `path` itself when it is no link, else the path its last
// link points to, which need not exist (a dangling link). Relative link targets are taken from
// the link's own folder. Gives up (returns the last link) after 40 links, as the system does.
std::string EndOfLinks(const std::string& path);
