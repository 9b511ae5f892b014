// Counted allocation. Every operator new block carries a small header with
// its requested size, so that AllocatedBytes() is exactly what the program's
// own allocations hold. FreeMemory() is the budget fixed at its first call
// minus what is held now; the budget is what the system reported available
// then (at most what a signed 32-bit figure can show).
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>

#include "platform/platform.h"
#include "platform/uncounted.h"

namespace {

std::atomic<int64_t> gAllocated{0};
std::atomic<int64_t> gBudget{-1}; // total bytes that may be held; -1 until measured

constexpr size_t kHeader = 16;

// Depth of the UncountedScopes alive on this thread.
[[maybe_unused]] thread_local int gUncountedDepth = 0;

int64_t MeasureAvailable() {
  int64_t available = INT64_MAX;
  if (FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, meminfo) != nullptr) {
      long long kib = 0;
      if (std::sscanf(line, "MemAvailable: %lld kB", &kib) == 1) {
        available = static_cast<int64_t>(kib) * 1024;
        break;
      }
    }
    std::fclose(meminfo);
  }
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    available = std::min<int64_t>(available, static_cast<int64_t>(limit.rlim_cur / 2));
  }
  return available;
}

[[maybe_unused]] void* Allocate(size_t size, size_t alignment, bool mayFail) {
  const bool counted = gUncountedDepth == 0;
  const int64_t budget = gBudget.load(std::memory_order_relaxed);
  // A size this large is refused before any sum is formed with it.
  const bool impossible = size > (SIZE_MAX / 4);
  const bool beyondBudget =
      !impossible && counted && budget >= 0 &&
      gAllocated.load(std::memory_order_relaxed) + static_cast<int64_t>(size) > budget;
  if (impossible || beyondBudget) {
    if (mayFail) return nullptr;
    platform::OutOfMemory();
  }
  const size_t header = std::max(kHeader, alignment);
  void* raw = nullptr;
  if (alignment <= kHeader) {
    raw = std::malloc(size + header);
  } else {
    const size_t total = (size + header + alignment - 1) / alignment * alignment;
    raw = std::aligned_alloc(alignment, total);
  }
  if (raw == nullptr) {
    if (mayFail) return nullptr;
    platform::OutOfMemory();
  }
  auto* block = static_cast<unsigned char*>(raw) + header;
  // An uncounted block records no size, so its release takes nothing off.
  const uint64_t recordedSize = counted ? size : 0;
  const uint64_t recordedHeader = header;
  std::memcpy(block - 16, &recordedSize, 8);
  std::memcpy(block - 8, &recordedHeader, 8);
  gAllocated.fetch_add(static_cast<int64_t>(recordedSize), std::memory_order_relaxed);
  return block;
}

[[maybe_unused]] void Release(void* pointer) {
  if (pointer == nullptr) return;
  auto* block = static_cast<unsigned char*>(pointer);
  uint64_t size = 0;
  uint64_t header = 0;
  std::memcpy(&size, block - 16, 8);
  std::memcpy(&header, block - 8, 8);
  gAllocated.fetch_sub(static_cast<int64_t>(size), std::memory_order_relaxed);
  std::free(block - header);
}

} // namespace

namespace platform {

UncountedScope::UncountedScope() { ++gUncountedDepth; }
UncountedScope::~UncountedScope() { --gUncountedDepth; }

void PreparePages(std::span<uint8_t> bytes) {
#ifdef MADV_POPULATE_WRITE
  if (bytes.empty()) return;
  // Whole pages from the one holding the first byte to the one holding the
  // last: all of them belong to the mapping that holds the buffer, and
  // populating touches no byte of them.
  static const auto kPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<uintptr_t>(bytes.data()) & ~(kPage - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(bytes.data()) + bytes.size();
  // A kernel without it refuses the advice (EINVAL); the pages then come
  // in as the read writes them.
  // madvise wants the address of a page, which only the integer gives.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)bytes;
#endif
}

int64_t AllocatedBytes() { return gAllocated.load(std::memory_order_relaxed); }

int32_t FreeMemory() {
  if (gBudget.load() < 0) {
    const int64_t held = AllocatedBytes();
    const int64_t available = std::min<int64_t>(MeasureAvailable(), INT32_MAX - held);
    gBudget.store(held + std::max<int64_t>(available, 0));
  }
  const int64_t free = gBudget.load() - AllocatedBytes();
  return static_cast<int32_t>(std::clamp<int64_t>(free, INT32_MIN, INT32_MAX));
}

} // namespace platform

#ifndef VEXLAN_PLAIN_ALLOCATOR // sanitizer builds bring their own allocator
void* operator new(size_t size) { return Allocate(size, 0, false); }
void* operator new[](size_t size) { return Allocate(size, 0, false); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0, true); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, 0, true);
}
void* operator new(size_t size, std::align_val_t a) {
  return Allocate(size, static_cast<size_t>(a), false);
}
void* operator new[](size_t size, std::align_val_t a) {
  return Allocate(size, static_cast<size_t>(a), false);
}
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<size_t>(a), true);
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<size_t>(a), true);
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
#endif
