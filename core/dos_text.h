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
#include <vector>

#include "core/error.h"

constexpr size_t kMaxTextLine = 255;

// Reads the lines of an open file through a block of kBlock bytes, read
// with fread, so that a line costs a search for its end rather than a call
// per character. The file's position moves on a block at a time.
class DosLineReader {
 public:
  static constexpr size_t kBlock = 64 * 1024;
  explicit DosLineReader(std::FILE* file) : file_(file) {}

  // The next line into `line`; false at the end of the file. A read error
  // also ends the file; Failed() then tells it from a clean end.
  bool Next(std::string& line);
  bool Failed() const { return std::ferror(file_) != 0; }

 private:
  bool Fill(); // more bytes into the block; false at the end of the file

  std::FILE* file_;
  std::vector<char> block_;
  size_t start_ = 0; // the next byte not yet taken
  size_t end_ = 0;   // bytes of the block that hold file bytes
  bool ended_ = false;
  bool skipLineFeed_ = false; // the last line ended at a carriage return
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
