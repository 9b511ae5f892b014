#include "platform/file_faults.h"

#include <array>
#include <atomic>
#include <cerrno>

namespace platform {
namespace {

struct Fault {
  std::atomic<int> calls{0};
  std::atomic<int> failAt{0}; // the count at which the call fails; 0 for none
  std::atomic<int> systemError{0};
};

// Counting starts with the first fault armed, so that an unarmed program
// pays only the load of `gCounting`.
std::atomic<bool> gCounting{false};
std::array<Fault, kFileCallKinds> gFaults;

Fault& FaultOf(FileCall call) { return gFaults[static_cast<size_t>(call)]; }

} // namespace

void FailFileCall(FileCall call, int nth, int systemError) {
  Fault& fault = FaultOf(call);
  fault.systemError.store(systemError);
  fault.failAt.store(fault.calls.load() + nth);
  gCounting.store(true);
}

void ClearFileFaults() {
  for (Fault& fault : gFaults) {
    fault.calls.store(0);
    fault.failAt.store(0);
    fault.systemError.store(0);
  }
  gCounting.store(true);
}

int FileCallCount(FileCall call) { return FaultOf(call).calls.load(); }

bool FileCallFails(FileCall call) {
  if (!gCounting.load(std::memory_order_relaxed)) return false;
  Fault& fault = FaultOf(call);
  const int count = fault.calls.fetch_add(1) + 1;
  if (count != fault.failAt.load()) return false;
  fault.failAt.store(0);
  errno = fault.systemError.load();
  return true;
}

} // namespace platform
