// A file opened for one operation and closed on every path out of it.
#pragma once

#include <cstdio>
#include <memory>

namespace platform {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file in the current directory by the name the user gave; none
// when it cannot be opened.
inline File OpenFile(const char* name, const char* mode) { return File(std::fopen(name, mode)); }

} // namespace platform
