#include "level/level_io.h"

#include <sys/stat.h>

namespace level_io {

bool ReadRange(std::FILE* file, uint64_t offset, uint64_t length, std::vector<uint8_t>& out) {
  out.clear();
  if (length == 0) return true; // nothing to read, wherever the offset lies
  struct stat info {};
  if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  if (offset > size || length > size - offset) return false;
  if (::fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  out.resize(static_cast<size_t>(length));
  return std::fread(out.data(), 1, out.size(), file) == out.size();
}

} // namespace level_io
