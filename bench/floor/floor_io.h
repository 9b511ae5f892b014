// What both floor programs share: whole-file reads and writes with one
// system call each, and the WAD file name from "vexlan.ini".
//
// The floors are the yardsticks that start-up is measured against: the same
// job on the same files with the least work a straightforward program can
// get away with. They read and write the same file formats as the editor
// but share none of its code beyond the little-endian helpers; they assume
// well-formed input (the generated measuring sets and the demo) and stop at
// the first fault with a one-line message on stderr and exit code 1.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace floor_io {

[[noreturn]] inline void Fail(std::string_view what, std::string_view name) {
  std::fprintf(stderr, "floor: %.*s '%.*s'\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(name.size()), name.data());
  std::exit(1);
}

// The whole file, read with one read (more only if the kernel returns less).
inline std::vector<uint8_t> ReadWhole(const char* name) {
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open", name);
  struct stat info {};
  if (fstat(fd, &info) != 0) Fail("cannot stat", name);
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    if (got <= 0) Fail("cannot read", name);
    done += static_cast<size_t>(got);
  }
  close(fd);
  return bytes;
}

// `size` bytes from `offset` of an open file with one pread.
inline void ReadAt(int fd, std::span<uint8_t> into, int64_t offset, const char* name) {
  size_t done = 0;
  while (done < into.size()) {
    const ssize_t got = pread(fd, into.data() + done, into.size() - done,
                              static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (got <= 0) Fail("cannot read", name);
    done += static_cast<size_t>(got);
  }
}

// The file written under a temporary name beside it, flushed to the disk
// and then renamed over `name`: a compiled catalogue has no count or check
// of its own, so one cut short by a crash at a record's end would be read
// back as a smaller catalogue; a plain program that writes one must make it
// durable before it takes the name, as the editor does.
inline void WriteWhole(const char* name, std::span<const uint8_t> bytes) {
  const std::string temporary = std::string(name) + ".floor-tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("cannot create", temporary);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put <= 0) Fail("cannot write", temporary);
    done += static_cast<size_t>(put);
  }
  if (fsync(fd) != 0 || close(fd) != 0) Fail("cannot write", temporary);
  if (rename(temporary.c_str(), name) != 0) Fail("cannot rename", temporary);
}

// The quoted arguments of one settings or definition line, as views into
// the line: at most `most`, ending at a semicolon where an argument would
// begin or at the line's end. Returns the number found, or -1 for a
// quoting fault.
inline int SplitArguments(std::string_view line, std::string_view* arguments, int most) {
  size_t p = 0;
  int found = 0;
  while (found < most) {
    if (found > 0) ++p; // past the closing quote of the previous argument
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    if (p >= line.size() || line[p] == ';') break;
    if (line[p] != '"') return -1;
    const size_t closing = line.find('"', p + 1);
    if (closing == std::string_view::npos) return -1;
    arguments[found++] = line.substr(p + 1, closing - p - 1);
    p = closing;
  }
  return found;
}

// Calls `each` with every line of a DOS text file: lines end at CR (and a
// LF right after it), Ctrl-Z ends the file, a line keeps 255 characters.
template <typename Each>
void ForEachLine(std::span<const uint8_t> text, Each&& each) {
  const char* data = reinterpret_cast<const char*>(text.data());
  std::string_view rest(data, text.size());
  if (const size_t end = rest.find('\x1a'); end != std::string_view::npos)
    rest = rest.substr(0, end);
  while (!rest.empty()) {
    const size_t cr = rest.find('\r');
    std::string_view line = rest.substr(0, cr);
    if (cr == std::string_view::npos) {
      rest = {};
    } else {
      rest.remove_prefix(cr + 1);
      if (!rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
    }
    if (line.size() > 255) line = line.substr(0, 255);
    each(line);
  }
}

// The WAD file named by the settings file ("zuzezad.wad" without one).
inline std::string WadFilename() {
  std::string name = "zuzezad.wad";
  if (access("vexlan.ini", R_OK) != 0) return name;
  const std::vector<uint8_t> text = ReadWhole("vexlan.ini");
  ForEachLine(text, [&](std::string_view line) {
    std::string_view arguments[2];
    if (SplitArguments(line, arguments, 2) == 2 && arguments[0] == "WadFilename") {
      name = std::string(arguments[1]);
    }
  });
  return name;
}

} // namespace floor_io
