#include "level/level_io.h"

#include <optional>

namespace level_io {

bool ReadRange(std::FILE* file, uint64_t offset, uint64_t length, std::vector<uint8_t>& out) {
  out.clear();
  if (length == 0) return true; // nothing to read, wherever the offset lies
  const std::optional<uint64_t> fileSize = platform::RegularFileSize(file);
  if (!fileSize) return false;
  const uint64_t size = *fileSize;
  if (offset > size || length > size - offset) return false;
  if (::fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  out.resize(static_cast<size_t>(length));
  return std::fread(out.data(), 1, out.size(), file) == out.size();
}

} // namespace level_io
