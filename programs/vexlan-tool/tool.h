// vexlan-tool: the editor's batch companion. It lists the levels of a level
// file, checks levels against the object catalogues, exports a level's
// planes as JSON or a Tiled map and imports them again, gathers, replaces,
// moves, renames and compares the levels of level files, extracts WAD
// pictures as PNG and draws whole levels as PNG.
//
// Design notes:
// - Every data layer returns what went wrong as an Error, and the tool
//   words its own one-line reason from it (ErrorText: the file and the
//   system's reason, or the file's fault). It has no console: it is linked
//   with the batch backend, so standard output carries nothing but results
//   (plain text, JSON or PNG) and each error is one line on standard error.
// - Nothing escapes a run: RunTool turns any exception into one error line
//   and exit code 1, whatever the input.
// - Standard output is written straight to its descriptor (SystemOutput)
//   so that a failed write is reported with the system's reason
//   ("write error: No space left on device").
// - Every format is read and written by the editor's own operations
//   (ReadLevelDirectory, ReadPlane, WriteLevelFile, the level builder and
//   pack operations, the start-up's loader LoadStartupData,
//   ReadLumpPicture, ReadPaletteFile) and every level picture by the map
//   display's cell pictures (render/cell_picture.h); the tool only converts
//   between them and JSON, Tiled's maps or PNG.
// - RunTool takes its streams as arguments so that tests run it in-process.
#pragma once

#include <array>
#include <iosfwd>
#include <streambuf>
#include <string>
#include <vector>

namespace vexlan_tool {

enum ExitCode : int {
  kSuccess = 0, // done, or nothing found
  kProblem = 1, // the input had a problem or the check found something
  kUsage = 2,   // the command line was wrong
};

// Which of the two streams is a terminal: there, text read from files is
// shown with its control bytes as '?', no PNG is written to `out` and long
// work shows a progress line on `err`.
struct Terminals {
  bool out = false;
  bool err = false;
};

// Runs one command line (the arguments after the program name). Results
// go to `out`, error lines to `err`.
int RunTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
            Terminals terminals);
// The same with `out` no terminal and `terminal` saying whether `err` is.
int RunTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
            bool terminal);

// An output stream's buffer that writes to a file descriptor and keeps the
// errno of the first write that failed; everything after it is dropped.
class SystemOutput : public std::streambuf {
 public:
  explicit SystemOutput(int descriptor);
  ~SystemOutput() override;
  SystemOutput(const SystemOutput&) = delete;
  SystemOutput& operator=(const SystemOutput&) = delete;
  int error() const { return error_; } // 0 while every write succeeded

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Drain();
  int descriptor_;
  int error_ = 0;
  std::array<char, 65536> buffer_{};
};

} // namespace vexlan_tool
