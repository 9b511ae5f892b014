// The platform layer's own storage (key queues, the script transcript, the
// window state) is no part of what the program allocates: blocks made while
// an UncountedScope lives are left out of AllocatedBytes() and FreeMemory(),
// whenever they are released. Without it, a key queue that grows by a chunk
// or a transcript that doubles would show in the Status figures.
#pragma once

namespace platform {

class UncountedScope {
 public:
  UncountedScope();
  ~UncountedScope();
  UncountedScope(const UncountedScope&) = delete;
  UncountedScope& operator=(const UncountedScope&) = delete;
};

} // namespace platform
