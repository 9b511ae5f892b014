// vexlan-tool: the editor's batch companion. It lists the levels of a level
// file, checks levels against the object catalogues, exports a level's
// planes as JSON and imports them again, extracts WAD pictures as PNG and
// draws whole levels as PNG.
//
// Design notes:
// - The settings, WAD, palette and catalogue code returns what went wrong
//   as an Error, and the tool words its own one-line reason from it
//   (ErrorReason: the file and the system's reason, or the file's fault).
//   The level code still reports its failures as console lines; for it the
//   tool is linked with the script backend, whose transcript it turns into
//   lines on its error stream. Either way standard output carries nothing
//   but results (plain text or JSON).
// - Every format is read and written by the editor's own operations
//   (ReadLevelDirectory, ReadPlane, WriteLevelFile, the start-up's loader
//   LoadStartupData, ReadLumpPicture, ReadPaletteFile) and every level picture by the map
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
