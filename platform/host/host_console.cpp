// Placeholder terminal half of the host backend; replaced by the real one.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/host/host_internal.h"
#include "platform/platform.h"

namespace platform {
namespace {
bool gEnded = false;
}
void ConsoleClear() {}
void ConsolePrint(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }
void ConsoleLineEnd() { std::fputc('\n', stdout); }
void ConsoleBackspace() { std::fputc('\b', stdout); }
void ConsoleColumn(int) {}
bool KeyWaiting() { return true; }
uint8_t ReadKeyByte() {
  std::fflush(stdout);
  const int c = std::getchar();
  if (c == EOF) {
    gEnded = true;
    return 27;
  }
  return static_cast<uint8_t>(c == '\n' ? 13 : c);
}
bool InputEnded() { return gEnded; }
void ExitProgram(int code) {
  std::fflush(stdout);
  std::exit(code);
}
void OutOfMemory() { _exit(203); }
} // namespace platform

namespace platform::host {
void RestoreTerminal() {}
} // namespace platform::host
