#include "platform/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/file_faults.h"
#include "platform/pending_files.h"

namespace {

constexpr int kCreateAttempts = 100;
constexpr int kBackupAttempts = 100;

bool gUnnamedAllowed = true;

// The file a save replaces: the name itself, or the file a symbolic link
// names. None for a dangling link, a loop, or a name that cannot be looked
// up at all.
std::optional<std::string> ResolveTarget(const std::string& name) {
  struct stat status {};
  if (::lstat(name.c_str(), &status) != 0) {
    if (errno == ENOENT) return name;
    return std::nullopt;
  }
  if (!S_ISLNK(status.st_mode)) return name;
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TemporaryName(const std::string& target) {
  static unsigned counter = 0;
  return target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// The numbers N of our backups NAME.~N~ beside the target, highest first.
std::vector<uint32_t> BackupNumbers(const std::string& target) {
  std::vector<uint32_t> numbers;
  const std::string base = BaseNameOf(target);
  std::error_code error;
  for (std::filesystem::directory_iterator it(DirectoryOf(target), error), end; !error && it != end;
       it.increment(error)) {
    const std::optional<uint32_t> number = ParseBackupNumber(base, it->path().filename().string());
    if (number) numbers.push_back(*number);
  }
  std::sort(numbers.begin(), numbers.end(), std::greater<>());
  return numbers;
}

std::string BackupName(const std::string& target, uint32_t number) {
  return target + ".~" + std::to_string(number) + "~";
}

void PruneBackups(const std::string& target) {
  const std::vector<uint32_t> numbers = BackupNumbers(target);
  for (size_t i = kKeptBackups; i < numbers.size(); ++i) {
    ::unlink(BackupName(target, numbers[i]).c_str());
  }
}

// The file calls of a replacement, each failed first when the fault
// injector says so (file_faults.h).
using platform::FileCall;
using platform::FileCallFails;

int OpenFile(const std::string& path, int flags) {
  if (FileCallFails(FileCall::kOpen)) return -1;
  return ::open(path.c_str(), flags, 0666);
}

ssize_t WriteFile(int fd, std::span<const uint8_t> bytes, off_t offset) {
  if (FileCallFails(FileCall::kWrite)) return -1;
  return ::pwrite(fd, bytes.data(), bytes.size(), offset);
}

int SyncFile(int fd) {
  if (FileCallFails(FileCall::kSync)) return -1;
  return ::fsync(fd);
}

int RenameFile(const std::string& from, const std::string& to) {
  if (FileCallFails(FileCall::kRename)) return -1;
  return std::rename(from.c_str(), to.c_str());
}

int LinkFile(int fromDirectory, const std::string& from, const std::string& to, int flags) {
  if (FileCallFails(FileCall::kLink)) return -1;
  return ::linkat(fromDirectory, from.c_str(), AT_FDCWD, to.c_str(), flags);
}

} // namespace

std::optional<std::string> ReplacedFileOf(const std::string& name) { return ResolveTarget(name); }

std::optional<uint32_t> ParseBackupNumber(std::string_view base, std::string_view name) {
  if (!name.starts_with(base)) return std::nullopt;
  name.remove_prefix(base.size());
  if (!name.starts_with(".~") || !name.ends_with('~')) return std::nullopt;
  const std::string_view digits = name.substr(2, name.size() - 3);
  if (digits.empty() || digits.size() > kBackupDigits || digits.front() == '0') return std::nullopt;
  uint32_t number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<uint32_t>(c - '0');
  }
  return number;
}

void ReplacementFile::AllowUnnamedFiles(bool allowed) { gUnnamedAllowed = allowed; }

ReplacementFile::~ReplacementFile() { Discard(); }

platform::FileResult ReplacementFile::Create(const std::string& name, Backups backups) {
  using platform::FileResult;
  Discard();
  if (name.empty()) return FileResult::Failed(0);
  const std::optional<std::string> target = ResolveTarget(name);
  if (!target) return FileResult::Failed(errno);
  // An existing target that may not be written stays protected, as if it
  // were opened for writing in place.
  struct stat existing {};
  const bool exists = ::stat(target->c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return FileResult::Failed(0);
  if (exists && ::access(target->c_str(), W_OK) != 0) return FileResult::Failed(errno);
  const std::string directory = DirectoryOf(*target);
  platform::RemoveLeftoverTemporaryFiles(directory);

  int fd = -1;
  if (gUnnamedAllowed) fd = OpenFile(directory, O_TMPFILE | O_WRONLY | O_CLOEXEC);
  if (fd >= 0) {
    unnamed_ = true;
  } else {
    // A named temporary beside the target, so the final rename never
    // crosses file systems.
    int reason = 0;
    for (int attempt = 0; attempt < kCreateAttempts && fd < 0; ++attempt) {
      std::string temporary = TemporaryName(*target);
      if (!platform::AddPendingTemporaryFile(temporary.c_str())) return FileResult::Failed(0);
      fd = OpenFile(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
      if (fd >= 0) {
        temporary_ = std::move(temporary);
        break;
      }
      reason = errno;
      platform::ForgetPendingTemporaryFile(temporary.c_str());
      if (reason != EEXIST) return FileResult::Failed(reason);
    }
    if (fd < 0) return FileResult::Failed(reason);
    unnamed_ = false;
  }
  if (exists) ::fchmod(fd, existing.st_mode & 07777); // keep the target's permissions
  fd_ = fd;
  target_ = *target;
  backups_ = backups;
  return {};
}

platform::FileResult ReplacementFile::WriteAt(uint64_t offset, std::span<const uint8_t> bytes) {
  if (fd_ < 0) return platform::FileResult::Failed(EBADF);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = WriteFile(fd_, bytes.subspan(done), static_cast<off_t>(offset + done));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return platform::FileResult::Failed(errno);
    if (written == 0) return platform::FileResult::Failed(ENOSPC); // a write that took nothing
    done += static_cast<size_t>(written);
  }
  return {};
}

// Gives the unnamed file a name. The /proc route needs no privilege; the
// empty-path one is for systems without /proc.
platform::FileResult ReplacementFile::LinkUnnamed(const std::string& name) const {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (LinkFile(AT_FDCWD, self, name, AT_SYMLINK_FOLLOW) == 0) return {};
  if (errno == EEXIST) return platform::FileResult::Failed(errno);
  if (LinkFile(fd_, "", name, AT_EMPTY_PATH) == 0) return {};
  return platform::FileResult::Failed(errno);
}

// Hard-links the target to its next backup name. Empty when there is no
// backup to keep or no hard link could be made; `refused` then tells
// whether the file system refuses hard links, so the old file has to be
// renamed instead.
std::string ReplacementFile::LinkBackup(bool& refused) const {
  refused = false;
  struct stat existing {};
  if (backups_ == Backups::kNone || ::lstat(target_.c_str(), &existing) != 0 ||
      !S_ISREG(existing.st_mode)) {
    return {};
  }
  const std::vector<uint32_t> numbers = BackupNumbers(target_);
  uint32_t number = numbers.empty() ? 1 : numbers.front() + 1;
  for (int attempt = 0; attempt < kBackupAttempts && number <= kLastBackupNumber;
       ++attempt, ++number) {
    std::string backup = BackupName(target_, number);
    if (LinkFile(AT_FDCWD, target_, backup, 0) == 0) return backup;
    if (errno != EEXIST) {
      refused = true;
      return backup;
    }
  }
  return {};
}

platform::FileResult ReplacementFile::Commit() {
  if (fd_ < 0) return platform::FileResult::Failed(EBADF);
  // The errno of the first call that failed; the calls that clean up after
  // it may change errno.
  int failure = 0;
  bool ok = SyncFile(fd_) == 0;
  if (!ok) failure = errno;
  if (ok && unnamed_) {
    struct stat existing {};
    if (::lstat(target_.c_str(), &existing) != 0 && errno == ENOENT && LinkUnnamed(target_)) {
      Discard(); // nothing was replaced; closes the file, which now has its name
      return {};
    }
  }
  // The backup is made first, so that the new file has a name of its own
  // only for the two calls that link it and move it over the target.
  bool refused = false;
  const std::string backup = ok ? LinkBackup(refused) : std::string();
  if (ok && unnamed_) {
    // The name is registered before it exists, so a signal between the
    // link and the rename still removes it.
    std::string temporary = TemporaryName(target_);
    ok = platform::AddPendingTemporaryFile(temporary.c_str());
    if (ok) {
      const platform::FileResult linked = LinkUnnamed(temporary);
      ok = linked.ok();
      failure = linked.systemError();
      if (ok) {
        temporary_ = std::move(temporary);
      } else {
        platform::ForgetPendingTemporaryFile(temporary.c_str());
      }
    }
  }
  if (ok && refused) {
    // No hard links here: the old file itself becomes the backup.
    ok = RenameFile(target_, backup) == 0;
    if (!ok) failure = errno;
    if (ok && RenameFile(temporary_, target_) != 0) {
      failure = errno;
      std::rename(backup.c_str(), target_.c_str());
      ok = false;
    }
  } else if (ok) {
    ok = RenameFile(temporary_, target_) == 0;
    if (!ok) failure = errno;
  }
  if (!ok && !refused && !backup.empty()) ::unlink(backup.c_str());
  if (ok) {
    platform::ForgetPendingTemporaryFile(temporary_.c_str());
    temporary_.clear();
    if (!backup.empty()) PruneBackups(target_);
  }
  if (::close(fd_) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  fd_ = -1;
  Discard();
  if (!ok) return platform::FileResult::Failed(failure);
  return {};
}

void ReplacementFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    platform::ForgetPendingTemporaryFile(temporary_.c_str());
    temporary_.clear();
  }
  unnamed_ = false;
}
