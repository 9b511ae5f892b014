/*
 * Opens files for reading and answers questions about them; apart from the terminal test,
 * everything here refuses what is not a regular file. The open checks the type on the descriptor
 * it already holds, so the file checked is the file read. Both identity lookups share one
 * conversion, which keeps their results comparable.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_faults.h"

namespace platform {
namespace {

std::optional<FileIdentity> IdentityFrom(int result, const struct stat& info) {
  if (result != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  // The time is one count of nanoseconds: 2 s and 5 ns give 2,000,000,005.
  return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                      static_cast<uint64_t>(info.st_size),
                      int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

} // namespace

OpenedFile OpenForReading(const char* name) {
  if (FileCallFails(FileCall::kOpen)) return {nullptr, errno};
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {nullptr, errno};
  // Anything but a regular file is refused with no errno of its own.
  struct stat info {};
  const bool statted = ::fstat(fd, &info) == 0;
  const int flags = statted && S_ISREG(info.st_mode) ? ::fcntl(fd, F_GETFL) : -1;
  // Only the open needed non-blocking mode, so it is cleared before the stream reads.
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    // Kept before close, which may change errno.
    const int reason = !statted || S_ISREG(info.st_mode) ? errno : 0;
    ::close(fd);
    return {nullptr, reason};
  }
  File file(::fdopen(fd, "rb"));
  // Without a stream nothing owns the descriptor, so it is closed by hand; once fdopen succeeds,
  // fclose closes it.
  if (!file) {
    const int reason = errno;
    ::close(fd);
    return {nullptr, reason};
  }
  return {std::move(file), 0};
}

std::optional<uint64_t> RegularFileSize(std::FILE* file) {
  struct stat info {};
  if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

std::optional<int64_t> ModificationTime(const char* name) {
  struct stat info {};
  if (::stat(name, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
}

std::optional<FileIdentity> IdentityOf(std::FILE* file) {
  struct stat info {};
  const int result = ::fstat(::fileno(file), &info);
  return IdentityFrom(result, info);
}

std::optional<FileIdentity> IdentityOf(const char* name) {
  struct stat info {};
  const int result = ::stat(name, &info);
  return IdentityFrom(result, info);
}

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

} // namespace platform
