// The command line: subcommands, their options and help texts; and the
// helpers that every subcommand shares.
#include "programs/vexlan-tool/tool.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "gfx/gfx.h"
#include "platform/replacement_file.h"
#include "platform/script.h"
#include "programs/vexlan-tool/tool_internal.h"

namespace vexlan_tool {
namespace {

struct OptionSpec {
  const char* name;
  bool takesValue;
};

struct Subcommand {
  const char* name;
  size_t minimumArguments;
  size_t maximumArguments;
  std::vector<OptionSpec> options;
  std::vector<const char*> required; // options that must be given
  const char* help;
  int (*run)(Invocation&);
};

// The most file arguments of the commands that take a list of them.
constexpr size_t kMaximumSources = 100'000;

const std::vector<Subcommand>& Subcommands() {
  static const std::vector<Subcommand> table = {
      {"list",
       1,
       1,
       {{"--json", false}},
       {},
       R"(usage: vexlan-tool list FILE [--json]
Lists every present slot of the level file FILE: slot number, file kind
(game or combat levels), flags, the packed sizes of the walls, sprites and
info planes in bytes, and the level name.
  --json   one JSON object instead of the table
)",
       ListCommand},
      {"check",
       1,
       2,
       {},
       {},
       R"(usage: vexlan-tool check FILE [LEVEL] [-C DIR]
Checks one level of FILE, or every level: cells whose value has no object in
the plane's catalogue, planes that cannot be read, levels that hold both RLE
tags (which no save can write). Prints one line per finding and a summary;
exits 1 when anything was found. The catalogues are obtained as the editor's
start-up obtains them, from vexlan.ini, the WAD and the .bin or .def files of
the current directory (which may write the .bin files).
LEVEL is a slot number or a level name (letters match without case, the
lowest slot wins).
  -C DIR   change to DIR first
)",
       CheckCommand},
      {"export",
       2,
       2,
       {{"-o", true}},
       {"-o"},
       R"(usage: vexlan-tool export FILE LEVEL -o OUT.json|OUT.tmx|OUT.tmj
Writes the name and the three planes of one level of FILE as JSON:
{"name": ..., "walls": [128 rows of 128 numbers], "sprites": ..., "info": ...}
Row y holds the cells (0, y) to (127, y). OUT.json "-" is standard output.
OUT.tmx (or OUT.tmj, Tiled's JSON format) is a map for the Tiled map
editor: tile layers walls, info and sprites from bottom to top, and beside
it one tileset picture per plane (OUT-walls.png, OUT-sprites.png,
OUT-info.png) with a tile for each value the level uses, drawn as the map
editor draws it; each tile's int property "value" is its plane value. The
catalogues and vexlan.pal are read as for render.
LEVEL is a slot number or a level name.
  -o OUT   the file to write
  -C DIR   change to DIR first
)",
       ExportCommand},
      {"import",
       1,
       1,
       {{"-o", true}, {"--name", true}},
       {"-o"},
       R"(usage: vexlan-tool import IN.json|IN.tmx|IN.tmj -o FILE [--name NAME]
Writes the level of IN.json ("-" reads standard input) as a level file that
holds this one level, as the editor saves a level: the file kind and flags
come from vexlan.ini of the current directory when there is one, the file is
replaced only when the new one is complete.
IN.tmx and IN.tmj are Tiled maps of 128 x 128 cells, as export writes them
and Tiled saves them: the layers walls, sprites and info (a missing one is
all 0) in any of Tiled's layer formats, each tile standing for the int
property "value" of its tile, with tilesets in the map or in .tsx or .tsj
files. The level name is the map's property "name", or else the file name.
Flipped or rotated tiles, tiles without a value and maps of another size
are refused.
  -o FILE      the level file to write
  --name NAME  the level name instead of the one in IN (at most 23 bytes)
  -C DIR       change to DIR first
)",
       ImportCommand},
      {"extract",
       2,
       2,
       {{"-o", true}, {"--palette", true}},
       {"-o"},
       R"(usage: vexlan-tool extract WAD LUMP -o OUT.png [--palette FILE]
Decodes the picture lump LUMP (letters match without case) of the WAD file as
the Wads viewer decodes it and writes it as an indexed PNG through the
palette vexlan.pal; colour 255 is transparent.
  -o OUT          the PNG file to write ("-" is standard output)
  --palette FILE  the palette file instead of vexlan.pal
  -C DIR          change to DIR first
)",
       ExtractCommand},
      {"render",
       2,
       2,
       {{"-o", true}, {"--planes", true}, {"--scale", true}, {"--grid", false}},
       {"-o"},
       R"(usage: vexlan-tool render FILE LEVEL -o OUT.png [--planes walls,sprites,info]
                          [--scale N] [--grid]
Draws the whole 128 x 128 level LEVEL of FILE as an indexed PNG through the
palette vexlan.pal, each cell as the map editor draws it: 16 x 16 pixels,
the wall, then the info object, then the sprite, with the catalogues' icons.
The catalogues are obtained as the editor's start-up obtains them, from
vexlan.ini, the WAD and the .bin or .def files of the current directory
(which may write the .bin files). Colour 255 is a colour like any other.
LEVEL is a slot number or a level name.
  -o OUT           the PNG file to write ("-" is standard output)
  --planes LIST    the planes to show, of walls, sprites and info (all three
                   unless given); without walls every cell starts as
                   colour 0
  --scale N        every pixel N x N times, N from 1 to 31 (1: 2048 x 2048)
  --grid           a line of one pixel at every cell edge
  -C DIR           change to DIR first
)",
       RenderCommand},
      {"build",
       2,
       kMaximumSources,
       {},
       {},
       R"(usage: vexlan-tool build OUT SOURCE... [-C DIR]
Writes the level file OUT from the levels of the SOURCE files, in the order
given, the same bytes as the editor's Built command given these files: the
slots of each SOURCE from slot 0 up to its first empty slot are copied, their
packed planes and slot fields unchanged, into slots 0, 1, 2 ... of OUT. OUT
holds game levels when CreateGameLevels of vexlan.ini in the current
directory is on (the default without a vexlan.ini), combat levels when it is
off. A SOURCE that cannot be read, or more than 100 levels, writes nothing.
An existing OUT is kept as OUT.~N~ and replaced only when the new file is
complete.
  -C DIR   change to DIR first
)",
       BuildCommand},
      {"put",
       3,
       4,
       {},
       {},
       R"(usage: vexlan-tool put PACK SLOT SOURCE [LEVEL] [-C DIR]
Copies the level LEVEL of the level file SOURCE (by default its first used
slot) into slot SLOT (0 to 99) of the level file PACK, replacing what the
slot held; the level is copied as Built copies it, its packed planes and slot
fields unchanged. Every other slot of PACK keeps its level byte for byte.
PACK is created when it does not exist, of the kind that CreateGameLevels of
vexlan.ini in the current directory gives; an existing PACK keeps its kind.
LEVEL is a slot number or a level name (letters match without case, the
lowest slot wins).
  -C DIR   change to DIR first
)",
       PutCommand},
      {"remove",
       2,
       kMaximumSources,
       {},
       {},
       R"(usage: vexlan-tool remove PACK SLOT... [-C DIR]
Empties the slots SLOT (0 to 99) of the level file PACK; the other slots keep
their levels byte for byte. An empty SLOT is refused.
  -C DIR   change to DIR first
)",
       RemoveCommand},
      {"move",
       3,
       3,
       {},
       {},
       R"(usage: vexlan-tool move PACK FROM TO [-C DIR]
Takes the 100 slots of the level file PACK as a list: the slot FROM is taken
out and put back at TO (both 0 to 99), and the slots between move by one
towards FROM, empty ones too, as an item moved in a list. The levels keep
their packed planes and slot fields byte for byte.
  -C DIR   change to DIR first
)",
       MoveCommand},
      {"rename",
       3,
       3,
       {},
       {},
       R"(usage: vexlan-tool rename PACK SLOT NAME [-C DIR]
Sets the name of the level in slot SLOT (0 to 99) of the level file PACK to
NAME, 1 to 23 bytes. An empty slot is refused.
  -C DIR   change to DIR first
)",
       RenameCommand},
      {"diff",
       2,
       2,
       {},
       {},
       R"(usage: vexlan-tool diff FILE1 FILE2 [-C DIR]
Compares two level files slot by slot and prints one line per difference:
  SLOT PLANE X Y OLD NEW   a cell (PLANE is walls, sprites or info)
  SLOT FIELD OLD NEW       a slot field: name (in double quotes), flags,
                           used, tag or reserved
  SLOT slot OLD NEW        a slot used on one side only (used or empty)
  kind OLD NEW             game levels on one side, combat levels on the other
Numbers are decimal. Exit code 0: the same, 1: they differ, 2: trouble (a
file or a plane that cannot be read), as diff(1).
  -C DIR   change to DIR first
)",
       DiffCommand},
  };
  return table;
}

constexpr const char* kGeneralHelp = R"(usage: vexlan-tool [-C DIR] SUBCOMMAND ARGUMENTS...
The Vexlan Editor's batch companion.
  list FILE [--json]                   the levels of a level file
  check FILE [LEVEL]                   levels against the object catalogues
  export FILE LEVEL -o OUT.json        one level as JSON (or .tmx, .tmj: a Tiled map)
  import IN.json -o FILE [--name NAME] a JSON level (or Tiled map) as a level file
  extract WAD LUMP -o OUT.png          a WAD picture as PNG
  render FILE LEVEL -o OUT.png         a whole level as PNG, as the map shows it
  build OUT SOURCE...                  levels of level files gathered, as Built does
  put PACK SLOT SOURCE [LEVEL]         a level copied into a slot of a level file
  remove PACK SLOT...                  slots of a level file emptied
  move PACK FROM TO                    a slot moved, the slots between shifted
  rename PACK SLOT NAME                a level renamed
  diff FILE1 FILE2                     two level files compared, cell by cell
Every subcommand takes --help. -C DIR changes to DIR first, so the data
files and every file name are taken from there. Exit code 0: success,
1: a problem was found, 2: wrong usage.
)";

int UsageError(std::ostream& err, std::string_view message) {
  err << "vexlan-tool: " << message << " (see vexlan-tool --help)\n";
  return kUsage;
}

const Subcommand* FindSubcommand(const std::string& name) {
  for (const Subcommand& subcommand : Subcommands()) {
    if (name == subcommand.name) return &subcommand;
  }
  return nullptr;
}

// The option NAME of the subcommand, or -C, which every subcommand takes.
const OptionSpec* FindOption(const Subcommand& subcommand, const std::string& name) {
  static constexpr OptionSpec kDirectory = {"-C", true};
  if (name == kDirectory.name) return &kDirectory;
  for (const OptionSpec& option : subcommand.options) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// Restores the current directory and releases the editor's program-wide
// records when a run ends.
class RunScope {
 public:
  RunScope() : previous_(std::filesystem::current_path(ignored_)) { ResetRecords(); }
  ~RunScope() {
    ResetRecords();
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored_);
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  static void ResetRecords() {
    script::Reset();
    StartGraphics();
  }
  std::error_code ignored_;
  std::filesystem::path previous_;
};

} // namespace

int RunTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
            bool terminal) {
  RunScope scope;
  std::vector<std::string> rest = arguments;
  std::optional<std::string> directory;
  // -C DIR may come before the subcommand as well as after it.
  while (rest.size() >= 2 && rest[0] == "-C") {
    directory = rest[1];
    rest.erase(rest.begin(), rest.begin() + 2);
  }
  if (rest.empty()) return UsageError(err, "no subcommand given");
  if (rest[0] == "--help" || rest[0] == "-h" || rest[0] == "help") {
    if (rest.size() > 1) {
      const Subcommand* subcommand = FindSubcommand(rest[1]);
      if (subcommand == nullptr) return UsageError(err, "unknown subcommand '" + rest[1] + "'");
      out << subcommand->help;
    } else {
      out << kGeneralHelp;
    }
    return kSuccess;
  }
  const Subcommand* subcommand = FindSubcommand(rest[0]);
  if (subcommand == nullptr) return UsageError(err, "unknown subcommand '" + rest[0] + "'");

  Invocation call{{}, {}, out, err, terminal};
  bool optionsEnded = false;
  for (size_t i = 1; i < rest.size(); ++i) {
    const std::string& word = rest[i];
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      call.positional.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    if (word == "--help" || word == "-h") {
      out << subcommand->help;
      return kSuccess;
    }
    std::string name = word;
    std::optional<std::string> value;
    if (const size_t equals = word.find('=');
        word.starts_with("--") && equals != std::string::npos) {
      name = word.substr(0, equals);
      value = word.substr(equals + 1);
    }
    const OptionSpec* spec = FindOption(*subcommand, name);
    if (spec == nullptr) {
      return UsageError(err, "unknown option '" + name + "' for " + subcommand->name);
    }
    if (spec->takesValue && !value) {
      if (i + 1 >= rest.size()) return UsageError(err, "option " + name + " needs a value");
      value = rest[++i];
    }
    if (!spec->takesValue && value) {
      return UsageError(err, "option " + name + " takes no value");
    }
    if (name == "-C") {
      directory = *value;
    } else {
      call.options[name] = value.value_or("");
    }
  }
  if (call.positional.size() < subcommand->minimumArguments ||
      call.positional.size() > subcommand->maximumArguments) {
    return UsageError(err, std::string("wrong number of arguments for ") + subcommand->name);
  }
  for (const char* option : subcommand->required) {
    if (!call.Has(option)) {
      return UsageError(err, std::string(subcommand->name) + " needs " + option);
    }
  }
  if (directory) {
    std::error_code failure;
    std::filesystem::current_path(*directory, failure);
    if (failure) return call.Fail("cannot change to directory '" + *directory + "'");
  }
  return subcommand->run(call);
}

// ---- Shared helpers ---------------------------------------------------------

int Invocation::Fail(std::string_view message) const {
  err << "vexlan-tool: " << message << "\n";
  return kProblem;
}

int Invocation::Usage(std::string_view message) const { return UsageError(err, message); }

std::vector<std::string> Invocation::ConsoleLines() const {
  std::vector<std::string> lines;
  std::istringstream text(script::Transcript());
  std::string line;
  while (std::getline(text, line)) {
    std::erase_if(line, [](char c) { return c == '\f' || c == '\r' || c == '\b'; });
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

void Invocation::DiscardConsole() const { script::ClearTranscript(); }

bool Invocation::ReportConsole(std::string_view context) const {
  const std::vector<std::string> lines = ConsoleLines();
  DiscardConsole();
  for (const std::string& line : lines) {
    err << "vexlan-tool: " << context << (context.empty() ? "" : ": ") << line << "\n";
  }
  return !lines.empty();
}

std::optional<int> FindLevel(const LevelDirectory& directory, const std::string& level) {
  const bool digits = !level.empty() && level.size() <= 3 &&
                      level.find_first_not_of("0123456789") == std::string::npos;
  if (digits) {
    const int slot = std::stoi(level);
    if (slot < kLevelSlots && directory.slots[static_cast<size_t>(slot)]) return slot;
    return std::nullopt;
  }
  return FindLevelByName(directory, level);
}

std::optional<int> SelectLevel(const Invocation& call, const LevelDirectory& directory,
                               const std::string& file, const std::string& level) {
  const std::optional<int> slot = FindLevel(directory, level);
  if (!slot) call.Fail(file + ": no level '" + level + "'");
  return slot;
}

std::string ErrorReason(const Error& error) {
  std::string reason = error.file.empty() ? std::string() : error.file + ": ";
  if (error.systemError != 0) return reason + std::strerror(error.systemError);
  switch (error.kind) {
    case ErrorKind::Open:
      return reason + "not a regular file";
    case ErrorKind::Read:
      return reason + "cut short or damaged";
    case ErrorKind::Write:
      return reason + "cannot be written";
    case ErrorKind::Format:
      return reason + error.message;
    case ErrorKind::Syntax:
      return reason + error.message + " (line \"" + error.faultyLine + "\")";
  }
  return reason + error.message;
}

std::optional<StartupData> LoadStartupData(const Invocation& call) {
  StartupLoad load = ::LoadStartupData();
  if (load.failure) {
    call.Fail("cannot load the catalogues: " + ErrorReason(*load.failure));
    return std::nullopt;
  }
  return std::move(load.data);
}

bool WriteOutput(const std::string& name, std::string_view bytes, std::ostream& out) {
  if (name == "-") {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
  }
  ReplacementFile file;
  return file.Create(name) &&
         file.WriteAt(0, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) &&
         file.Commit();
}

std::optional<std::string> ReadInput(const std::string& name) {
  if (name == "-") {
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  if (std::filesystem::is_directory(name)) return std::nullopt;
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

} // namespace vexlan_tool
