/*
 * Keeps a small fixed table of paths that normal code fills and clears, and that a signal handler
 * or normal exit can sweep; a slot's path counts only while its `used` flag is set.
 */
#include "platform/pending_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/signals.h"

namespace {

constexpr int kSlots = 4;

struct PendingSlot {
  char path[PATH_MAX] = {};
  volatile sig_atomic_t used = 0; // set only after `path` is complete
};

PendingSlot gSlots[kSlots];

} // namespace

namespace platform {

bool AddPendingTemporaryFile(const char* path) {
  // A static initializer runs once, so repeated calls register the exit handler a single time.
  static const bool atExit = [] { return std::atexit(RemovePendingTemporaryFiles) == 0; }();
  (void)atExit;
  const size_t length = std::strlen(path);
  if (length >= PATH_MAX) return false;
  GuardEndingSignals();
  for (PendingSlot& slot : gSlots) {
    if (slot.used) continue;
    std::memcpy(slot.path, path, length + 1);
    // Keeps the compiler from moving the copy past the flag: a handler interrupting here finds the
    // slot unused or its path whole.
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

} // namespace platform
