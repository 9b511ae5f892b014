// The line syntax that the settings file and the definition files share.
//
// A line ends at a carriage return, and a line feed right after it belongs
// to the line end; a Ctrl-Z or the physical end ends the file. Only the
// first 255 characters of a line count: the rest of a longer line is
// skipped unread. Arguments are double-quoted texts with only spaces or
// tabs before them; a semicolon where an argument would begin starts a
// comment.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/error.h"

constexpr size_t kMaxTextLine = 255;

class DosLineReader {
 public:
  explicit DosLineReader(std::FILE* file) : file_(file) {}

  // The next line into `line`; false at the end of the file. A read error
  // also ends the file; Failed() then tells it from a clean end.
  bool Next(std::string& line);
  bool Failed() const { return std::ferror(file_) != 0; }

 private:
  int Get();

  std::FILE* file_;
  int pending_ = EOF;
  bool ended_ = false;
};

// One quoted argument starting at `position`, after any spaces and tabs.
// True (found): `position` is on the closing quote. False (a semicolon or
// the line's end): `position` is there and the argument is empty. A quoting
// error is the Syntax error of the line in `file`.
Result<bool> ReadQuotedArgument(std::string_view file, const std::string& line, size_t& position,
                                std::string& argument);

// True when `position` is on a semicolon or past the line's end.
inline bool EndsArguments(const std::string& line, size_t position) {
  return position >= line.size() || line[position] == ';';
}
