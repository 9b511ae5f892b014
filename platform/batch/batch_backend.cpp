// The platform backend of the programs without a console (vexlan-tool,
// vexlan-demo): of the platform services it gives only the end of the
// program when memory runs out, which the counted allocator calls, with the
// line and exit code that the program set (platform/out_of_memory.h).
// Console, keyboard, display and mouse are not there, so a program linked
// with this backend that still reaches one of them fails to link rather
// than printing somewhere unseen.
#include <unistd.h>

#include "platform/out_of_memory.h"
#include "platform/pending_files.h"
#include "platform/platform.h"

namespace platform {

void OutOfMemory() {
  RemovePendingTemporaryFiles();
  const OutOfMemoryEnd end = CurrentOutOfMemoryEnd();
  // The line and its end in one write, so that it is never torn.
  char line[kOutOfMemoryLineBytes + 1];
  end.line.copy(line, end.line.size());
  line[end.line.size()] = '\n';
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, end.line.size() + 1);
  _exit(end.code);
}

} // namespace platform
