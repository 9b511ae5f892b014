// vexlan-tool: the editor's batch companion. It lists the levels of a level
// file, checks levels against the object catalogues, exports a level's
// planes as JSON and imports them again, extracts WAD pictures as PNG and
// draws whole levels as PNG.
//
// Design notes:
// - The tool is linked with the script backend, like the demo maker: the
//   level, WAD and catalogue code reports its failures as console lines,
//   which land in the backend's transcript instead of on standard output.
//   The tool turns each such line into one line on its error stream, so its
//   standard output carries nothing but results (plain text or JSON).
// - Every format is read and written by the editor's own operations
//   (ReadLevelDirectory, ReadPlane, WriteLevelFile, the start-up's catalogue
//   path, ReadLumpPicture, LoadPalette) and every level picture by the map
//   display's DrawMapCell; the tool only converts between them and JSON or
//   PNG, through nlohmann-json and libpng.
// - RunTool takes its streams as arguments so that tests run it in-process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vexlan_tool {

enum ExitCode : int {
  kSuccess = 0, // done, or nothing found
  kProblem = 1, // the input had a problem or the check found something
  kUsage = 2,   // the command line was wrong
};

// Runs one command line (the arguments after the program name). Results
// go to `out`, error lines to `err`; `terminal` says whether `err` is a
// terminal, on which long work shows a progress line.
int RunTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
            bool terminal);

} // namespace vexlan_tool
