/*
 * Supplies the fixed start of a level file, opens level files, and checks a plane's place against
 * the file size before it is read.
 */
#include "level/level_io.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace level_io {

std::array<uint8_t, kLevelHeaderBytes> FileHeader(bool gameLevels) {
  std::array<uint8_t, kLevelHeaderBytes> header{};
  std::copy_n(gameLevels ? kGameMagic : kCombatMagic, 4, header.begin());
  std::copy_n(kVersion, 4, header.begin() + 4);
  return header;
}

Result<platform::File> OpenLevelFile(const char* fileName) {
  errno = 0; // a name that opens but is no regular file leaves no errno
  platform::OpenedFile opened = platform::OpenForReading(fileName);
  if (!opened) return OpenError(fileName, opened.systemError);
  return std::move(opened.file);
}

bool PlaneInFile(std::FILE* file, uint64_t offset, uint64_t length) {
  if (length == 0) return true;
  const std::optional<uint64_t> size = platform::RegularFileSize(file);
  // Subtracting keeps a huge offset plus length from wrapping round: in a 100-byte file, offset 90
  // leaves 10, so length 20 is refused.
  return size && offset <= *size && length <= *size - offset;
}

} // namespace level_io
