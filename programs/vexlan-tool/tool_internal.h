// Shared parts of the subcommands: the parsed command line, error lines,
// level look-up, output files and the JSON and PNG conversions.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/planes.h"
#include "gfx/gfx.h"
#include "level/level.h"
#include "level/level_pack.h"
#include "platform/file_lock.h"
#include "programs/vexlan-tool/reasoned.h"
#include "render/png_file.h"
#include "startup/startup_data.h"

struct CellLayers;

namespace vexlan_tool {

// One subcommand's command line after parsing.
struct Invocation {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options; // "-o" -> value, "--json" -> ""
  std::ostream& out;
  std::ostream& err;
  bool terminal;            // `err` is a terminal
  bool outTerminal = false; // `out` is a terminal
  std::string subcommand;   // named by usage errors
  mutable bool writeFailureShown = false;
  // Every option with its value in the order given, repeated ones too;
  // `options` keeps the last of each.
  std::vector<std::pair<std::string, std::string>> given{};

  bool Has(const std::string& option) const { return options.count(option) != 0; }
  const std::string& Value(const std::string& option) const { return options.at(option); }
  // The values of every `option` given, in order.
  std::vector<std::string> All(const std::string& option) const;
  // "vexlan-tool: <message>" on the error stream; returns kProblem.
  int Fail(std::string_view message) const;
  // The same with the pointer to the subcommand's --help; returns kUsage.
  int Usage(std::string_view message) const;
  // "vexlan-tool: write error: <the system's reason>" for standard output,
  // once however often it is called; returns kProblem.
  int WriteFailed() const;
  // WriteFailed for the name "-", otherwise "NAME: cannot be written".
  int OutputFailed(const std::string& name) const;
  // Text from a file (a level name) as it is shown on `out`.
  std::string OutText(std::string_view text) const;
};

// The text as it may be shown: on a terminal every control character (0-31,
// 127, 128-159 as a byte or as a UTF-8 character) becomes '?', so that a
// name can neither move the cursor nor send the terminal a command, and
// well-formed UTF-8 stays whole; elsewhere it is unchanged.
std::string TerminalText(std::string_view text, bool terminal);

// A level name (its slot's bytes) as the tool's text output shows it: the
// well-formed UTF-8 characters as they are, every other byte as \xHH and a
// backslash as \\, so that any name reads back to its bytes. kQuoted is
// diff's form: in double quotes, a quote as \", and the control
// characters (0-31, 127, U+0080 to U+009F) as \xHH too. The plain form is
// shown on a terminal through TerminalText.
enum class NameForm { kPlain, kQuoted };
std::string NameText(std::string_view name, NameForm form = NameForm::kPlain);

int ListCommand(Invocation& call);
int CheckCommand(Invocation& call);
int ExportCommand(Invocation& call);
int TilesetsCommand(Invocation& call);
int ImportCommand(Invocation& call);
int ExtractCommand(Invocation& call);
int RenderCommand(Invocation& call);
int ViewCommand(Invocation& call);
int BuildCommand(Invocation& call);
int PutCommand(Invocation& call);
int RemoveCommand(Invocation& call);
int MoveCommand(Invocation& call);
int RenameCommand(Invocation& call);
int DiffCommand(Invocation& call);
int ReplaceCommand(Invocation& call);
int StatsCommand(Invocation& call);

// The settings of vexlan.ini when the current directory has one (its
// reports are warning lines), otherwise the defaults.
Options ReadSettingsIfPresent(const Invocation& call);

// The slot that LEVEL names: a slot number (digits only) or a level name,
// looked up as the Edit command does (lowest slot, ASCII letters without
// case). None when no present slot matches.
std::optional<int> FindLevel(const LevelDirectory& directory, const std::string& level);

// The slot that the positional argument `levelArgument` names (see
// SelectLevel) or, when the command line has no such argument, every used
// slot in order; none after SelectLevel's error line.
std::optional<std::vector<int>> LevelSlots(const Invocation& call, const LevelDirectory& directory,
                                           const std::string& file, size_t levelArgument);
// The level directory of FILE; none after one error line.
std::unique_ptr<LevelDirectory> ReadDirectory(const Invocation& call, const std::string& file);
// FILE opened as a pack, its directory read from the open file, with the
// error line of ReadDirectory when it cannot be.
std::optional<OpenPack> OpenPackOf(const Invocation& call, const std::string& file);

// Takes the lock for changing FILE: after a second of waiting the line
// "Waiting for 'FILE', which another program is changing...", after 30
// seconds in all the error line "FILE: being changed by another program;
// nothing was written" and false.
bool LockForChange(const Invocation& call, platform::FileLock& lock, const std::string& file);
// Whether a level file may be written over FILE: false when there is no
// file of that name, true when there is one that may be replaced, and none
// after the error line when it is a regular file but no level file and
// --force was not given.
std::optional<bool> OutputMayBeReplaced(const Invocation& call, const std::string& file);
// FindLevel, with the error line "FILE: no level 'LEVEL'" when there is none.
std::optional<int> SelectLevel(const Invocation& call, const LevelDirectory& directory,
                               const std::string& file, const std::string& level);
// The tool's one wording of an Error: "FILE: " (kShown, when the error
// names a file) and the system's reason when a call failed, otherwise a
// short account of the file's fault: "not a regular file", "cut short or
// damaged", "cannot be written", or the console line of a Format or Syntax
// error (core/error.h), a Syntax error with its line.
enum class FileName { kShown, kLeftOut };
std::string ErrorText(const Error& error, FileName name = FileName::kShown);
// The settings, the WAD directory and the catalogues as the editor's
// start-up obtains them from the current directory; what start-up reports
// on the way is dropped. None after the error line "cannot load the
// catalogues: <reason>" when start-up would end the program.
std::optional<StartupData> LoadStartupData(const Invocation& call);

// One level of a level file: the slot's name bytes and the three planes.
struct LevelRead {
  std::string name;
  LevelPlanes planes;
};
// The level LEVEL of FILE (see FindLevel) with its planes read by
// ReadPlane; none after the error lines, "FILE: PLANE: <console line>" for
// the first plane that cannot be read.
std::optional<LevelRead> ReadLevel(const Invocation& call, const std::string& file,
                                   const std::string& level);

// Writes the bytes to the file (beside it first, moved over it when
// complete) or to `out` for the name "-". False when it fails.
bool WriteOutput(const std::string& name, std::string_view bytes, std::ostream& out);
// Where a PNG goes: the -o file, or standard output ("-") without it;
// none after a usage error line when that would be a terminal.
std::optional<std::string> PictureOutput(const Invocation& call);

// The largest input read (64 MB), far above any level's JSON or map.
inline constexpr size_t kInputLimit = size_t{64} << 20;
// The whole file, or standard input for "-"; the reason ("cannot be read
// (No such file or directory)") for anything but a regular file (opened
// without blocking, so a FIFO cannot hold the run), a read error or more
// than kInputLimit bytes.
Reasoned<std::string> ReadInput(const std::string& name);

// The longest level name: the slot's 24th byte is its terminator.
inline constexpr size_t kLevelNameBytes = 23;

// ---- JSON -------------------------------------------------------------------
struct LevelData {
  std::string name; // the slot's bytes
  LevelPlanes planes;
  std::vector<std::string> warnings; // what the reading passed over, one line each
};
// Name bytes as UTF-8: each byte is the character of the same number, so
// that any name survives the way through JSON.
std::string BytesToUtf8(const std::string& bytes);
// The reverse, for a level name: the reason for a character outside
// U+0001 to U+00FF or more than 23 of them.
Reasoned<std::string> LevelNameFromUtf8(const std::string& text);
// {"name": ..., "walls": [128 rows of 128 numbers], "sprites": ..., "info":
// ...}, one row per line. Name bytes above 127 become the characters
// U+0080 to U+00FF.
std::string LevelToJson(const std::string& name, const PlaneViews& planes);
// A one-line reason when the text is not such a level:
// the first fault in the order name, walls, sprites, info, and in a plane
// row by row, cell by cell. The text is read in one pass straight into the
// planes, refused as soon as it nests deeper than kJsonDepthLimit.
Reasoned<LevelData> LevelFromJson(std::string_view text);
// import's input: the file IN (or standard input for "-") read as a JSON
// level or, by its extension, a Tiled map. None after one error line
// "IN: <reason>", running out of memory included ("IN: out of memory",
// exit code 1 when the counted allocator ends the program). A map without
// a `name` property is named `tiledName`, by default IN's file name
// without its extension.
std::optional<LevelData> ReadImportedLevel(const Invocation& call, const std::string& input,
                                           const std::optional<std::string>& tiledName = {});
// An imported level and what leads its warning lines ("" for nothing).
struct ImportedLevel {
  std::string where;
  const LevelData* level = nullptr;
};
// After an import has been written: the warnings of each level's reading
// and, when the current directory has the catalogues, one line for each
// level whose cells hold values that no object has, which counts them.
void WarnOfImported(const Invocation& call, const std::vector<ImportedLevel>& levels);
// Arrays and objects within each other; a level needs 3, a Tiled tileset a
// few more (a Tiled map takes two more for each group it holds).
inline constexpr size_t kJsonDepthLimit = 64;
// False when arrays and objects lie more than `limit` deep in the text,
// found in one pass that builds nothing and stops there; a malformed text
// is within (its parse says what is wrong with it).
bool JsonNestedWithin(std::string_view text, size_t limit);

// ---- render -----------------------------------------------------------------
// The rows of render's picture of the level at `scale` (1 to 31), top to
// bottom, each handed to `take` and held only while it runs; false as soon
// as `take` gives false.
bool DrawLevelRows(const CellLayers& layers, int scale, std::optional<uint8_t> grid,
                   const std::function<bool(std::span<const uint8_t>)>& take);

} // namespace vexlan_tool
