#include "platform/pending_files.h"

#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>

#include "platform/signals.h"

namespace {

constexpr int kSlots = 4;

struct PendingSlot {
  char path[PATH_MAX] = {};
  volatile sig_atomic_t used = 0; // set only after `path` is complete
};

PendingSlot gSlots[kSlots];

std::terminate_handler gPreviousTerminate = nullptr;

// An exception that nothing caught, or std::terminate called: the files go
// first, then the handler that was there before (which ends the program).
[[noreturn]] void OnTerminate() {
  platform::RemovePendingTemporaryFiles();
  if (gPreviousTerminate != nullptr) gPreviousTerminate();
  std::abort();
}

// Removes the files on every way out that runs code: exit() and the end
// of main, and std::terminate. Taken once, at the first registration.
void TakeExits() {
  static const bool taken = [] {
    gPreviousTerminate = std::set_terminate(OnTerminate);
    return std::atexit(platform::RemovePendingTemporaryFiles) == 0;
  }();
  (void)taken;
}

// A plain decimal: digits only, no leading zero but in "0" itself, at most
// `limit`.
std::optional<uint64_t> PlainDecimal(std::string_view digits, uint64_t limit) {
  if (digits.empty() || digits.size() > 19 || (digits.size() > 1 && digits.front() == '0')) {
    return std::nullopt;
  }
  uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > limit) return std::nullopt;
  return value;
}

// The paths removed by RemoveLeftoverTemporaryFiles and not taken yet.
std::vector<std::string>& RemovedLeftovers() {
  static std::vector<std::string> removed;
  return removed;
}

// Whether the process `pid` has certainly ended.
bool ProcessGone(int pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

} // namespace

namespace platform {

bool AddPendingTemporaryFile(const char* path) {
  TakeExits();
  const size_t length = std::strlen(path);
  if (length >= PATH_MAX) return false;
  GuardEndingSignals();
  for (PendingSlot& slot : gSlots) {
    if (slot.used) continue;
    std::memcpy(slot.path, path, length + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.used = 1;
    return true;
  }
  return false;
}

void ForgetPendingTemporaryFile(const char* path) {
  for (PendingSlot& slot : gSlots) {
    // Frees one slot per call, so a path added twice must be forgotten twice.
    if (slot.used && std::strcmp(slot.path, path) == 0) {
      slot.used = 0;
      std::atomic_signal_fence(std::memory_order_seq_cst);
      return;
    }
  }
}

void RemovePendingTemporaryFiles() {
  for (PendingSlot& slot : gSlots) {
    if (!slot.used) continue;
    // The result is ignored because a registered file may not exist yet.
    unlink(slot.path);
    slot.used = 0;
  }
}

std::optional<int> TemporaryFileOwner(std::string_view fileName) {
  const size_t mark = fileName.rfind(".tmp");
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  const std::string_view rest = fileName.substr(mark + 4);
  const size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::optional<uint64_t> pid = PlainDecimal(rest.substr(0, dash), INT_MAX);
  const std::optional<uint64_t> number = PlainDecimal(rest.substr(dash + 1), UINT_MAX);
  if (!pid || !number || *pid == 0) return std::nullopt;
  return static_cast<int>(*pid);
}

void RemoveLeftoverTemporaryFiles(const std::string& directory) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    const std::optional<int> owner = TemporaryFileOwner(name);
    if (!owner || *owner == ::getpid() || !ProcessGone(*owner)) continue;
    std::string path;
    if (directory != ".") {
      path = directory;
      if (!directory.ends_with('/')) path += '/';
    }
    path += name;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (::unlink(path.c_str()) == 0) RemovedLeftovers().push_back(std::move(path));
  }
}

std::vector<std::string> TakeRemovedLeftovers() {
  std::vector<std::string> taken;
  taken.swap(RemovedLeftovers());
  return taken;
}

} // namespace platform
