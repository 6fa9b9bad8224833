#pragma once
// Whether two paths name the same file, however they are spelt: through symbolic links,
// "." and "..", or hard links.

#include <string>

// True when both paths exist and are the same file (same device and inode).
bool IsSameFile(const std::string& a, const std::string& b);
