// The platform backend of the programs without a console (vexlan-tool,
// vexlan-demo): of the platform services it gives only the end of the
// program when memory runs out, which the counted allocator calls. Console, keyboard, display
// and mouse are not there, so a program linked with this backend that
// still reaches one of them fails to link rather than printing somewhere
// unseen.
#include <unistd.h>

#include "platform/pending_files.h"
#include "platform/platform.h"

namespace platform {

void OutOfMemory() {
  RemovePendingTemporaryFiles();
  static constexpr char kLine[] = "out of memory\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
  _exit(203);
}

} // namespace platform
