// How a program of the batch backend ends when memory runs out: one line on
// standard error and an exit code, by default "out of memory" and 203 as
// every program of the system ends. A program may set what suits the work
// under way (the tool names the file it is reading, and ends with its own
// code for a failure); the batch backend's OutOfMemory writes the line that
// is set when it is called. The line is kept in fixed static storage, so
// that the end reads it without allocating. The other backends keep their
// own end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kOutOfMemoryCode = 203;
// The longest line kept; a longer one is cut there.
inline constexpr size_t kOutOfMemoryLineBytes = 8191;

// The line (without its line end) and the exit code from now on.
void SetOutOfMemoryEnd(std::string_view line, int code);

struct OutOfMemoryEnd {
  std::string_view line; // in the static storage
  int code;
};
OutOfMemoryEnd CurrentOutOfMemoryEnd();

// Sets the end for as long as it lives; the one before is set again after.
class OutOfMemoryEndScope {
 public:
  OutOfMemoryEndScope(std::string_view line, int code);
  ~OutOfMemoryEndScope();
  OutOfMemoryEndScope(const OutOfMemoryEndScope&) = delete;
  OutOfMemoryEndScope& operator=(const OutOfMemoryEndScope&) = delete;

 private:
  std::string previousLine_;
  int previousCode_;
};

} // namespace platform
