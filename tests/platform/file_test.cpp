// Opening files for reading: only regular files open, nothing blocks, and
// the modification time is given for regular files alone.
#include "platform/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A FIFO that also has a writer, so that even a blocking open returns.
struct FifoWithWriter {
  // Stays -1 until the connected FIFO case opens it. The struct outlives the loop over the cases,
  // so the writer is still there when that FIFO is opened for reading.
  int writer = -1;
  ~FifoWithWriter() {
    if (writer >= 0) ::close(writer);
  }
};

// A failed ASSERT returns from this helper only; the failure is recorded, but the calling test
// runs on.
void MakeFifo(const char* name) { ASSERT_EQ(::mkfifo(name, 0600), 0) << std::strerror(errno); }

// The descriptor goes into `fd` before the first check, so the caller can close it even when the
// bind fails.
void MakeSocket(const char* name, int& fd) {
  fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // At most size - 1 bytes are copied into the zeroed struct, so the path keeps its terminating
  // null.
  std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
}

// While it lives, an open that blocks ends the test program (SIGALRM)
// instead of hanging it.
class NoHang {
 public:
  // The process has a single alarm, so guards must not overlap: a second one would replace the
  // first one's countdown, and either destructor would cancel it.
  NoHang() { ::alarm(10); }
  ~NoHang() { ::alarm(0); }
};

struct OpenCase {
  const char* what;
  const char* name;
  // Run by the loop just before the open, inside the temporary directory, so relative names land
  // there.
  std::function<void()> prepare;
  std::optional<std::string> contents; // none: the open must fail
  int systemError = 0;                 // the errno of a failed open; 0 for a refusal
};

TEST(OpenForReading, OpensRegularFilesAndRefusesEverythingElseAtOnce) {
  testing_support::TempDir dir;
  FifoWithWriter connected;
  int socketFd = -1;
  const OpenCase cases[] = {
      {"regular file", "plain.bin",
       [] { testing_support::WriteFile("plain.bin", std::string("abc\0d", 5)); },
       std::string("abc\0d", 5)},
      {"empty regular file", "empty.bin", [] { testing_support::WriteFile("empty.bin", ""); }, ""},
      {"symbolic link to a regular file", "link.bin",
       [] {
         testing_support::WriteFile("target.bin", "xyz");
         fs::create_symlink("target.bin", "link.bin");
       },
       "xyz"},
      {"missing", "missing.bin", [] {}, std::nullopt, ENOENT},
      {"dangling symbolic link", "dangling.bin",
       [] { fs::create_symlink("nowhere", "dangling.bin"); }, std::nullopt, ENOENT},
      {"directory", "folder.bin", [] { fs::create_directory("folder.bin"); }, std::nullopt},
      {"FIFO without a writer", "lonely.fifo", [] { MakeFifo("lonely.fifo"); }, std::nullopt},
      {"FIFO with a writer", "busy.fifo",
       [&] {
         MakeFifo("busy.fifo");
         // On Linux, opening a FIFO with O_RDWR succeeds without a peer, whereas O_WRONLY |
         // O_NONBLOCK would fail with ENXIO as long as nobody reads.
         connected.writer = ::open("busy.fifo", O_RDWR | O_NONBLOCK);
         ASSERT_GE(connected.writer, 0);
         // With four bytes waiting, neither an open nor a read would block, so a refusal here has
         // to come from the kind of file.
         ASSERT_EQ(::write(connected.writer, "data", 4), 4);
       },
       std::nullopt},
      {"character device", "/dev/null", [] {}, std::nullopt},
      {"socket", "listening.sock", [&] { MakeSocket("listening.sock", socketFd); }, std::nullopt,
       ENXIO},
  };
  for (const OpenCase& c : cases) {
    c.prepare();
    platform::File file;
    {
      // The guard covers the open alone; the file is moved out of the block so that the reads
      // below run with the alarm cancelled.
      NoHang guard;
      platform::OpenedFile opened = platform::OpenForReading(c.name);
      EXPECT_EQ(opened.systemError, c.systemError) << c.what;
      file = std::move(opened.file);
    }
    EXPECT_EQ(file != nullptr, c.contents.has_value()) << c.what;
    if (!file || !c.contents) continue;
    const int flags = ::fcntl(::fileno(file.get()), F_GETFL);
    EXPECT_EQ(flags & O_NONBLOCK, 0) << c.what << ": reads would not wait";
    EXPECT_EQ(platform::RegularFileSize(file.get()), c.contents->size()) << c.what;
    // One byte more than expected, so a file that is too long shows up: for the 5 bytes of
    // "abc\0d" the buffer holds 6, fread returns 5 and the string shrinks to 5.
    std::string read(c.contents->size() + 1, '\0');
    read.resize(std::fread(read.data(), 1, read.size(), file.get()));
    EXPECT_EQ(read, *c.contents) << c.what;
  }
  if (socketFd >= 0) ::close(socketFd);
}

TEST(ModificationTime, OnlyRegularFilesHaveOne) {
  testing_support::TempDir dir;
  testing_support::WriteFile("old.def", "1");
  const auto when = fs::file_time_type::clock::now() - std::chrono::hours(5);
  fs::last_write_time("old.def", when);
  fs::create_symlink("old.def", "link.def");
  fs::create_directory("folder.def");
  MakeFifo("pipe.def");

  const std::optional<int64_t> old = platform::ModificationTime("old.def");
  ASSERT_TRUE(old);
  testing_support::WriteFile("new.def", "2");
  const std::optional<int64_t> fresh = platform::ModificationTime("new.def");
  ASSERT_TRUE(fresh);
  // Five hours apart, to the nanosecond the file system keeps.
  EXPECT_NEAR(static_cast<double>(*fresh - *old), 5 * 3600e9, 1e9);
  EXPECT_EQ(platform::ModificationTime("link.def"), old) << "a link gives its target's time";
  for (const char* name : {"missing.def", "folder.def", "pipe.def", "/dev/null"}) {
    EXPECT_EQ(platform::ModificationTime(name), std::nullopt) << name;
  }
}

} // namespace
