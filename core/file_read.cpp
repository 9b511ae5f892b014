/*
 * Reads open files in two ways: ReadExactly and ReadRange go through the stream and move its
 * position, while ReadSome and ReadAt use pread on the descriptor. ReadAt repeats ReadSome until
 * the span is full.
 */
#include "core/file_read.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file.h"

Result<platform::File> OpenFileForReading(const char* name) {
  errno = 0;
  platform::OpenedFile opened = platform::OpenForReading(name);
  if (!opened) return OpenError(name, opened.systemError);
  return std::move(opened.file);
}

bool ReadExactly(std::FILE* file, std::span<uint8_t> into) {
  return std::fread(into.data(), 1, into.size(), file) == into.size();
}

bool ReadRange(std::FILE* file, uint64_t offset, uint64_t length, std::vector<uint8_t>& out) {
  out.clear();
  if (length == 0) return true; // nothing to read, wherever the offset lies
  const std::optional<uint64_t> fileSize = platform::RegularFileSize(file);
  if (!fileSize) return false;
  const uint64_t size = *fileSize;
  // Testing the offset first keeps the subtraction from wrapping: with size 100 and offset 90, a
  // length of 20 exceeds the 10 left and fails before `out` grows.
  if (offset > size || length > size - offset) return false;
  if (::fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  out.resize(static_cast<size_t>(length));
  return ReadExactly(file, out);
}

size_t ReadSome(std::FILE* file, uint64_t offset, std::span<uint8_t> into) {
  for (;;) {
    const ssize_t got =
        ::pread(::fileno(file), into.data(), into.size(), static_cast<off_t>(offset));
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) return kReadFailed;
  }
}

bool ReadAt(std::FILE* file, uint64_t offset, std::span<uint8_t> into) {
  size_t done = 0;
  while (done < into.size()) {
    const size_t got = ReadSome(file, offset + done, into.subspan(done));
    // A short read is continued, but kReadFailed is the largest size_t and must not reach the sum
    // below.
    if (got == 0 || got == kReadFailed) return false;
    done += got;
  }
  return true;
}
