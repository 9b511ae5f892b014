#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include "platform/replacement_file.h"

namespace platform {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The pause between two tries grows from the first to the longest, so a
// lock let go soon is taken soon and a long wait costs little.
constexpr milliseconds kFirstPause{2};
constexpr milliseconds kLongestPause{50};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

std::optional<std::string> LockFileOf(const std::string& target) {
  if (target.empty()) return std::nullopt;
  const std::optional<std::string> file = ReplacedFileOf(target);
  if (!file) return std::nullopt;
  const size_t slash = file->rfind('/');
  if (slash == std::string::npos) return "." + *file + ".lock";
  return file->substr(0, slash + 1) + "." + file->substr(slash + 1) + ".lock";
}

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

LockState FileLock::TakeWithin(const std::string& target, milliseconds wait) {
  Release();
  const std::optional<std::string> path = LockFileOf(target);
  if (!path) return LockState::kUnavailable;
  const Clock::time_point deadline = Clock::now() + wait;
  milliseconds pause = kFirstPause;
  for (;;) {
    // Never blocks (a FIFO of that name), never follows a link planted
    // under the name.
    const int fd = ::open(
        path->c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return LockState::kUnavailable;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      return LockState::kUnavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // The holder before may have removed the file between our open and
      // our flock: then the lock is on a file nobody else will open.
      struct stat named {};
      if (::lstat(path->c_str(), &named) == 0 && SameFile(opened, named)) {
        fd_ = fd;
        path_ = *path;
        return LockState::kLocked;
      }
      ::close(fd);
      continue;
    }
    const int reason = errno;
    ::close(fd);
    if (reason != EWOULDBLOCK && reason != EINTR) return LockState::kUnavailable;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return LockState::kBusy;
    std::this_thread::sleep_for(
        std::min<Clock::duration>(pause, std::chrono::ceil<milliseconds>(deadline - now)));
    pause = std::min(pause * 2, kLongestPause);
  }
}

void FileLock::Release() {
  if (fd_ < 0) return;
  // Removed while still locked, so that whoever locks the old file next
  // finds it gone from the name and opens the name afresh.
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

} // namespace platform
