// An advisory lock that programs changing the same file take in turn.
//
// Design notes:
// - The files it guards are replaced by a rename (replacement_file.h), so a
//   lock on the file itself would be a lock on the old inode, which the
//   next program never sees. The lock is an flock(2) on a lock file beside
//   the target instead: ".NAME.lock" in the target's directory, the target
//   resolved through a symbolic link as ReplacementFile resolves it, so the
//   lock outlives every replacement of the target.
// - The holder removes the lock file when it lets go, so none is left
//   behind in the user's folder. That is made safe by checking, after each
//   flock, that the open file is still the one under the name (fstat of the
//   descriptor against stat of the path); a program that locked a file
//   already removed opens the name afresh and tries again.
// - The lock file is created 0666 (the umask applies) and opened for
//   reading only, which flock needs no more than; a lock file another user
//   made can then still be locked. When no lock file can be made or locked
//   (a folder that may not be written, a file system without locks), the
//   lock is unavailable: the caller goes on without it, and its write then
//   fails or succeeds in its own way.
// - The layer prints nothing: TakeWithin tries for at most a given time and
//   says whether the lock was taken, is held by another program, or cannot
//   be had, so that the caller can say that it waits and when it gives up.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace platform {

enum class LockState {
  kLocked,      // the lock is held
  kBusy,        // another program held it for the whole time given
  kUnavailable, // no lock can be had for this file; nothing is held
};

class FileLock {
 public:
  FileLock() = default;
  ~FileLock(); // releases the lock
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;

  // Takes the lock of the file `target`, trying for at most `wait` (zero:
  // once). A lock held before is released first.
  LockState TakeWithin(const std::string& target, std::chrono::milliseconds wait);
  // Removes the lock file and lets go of the lock; nothing when none is held.
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string path_;
};

// The lock file of `target`: ".NAME.lock" beside the file that the name (or
// the symbolic link of that name) stands for; none when the name is empty,
// a dangling link or a loop.
std::optional<std::string> LockFileOf(const std::string& target);

} // namespace platform
