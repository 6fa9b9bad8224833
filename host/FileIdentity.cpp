#include "host/FileIdentity.h"

#include <sys/stat.h>

bool IsSameFile(const std::string& a, const std::string& b)
{
  struct stat statA;
  struct stat statB;
  if (stat(a.c_str(), &statA) != 0 || stat(b.c_str(), &statB) != 0)
    return false;
  return statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;
}
