/*
 * The current end is one static line, length and code; scopes save and restore them, so nested
 * scopes must close innermost first.
 */
#include "platform/out_of_memory.h"

#include <algorithm>
#include <cstring>

namespace {

char gLine[platform::kOutOfMemoryLineBytes + 1] = "out of memory";
size_t gLength = std::strlen(gLine);
int gCode = platform::kOutOfMemoryCode;

} // namespace

namespace platform {

void SetOutOfMemoryEnd(std::string_view line, int code) {
  gLength = std::min(line.size(), kOutOfMemoryLineBytes);
  // No NUL is written, so only gLength marks where the line ends.
  std::memcpy(gLine, line.data(), gLength);
  gCode = code;
}

OutOfMemoryEnd CurrentOutOfMemoryEnd() { return {std::string_view(gLine, gLength), gCode}; }

// The old line is copied because its view points into gLine, which the body overwrites.
OutOfMemoryEndScope::OutOfMemoryEndScope(std::string_view line, int code)
    : previousLine_(CurrentOutOfMemoryEnd().line), previousCode_(gCode) {
  SetOutOfMemoryEnd(line, code);
}

OutOfMemoryEndScope::~OutOfMemoryEndScope() { SetOutOfMemoryEnd(previousLine_, previousCode_); }

} // namespace platform
