// Files opened for one operation and closed on every path out of it.
//
// Every file the program reads is opened through OpenForReading. The open
// itself does not block (a FIFO without a writer would otherwise hold the
// program in the open call for ever), and anything but a regular file is
// refused straight after it, so FIFOs, devices, directories and sockets
// fail the way a missing file does. Symbolic links are followed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

namespace platform {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A file opened for reading, or the errno of the open that failed (0 when
// the name is no regular file).
struct [[nodiscard]] OpenedFile {
  File file;
  int systemError = 0;

  explicit operator bool() const { return file != nullptr; }
  std::FILE* get() const { return file.get(); }
};

// Opens a regular file in the current directory by the name the user gave,
// for reading raw bytes; no file when it cannot be opened or is not a
// regular file.
OpenedFile OpenForReading(const char* name);

// The size of an open regular file; none for anything else.
std::optional<uint64_t> RegularFileSize(std::FILE* file);

// When the named regular file was last modified, in nanoseconds since the
// epoch; none when the name is missing or not a regular file.
std::optional<int64_t> ModificationTime(const char* name);

// What tells one version of a file from another: the file (device and
// inode), its size and when it was last modified, in nanoseconds.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modified = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of an open regular file, or of the regular file a name
// stands for (links followed); none for anything else.
std::optional<FileIdentity> IdentityOf(std::FILE* file);
std::optional<FileIdentity> IdentityOf(const char* name);

// Whether an open stream is a terminal (progress lines are shown only there).
bool IsTerminal(std::FILE* stream);

} // namespace platform
