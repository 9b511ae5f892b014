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

bool ReplacementFile::Create(const std::string& name, Backups backups) {
  Discard();
  if (name.empty()) return false;
  const std::optional<std::string> target = ResolveTarget(name);
  if (!target) return false;
  // An existing target that may not be written stays protected, as if it
  // were opened for writing in place.
  struct stat existing {};
  const bool exists = ::stat(target->c_str(), &existing) == 0;
  if (exists && (!S_ISREG(existing.st_mode) || ::access(target->c_str(), W_OK) != 0)) return false;
  const std::string directory = DirectoryOf(*target);
  platform::RemoveLeftoverTemporaryFiles(directory);

  int fd = -1;
  if (gUnnamedAllowed) {
    fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  }
  if (fd >= 0) {
    unnamed_ = true;
  } else {
    // A named temporary beside the target, so the final rename never
    // crosses file systems.
    for (int attempt = 0; attempt < kCreateAttempts && fd < 0; ++attempt) {
      std::string temporary = TemporaryName(*target);
      if (!platform::AddPendingTemporaryFile(temporary.c_str())) return false;
      fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        temporary_ = std::move(temporary);
        break;
      }
      const int reason = errno;
      platform::ForgetPendingTemporaryFile(temporary.c_str());
      if (reason != EEXIST) return false;
    }
    if (fd < 0) return false;
    unnamed_ = false;
  }
  if (exists) ::fchmod(fd, existing.st_mode & 07777); // keep the target's permissions
  fd_ = fd;
  target_ = *target;
  backups_ = backups;
  return true;
}

bool ReplacementFile::WriteAt(uint64_t offset, std::span<const uint8_t> bytes) {
  if (fd_ < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// Gives the unnamed file a name. The /proc route needs no privilege; the
// empty-path one is for systems without /proc.
bool ReplacementFile::LinkUnnamed(const std::string& name) const {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  return ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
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
    if (::link(target_.c_str(), backup.c_str()) == 0) return backup;
    if (errno != EEXIST) {
      refused = true;
      return backup;
    }
  }
  return {};
}

bool ReplacementFile::Commit() {
  if (fd_ < 0) return false;
  bool ok = ::fsync(fd_) == 0;
  if (ok && unnamed_) {
    struct stat existing {};
    if (::lstat(target_.c_str(), &existing) != 0 && errno == ENOENT && LinkUnnamed(target_)) {
      Discard(); // nothing was replaced; closes the file, which now has its name
      return true;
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
      ok = LinkUnnamed(temporary);
      if (ok) {
        temporary_ = std::move(temporary);
      } else {
        platform::ForgetPendingTemporaryFile(temporary.c_str());
      }
    }
  }
  if (ok && refused) {
    // No hard links here: the old file itself becomes the backup.
    ok = std::rename(target_.c_str(), backup.c_str()) == 0;
    if (ok && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
      std::rename(backup.c_str(), target_.c_str());
      ok = false;
    }
  } else {
    ok = ok && std::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok && !backup.empty()) ::unlink(backup.c_str());
  }
  if (ok) {
    platform::ForgetPendingTemporaryFile(temporary_.c_str());
    temporary_.clear();
    if (!backup.empty()) PruneBackups(target_);
  }
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  Discard();
  return ok;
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
