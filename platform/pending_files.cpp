#include "platform/pending_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSlots = 4;

struct PendingSlot {
  char path[PATH_MAX] = {};
  volatile sig_atomic_t used = 0; // set only after `path` is complete
};

PendingSlot gSlots[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void OnSignal(int signal) {
  platform::RemovePendingTemporaryFiles();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  raise(signal); // delivered with its default action when this handler returns
}

// Signals nobody handles get this module's handler; ignored signals and
// the handlers of others are left alone.
void GuardSignals() {
  for (const int signal : kSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals) sigaddset(&action.sa_mask, other);
    sigaction(signal, &action, nullptr);
  }
}

} // namespace

namespace platform {

bool AddPendingTemporaryFile(const char* path) {
  static const bool atExit = [] { return std::atexit(RemovePendingTemporaryFiles) == 0; }();
  (void)atExit;
  const size_t length = std::strlen(path);
  if (length >= PATH_MAX) return false;
  GuardSignals();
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
    unlink(slot.path);
    slot.used = 0;
  }
}

} // namespace platform
