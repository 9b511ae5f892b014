// The command line: subcommands, their options and help texts; and the
// helpers that every subcommand shares.
#include "programs/vexlan-tool/tool.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "gfx/gfx.h"
#include "platform/file.h"
#include "platform/pending_files.h"
#include "platform/replacement_file.h"
#include "platform/utf8.h"
#include "programs/vexlan-tool/tool_internal.h"

namespace vexlan_tool {
namespace {

// Names are stored in the form that ShortForm produces, so an option with a short form is listed
// as "-o", not "--output". SplitOption turns the long form into the short one before FindOption
// compares, and a long name entered here for such an option would match nothing.
struct OptionSpec {
  const char* name;
  bool takesValue;
};

// One row of the table that drives Run: the limits on positional arguments, the accepted options
// and the function to call. Both limits are inclusive and are checked before `run` is called. The
// check is on the count alone, so a rule that depends on an option is left to the command; export,
// for instance, allows 1 or 2 because --all goes without a LEVEL.
struct Subcommand {
  const char* name;
  size_t minimumArguments;
  size_t maximumArguments;
  std::vector<OptionSpec> options;
  // Given in the same short form as in `options`, because Run looks them up with Has under the
  // name that the parser stored.
  std::vector<const char*> required; // options that must be given
  const char* help;
  // Its result becomes the exit code of the run, unless flushing standard output fails afterwards.
  int (*run)(Invocation&);
};

// The most file arguments of the commands that take a list of them.
constexpr size_t kMaximumSources = 100'000;

// The table is built on the first call and stays unchanged for the rest of the program, so the
// pointers that FindSubcommand and FindOption return into it remain valid. Each help text is
// printed as it stands, line breaks included. -C is missing from the option lists because
// FindOption adds it for every row.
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
  -C, --directory DIR   change to DIR first
)",
       CheckCommand},
      {"stats",
       1,
       2,
       {{"--json", false}},
       {},
       R"(usage: vexlan-tool stats FILE [LEVEL] [--json] [-C DIR]
Counts what the planes of one level of FILE hold, or of every level: for
each of walls, sprites and info the number of cells holding a value other
than 0, then each value the plane holds with its number of cells and the
name of its object in the plane's catalogue (or "no object"), most cells
first, values of as many cells smaller value first:
  slot 0: NAME
  walls: 1200 cells not 0, 3 values
    CELLS VALUE NAME
    15184     0 no object
     1100     1 Grey stone
Levels are parted by an empty line. The catalogues are obtained as for
check. LEVEL is a slot number or a level name.
  --json   one JSON object instead: {"file": FILE, "levels": [{"slot": N,
           "name": NAME, "walls": {"nonZero": N, "values": [{"value": V,
           "cells": N, "object": NAME or null}, ...]}, "sprites": ...,
           "info": ...}, ...]}
  -C, --directory DIR   change to DIR first
)",
       StatsCommand},
      {"export",
       1,
       2,
       {{"-o", true}, {"--all", false}, {"--embed", false}},
       {},
       R"(usage: vexlan-tool export FILE LEVEL [-o OUT.json|OUT.tmx|OUT.tmj] [--embed]
       vexlan-tool export FILE --all -o DIR [--embed]
Writes the name and the three planes of one level of FILE as JSON:
{"name": ..., "walls": [128 rows of 128 numbers], "sprites": ..., "info": ...}
Row y holds the cells (0, y) to (127, y). Without -o, or with OUT.json
"-", the JSON goes to standard output.
OUT.tmx (or OUT.tmj, Tiled's JSON format) is a map for the Tiled map
editor: tile layers walls, info and sprites from bottom to top. It refers to
the tilesets walls.tsx, sprites.tsx and info.tsx beside it, written there as
the tilesets command writes them (a tile for every object), and, only when
the level uses values that no object has (a next level, a height, a
position), to OUT-extra.tsx with a tile for each of them. Each tile's int
property "value" is its plane value; value 0 is an empty cell. A tileset is
rewritten only when it changes. The catalogues and vexlan.pal are read as
for render.
--all writes every level of FILE into the folder DIR (made when missing):
DIR/NN-name.tmx for slot NN (the name's letters and digits in lower case,
'-' between), the tilesets once, DIR/FILE.world, Tiled's world of the maps
in rows of ten by slot, and DIR/FILE.tiled-project, a Tiled project of DIR.
LEVEL is a slot number or a level name.
  -o, --output OUT      the file (or with --all the folder) to write
  --all                 every level of FILE, as a Tiled world
  --embed               the tilesets inside the map, of the values the level
                        uses, their pictures beside it (OUT-walls.png,
                        OUT-sprites.png, OUT-info.png)
  -C, --directory DIR   change to DIR first
)",
       ExportCommand},
      {"tilesets",
       0,
       0,
       {{"-o", true}},
       {},
       R"(usage: vexlan-tool tilesets [-o DIR]
Writes the Tiled tilesets of the whole catalogues into DIR (by default the
current directory): walls.tsx, sprites.tsx and info.tsx with their pictures
walls.png, sprites.png and info.png. Each holds one tile for every object of
its catalogue in catalogue order (the first object of an id), drawn as the
map editor draws it, with the int property "value" (the object's id) and the
object's name as the property "name". A file is rewritten only when its
bytes change. The catalogues and vexlan.pal are read as for render.
  -o, --output DIR      the folder to write into
  -C, --directory DIR   change to DIR first
)",
       TilesetsCommand},
      {"import",
       1,
       1,
       {{"-o", true}, {"--name", true}, {"--force", false}},
       {"-o"},
       R"(usage: vexlan-tool import IN.json|IN.tmx|IN.tmj|IN.world -o FILE [--name NAME] [--force]
Writes the level of IN.json ("-" reads standard input) as a level file that
holds this one level, as the editor saves a level: the file kind and flags
come from vexlan.ini of the current directory when there is one, the file is
replaced only when the new one is complete. A FILE that is no level file is
replaced only with --force.
IN.tmx and IN.tmj are Tiled maps of 128 x 128 cells, as export writes them
and Tiled saves them: the tile layers walls, sprites and info (in any case
of letters, in groups or not; a missing one is all 0) in any of Tiled's
layer formats, each tile standing for the int property "value" of its tile,
with tilesets in the map or in .tsx or .tsj files. A tile layer of another
name is passed over with a warning. The level name is the map's property
"name", or else the file name. Flipped or rotated tiles, tiles without a
value, maps of another size, two layers of one plane, numbers that are not
plain decimals, groups nested more than 64 deep and more than 65536
tilesets are refused.
Cells whose value no object of the catalogues has (as check finds them)
are written as they are, with one warning line that counts them; the
catalogues are obtained as for check, when the current directory has them.
IN.world is a Tiled world, as export --all writes it: each map that it lists
(file names beside the world) goes into the slot that its file name begins
with (NN-name.tmx), the maps without one into the slots left in the world's
order, each named by its property "name" or else its file name without the
number. A map that is refused refuses the world, and nothing is written.
IN must be a regular file (or standard input) of at most 64 MB.
  -o, --output FILE     the level file to write
  --name NAME           the level name instead of the one in IN (at most 23 bytes)
  --force               replace FILE even when it is no level file
  -C, --directory DIR   change to DIR first
)",
       ImportCommand},
      {"extract",
       2,
       2,
       {{"-o", true}, {"--palette", true}},
       {},
       R"(usage: vexlan-tool extract WAD LUMP [-o OUT.png] [--palette FILE]
Decodes the picture lump LUMP (letters match without case) of the WAD file as
the Wads viewer decodes it and writes it as an indexed PNG through the
palette vexlan.pal; colour 255 is transparent.
  -o, --output OUT      the PNG file to write; without it, or with "-",
                        standard output, which must not be a terminal
  --palette FILE        the palette file instead of vexlan.pal
  -C, --directory DIR   change to DIR first
)",
       ExtractCommand},
      {"render",
       2,
       2,
       {{"-o", true}, {"--planes", true}, {"--scale", true}, {"--grid", false}},
       {},
       R"(usage: vexlan-tool render FILE LEVEL [-o OUT.png] [--planes walls,sprites,info]
                          [--scale N] [--grid]
Draws the whole 128 x 128 level LEVEL of FILE as an indexed PNG through the
palette vexlan.pal, each cell as the map editor draws it: 16 x 16 pixels,
the wall, then the info object, then the sprite, with the catalogues' icons.
The catalogues are obtained as the editor's start-up obtains them, from
vexlan.ini, the WAD and the .bin or .def files of the current directory
(which may write the .bin files). Colour 255 is a colour like any other.
LEVEL is a slot number or a level name.
  -o, --output OUT the PNG file to write; without it, or with "-",
                   standard output, which must not be a terminal
  --planes LIST    the planes to show, of walls, sprites and info (all three
                   unless given); without walls every cell starts as
                   colour 0
  --scale N        every pixel N x N times, N from 1 to 31 (1: 2048 x 2048)
  --grid           a line of one pixel at every cell edge
  -C, --directory DIR  change to DIR first
)",
       RenderCommand},
      {"view",
       2,
       2,
       {{"-o", true}, {"--at", true}, {"--facing", true}, {"--scale", true}},
       {},
       R"(usage: vexlan-tool view FILE LEVEL --at X,Y --facing D [--scale N] [-o OUT.png]
Draws what a player standing in the level LEVEL of FILE sees, as the map
editor's walk view shows it: a 320 x 192 indexed PNG through the palette
vexlan.pal. The walls are drawn with the pictures that wall.def names for
them and the sprites with those of sprite.def, from the WAD; the catalogues'
icons stand in where there is none. The catalogues are obtained as for
render. LEVEL is a slot number or a level name.
  --at X,Y         the position in cells, x east and y south, with up to two
                   decimals (3.5,7.25); a solid cell is refused (exit 1)
  --facing D       the heading in whole degrees, 0 (east) to 359, 90 south
  --scale N        every pixel N x N times, N from 1 to 31
  -o, --output OUT the PNG file to write; without it, or with "-",
                   standard output, which must not be a terminal
  -C, --directory DIR  change to DIR first
)",
       ViewCommand},
      {"build",
       2,
       kMaximumSources,
       {{"--force", false}},
       {},
       R"(usage: vexlan-tool build OUT SOURCE... [--force] [-C DIR]
Writes the level file OUT from the levels of the SOURCE files, in the order
given, the same bytes as the editor's Built command given these files: the
slots of each SOURCE from slot 0 up to its first empty slot are copied, their
packed planes and slot fields unchanged, into slots 0, 1, 2 ... of OUT. OUT
holds game levels when CreateGameLevels of vexlan.ini in the current
directory is on (the default without a vexlan.ini), combat levels when it is
off. A SOURCE that cannot be read, or more than 100 levels, writes nothing.
An existing OUT is kept as OUT.~N~ and replaced only when the new file is
complete; when the SOURCE files hold no level, it is left as it was (exit
1). An OUT that is no level file is replaced only with --force.
  --force  replace OUT even when it is no level file
  -C DIR   change to DIR first
)",
       BuildCommand},
      {"put",
       3,
       4,
       {{"--force", false}},
       {},
       R"(usage: vexlan-tool put PACK SLOT SOURCE [LEVEL] [--force] [-C DIR]
Copies the level LEVEL of the level file SOURCE (by default its first used
slot) into slot SLOT (0 to 99) of the level file PACK, replacing what the
slot held; the level is copied as Built copies it, its packed planes and slot
fields unchanged. Every other slot of PACK keeps its level byte for byte.
PACK is created when it does not exist, of the kind that CreateGameLevels of
vexlan.ini in the current directory gives; an existing PACK keeps its kind.
A PACK that is no level file is refused, or with --force replaced by a new
pack that holds the one level.
LEVEL is a slot number or a level name (letters match without case, the
lowest slot wins).
  --force  replace PACK even when it is no level file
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
       {{"-L", true}},
       {},
       R"(usage: vexlan-tool diff FILE1[:SLOT] FILE2[:SLOT] [-L LABEL1 [-L LABEL2]] [-C DIR]
Compares two level files slot by slot and prints one line per difference:
  SLOT PLANE X Y OLD NEW   a cell (PLANE is walls, sprites or info)
  SLOT FIELD OLD NEW       a slot field: name (in double quotes), flags,
                           used, tag or reserved
  SLOT slot OLD NEW        a slot used on one side only (used or empty)
  kind OLD NEW             game levels on one side, combat levels on the other
FILE:SLOT (SLOT 0 to 99) on either side compares one level with one: that
slot with the other side's slot, or with the only level of the other file
(a level exported and imported again against its slot of the pack). SLOT
in the lines is then the first slot named. A name that is an existing file
is always the whole file.
Numbers are decimal. Exit code 0: the same, 1: they differ, 2: trouble (a
file or a plane that cannot be read, an empty slot, a file without a slot
named that holds more levels than one), as diff(1).
  -L, --label LABEL   when they differ, first the lines "--- LABEL1" and
                      "+++ LABEL2" (FILE2 without a second -L), as diff -u
                      names the files
  -C DIR   change to DIR first
)",
       DiffCommand},
      {"replace",
       5,
       5,
       {},
       {},
       R"(usage: vexlan-tool replace FILE LEVEL PLANE OLD NEW [-C DIR]
Every cell of the plane PLANE (walls, sprites or info) of the level LEVEL of
the level file FILE that holds the value OLD gets the value NEW (both whole
numbers from 0 to 65535), and prints "N cells replaced". The level is
written back into its slot as put writes, the other slots kept byte for
byte, FILE kept as FILE.~N~; when no cell holds OLD, FILE is left as it is.
LEVEL is a slot number or a level name.
  -C DIR   change to DIR first
)",
       ReplaceCommand},
  };
  return table;
}

// Written by hand and not derived from Subcommands(), so a subcommand that is added, renamed or
// given other arguments there needs its line changed here too.
constexpr const char* kGeneralHelp = R"(usage: vexlan-tool [-C DIR] SUBCOMMAND ARGUMENTS...
The Vexlan Editor's batch companion.
  list FILE [--json]                   the levels of a level file
  check FILE [LEVEL]                   levels against the object catalogues
  stats FILE [LEVEL] [--json]          the values the planes hold, counted
  export FILE LEVEL [-o OUT.json]      one level as JSON (or .tmx, .tmj: a Tiled map)
         FILE --all -o DIR             every level as Tiled maps of one world
  tilesets [-o DIR]                    the catalogues as Tiled tilesets
  import IN.json -o FILE [--name NAME] a JSON level (or Tiled map, or world) as a level file
  extract WAD LUMP [-o OUT.png]        a WAD picture as PNG
  render FILE LEVEL [-o OUT.png]       a whole level as PNG, as the map shows it
  view FILE LEVEL --at X,Y --facing D  the first-person view at a place, as PNG
  build OUT SOURCE...                  levels of level files gathered, as Built does
  put PACK SLOT SOURCE [LEVEL]         a level copied into a slot of a level file
  remove PACK SLOT...                  slots of a level file emptied
  move PACK FROM TO                    a slot moved, the slots between shifted
  rename PACK SLOT NAME                a level renamed
  replace FILE LEVEL PLANE OLD NEW     a value of a plane replaced by another
  diff FILE1[:SLOT] FILE2[:SLOT]       two level files (or levels) compared, cell by cell
Every subcommand takes --help. -C DIR (--directory=DIR) changes to DIR
first, so the data files and every file name are taken from there. Options
take their value as -o FILE, -oFILE, --output FILE or --output=FILE; --
ends the options. Without -o, export, extract, render and view write to
standard output (extract, render and view only when it is not a terminal).
  --help     show this help and exit
  --version  show the version and exit
Exit code 0: success, 1: a problem was found, 2: wrong usage.
)";

// The pieces are joined at compile time, so VEXLAN_VERSION has to be a string literal.
constexpr const char* kVersion = "vexlan-tool (Vexlan Editor) " VEXLAN_VERSION "\n";

// The long forms of the short options, accepted wherever the short one is.
constexpr std::pair<const char*, const char*> kLongForms[] = {
    {"-o", "--output"},
    {"-C", "--directory"},
    {"-L", "--label"},
};

// Maps "--output" to "-o" and returns a name without a short form, such as "--json", unchanged.
// Only whole names match: "--out" stays "--out" and ends as an unknown option, since abbreviations
// are not expanded.
std::string ShortForm(const std::string& name) {
  for (const auto& [shortName, longName] : kLongForms) {
    if (name == longName) return shortName;
  }
  return name;
}

// Writes the one line that every wrong usage ends in and returns the matching exit code, so
// callers can return the call itself. The message often quotes a word of the command line, which
// is why it passes through TerminalText.
int UsageError(std::ostream& err, std::string_view subcommand, std::string_view message,
               bool terminal) {
  // With a subcommand the hint reads "(see vexlan-tool list --help)"; with an empty one the extra
  // space is dropped as well, giving "(see vexlan-tool --help)".
  err << "vexlan-tool: " << TerminalText(message, terminal) << " (see vexlan-tool " << subcommand
      << (subcommand.empty() ? "" : " ") << "--help)\n";
  return kUsage;
}

// The comparison is exact, letter case included. Null means that there is no such subcommand;
// callers turn that into a usage error.
const Subcommand* FindSubcommand(const std::string& name) {
  for (const Subcommand& subcommand : Subcommands()) {
    if (name == subcommand.name) return &subcommand;
  }
  return nullptr;
}

// The option NAME of the subcommand, or -C, which every subcommand takes.
const OptionSpec* FindOption(const Subcommand& subcommand, const std::string& name) {
  // Static because its address is returned and has to outlive the call.
  static constexpr OptionSpec kDirectory = {"-C", true};
  if (name == kDirectory.name) return &kDirectory;
  for (const OptionSpec& option : subcommand.options) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// One option word of a command line taken apart: its name (the short form
// when it has one) and its value when the word holds it (-oFILE,
// --output=FILE).
struct OptionWord {
  std::string name;
  std::optional<std::string> value;
};

// A word that names an option of `options` or -C, as GNU's getopt reads
// it; a single-letter option takes the rest of the word as its value.
OptionWord SplitOption(const std::string& word, const std::vector<OptionSpec>& options) {
  // A long option is cut at its first '=', so "--output=a=b" gives "-o" with the value "a=b".
  // "--output=" gives an empty value, which is not the same as none: Run then does not take the
  // next word as the value.
  if (word.starts_with("--")) {
    const size_t equals = word.find('=');
    if (equals == std::string::npos) return {ShortForm(word), std::nullopt};
    return {ShortForm(word.substr(0, equals)), word.substr(equals + 1)};
  }
  // The first two characters are the candidate name. "-oOUT.png" becomes "-o" with "OUT.png" when
  // -o takes a value here; the '=' of "-o=x" has no special meaning and stays in the value.
  const std::string name = word.substr(0, 2);
  const bool takesValue =
      name == "-C" || std::any_of(options.begin(), options.end(), [&](const OptionSpec& o) {
        return o.takesValue && name == o.name;
      });
  // Only an option that takes a value is split from the rest of its word. Anything else is
  // returned whole below, so "-xy" is reported as the unknown option '-xy', and single-letter
  // flags cannot be run together.
  if (word.size() > 2 && takesValue) return {name, word.substr(2)};
  return {word, std::nullopt};
}

// Restores the current directory when a run ends.
class RunScope {
 public:
  // The overload with an error code is used so that an unreadable current directory does not
  // throw. The path is then empty, and the destructor leaves the directory alone.
  RunScope() : previous_(std::filesystem::current_path(ignored_)) {}
  // Runs on every way out of Run, exceptions included. A failure to change back is swallowed,
  // because an exception leaving a destructor would end the program.
  ~RunScope() {
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored_);
  }
  // A copy would change the directory back a second time, when it is destroyed itself.
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  // Has to stay declared before `previous_`: members are initialised in the order of declaration,
  // and the initialiser of `previous_` writes to this one.
  std::error_code ignored_;
  std::filesystem::path previous_;
};

// The system's reason why writing to `out` failed, when it knows one.
std::string WriteFailureReason(std::ostream& out) {
  // Only a stream that writes through SystemOutput keeps the system's error number. For any other
  // buffer, such as a string stream, the cast gives null and the general text below is used.
  const auto* buffer = dynamic_cast<const SystemOutput*>(out.rdbuf());
  if (buffer != nullptr && buffer->error() != 0) return std::strerror(buffer->error());
  return "cannot write to standard output";
}

// Parses the whole command line before it acts on it: options in front, the subcommand, then the
// subcommand's own options and arguments, the count and the required options. Only after that does
// it change directory, run the command and flush, so a line refused as wrong usage has changed
// nothing. Help and version return as soon as they are met.
int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
        Terminals terminals) {
  // Declared first, so it is destroyed last, after the Invocation and everything else made here.
  RunScope scope;
  // Kept until the whole line has been accepted. A later -C replaces an earlier one, before or
  // after the subcommand: "-C a -C b" goes to b as seen from the starting directory, not to a/b.
  std::optional<std::string> directory;
  // -C DIR, --help and --version may come before the subcommand.
  size_t next = 0;
  // The length test leaves a lone "-" to be taken as the subcommand word, where it is refused as
  // unknown.
  while (next < arguments.size() && arguments[next].size() >= 2 && arguments[next][0] == '-') {
    const std::string& word = arguments[next++];
    // The word after "--" is then the subcommand even if it begins with '-'. This ends the leading
    // options alone; the subcommand's arguments are scanned for options afresh.
    if (word == "--") break;
    if (word == "--help" || word == "-h") {
      out << kGeneralHelp;
      return kSuccess;
    }
    if (word == "--version") {
      out << kVersion;
      return kSuccess;
    }
    // No subcommand is known yet, so the option list is empty and -C is the one option that can
    // carry its value in the same word.
    OptionWord option = SplitOption(word, {});
    if (option.name != "-C") {
      return UsageError(err, "", "unknown option '" + option.name + "'", terminals.err);
    }
    if (!option.value) {
      if (next >= arguments.size()) {
        return UsageError(err, "", "option -C needs a value", terminals.err);
      }
      // The next word is the value whatever it looks like, even when it begins with '-'.
      option.value = arguments[next++];
    }
    directory = *option.value;
  }
  if (next >= arguments.size()) return UsageError(err, "", "no subcommand given", terminals.err);
  const std::string& word = arguments[next++];
  // "help" is handled here and is not a row of the table. "help export" prints the same text as
  // "export --help"; words after the subcommand's name are ignored.
  if (word == "help") {
    if (next >= arguments.size()) {
      out << kGeneralHelp;
      return kSuccess;
    }
    const Subcommand* subcommand = FindSubcommand(arguments[next]);
    if (subcommand == nullptr) {
      return UsageError(err, "", "unknown subcommand '" + arguments[next] + "'", terminals.err);
    }
    out << subcommand->help;
    return kSuccess;
  }
  const Subcommand* subcommand = FindSubcommand(word);
  if (subcommand == nullptr) {
    return UsageError(err, "", "unknown subcommand '" + word + "'", terminals.err);
  }

  // The values are given by position, so they have to follow the order of Invocation's fields;
  // note that the flag for the error stream comes before the one for standard output. Both
  // argument lists start empty and are filled by the loop below.
  Invocation call{{}, {}, out, err, terminals.err, terminals.out, subcommand->name};
  bool optionsEnded = false;
  for (size_t i = next; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // Options and arguments may be mixed in any order until "--". A lone "-" counts as an
    // argument, which is how import is told to read standard input.
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      call.positional.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    // Answers at once, so "import --help" works without the file and the -o that import requires.
    // Words are handled from left to right, though: an unknown option in front of --help is still
    // refused first.
    if (word == "--help" || word == "-h") {
      out << subcommand->help;
      return kSuccess;
    }
    if (word == "--version") {
      out << kVersion;
      return kSuccess;
    }
    OptionWord option = SplitOption(word, subcommand->options);
    const OptionSpec* spec = FindOption(*subcommand, option.name);
    if (spec == nullptr) {
      return call.Usage("unknown option '" + option.name + "' for " + subcommand->name);
    }
    // "-o" as the last word is an error. Otherwise the next word is consumed as the value without
    // a look at its form, so "-o --all" writes to a file named "--all"; the increment keeps the
    // loop from reading that word again.
    if (spec->takesValue && !option.value) {
      if (i + 1 >= arguments.size()) return call.Usage("option " + option.name + " needs a value");
      option.value = arguments[++i];
    }
    // Reached by a word such as "--json=x", where SplitOption found a value for a plain flag.
    if (!spec->takesValue && option.value) {
      return call.Usage("option " + option.name + " takes no value");
    }
    if (option.name == "-C") {
      directory = *option.value;
    } else {
      // Two records of the same option: `options` keeps the last value under each name, while
      // `given` keeps every occurrence in the order of the line, which All needs for an option
      // that may be repeated, such as diff's -L. A flag is recorded with an empty value.
      call.options[option.name] = option.value.value_or("");
      call.given.emplace_back(option.name, option.value.value_or(""));
    }
  }
  // Options and their values are not counted, since they never enter `positional`. For put, with
  // limits 3 and 4, "put PACK 5" has two arguments and is refused.
  if (call.positional.size() < subcommand->minimumArguments ||
      call.positional.size() > subcommand->maximumArguments) {
    return call.Usage(std::string("wrong number of arguments for ") + subcommand->name);
  }
  for (const char* option : subcommand->required) {
    if (!call.Has(option)) return call.Usage(std::string(subcommand->name) + " needs " + option);
  }
  // Done before the command runs, so that relative file names in its arguments are resolved from
  // the new directory. A directory that cannot be entered is a problem (exit 1) and not wrong
  // usage.
  if (directory) {
    std::error_code failure;
    std::filesystem::current_path(*directory, failure);
    if (failure) return call.Fail("cannot change to directory '" + *directory + "'");
  }
  const int code = subcommand->run(call);
  // Standard output may be buffered, so a full disk or a closed pipe can show up as late as this.
  // The failure then overrides the command's own code, even kSuccess; without the flush the run
  // would report success for output that was lost.
  if (!out.flush()) return call.WriteFailed();
  return code;
}

} // namespace

// Catches every exception from Run, so none leaves the tool. By the time a handler prints,
// unwinding has already restored the current directory. The removed leftovers are reported after
// the handlers and therefore also for a run that failed; they do not alter the exit code.
int RunTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
            Terminals terminals) {
  // Stays kProblem when Run throws, because the assignment below is then never completed.
  int code = kProblem;
  // The last resort: whatever a library throws ends the run with one line.
  try {
    code = Run(arguments, out, err, terminals);
  } catch (const std::exception& failure) {
    err << "vexlan-tool: " << TerminalText(failure.what(), terminals.err) << "\n";
  } catch (...) {
    err << "vexlan-tool: an unexpected error ended the run\n";
  }
  // The temporary files of killed programs that this run's writes removed.
  for (const std::string& path : platform::TakeRemovedLeftovers()) {
    err << "vexlan-tool: Removed '" << TerminalText(path, terminals.err)
        << "', left by a program that ended during a save.\n";
  }
  return code;
}

// A shorter form for callers that pass a single flag; the first field of Terminals is then false.
int RunTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
            bool terminal) {
  return RunTool(arguments, out, err, Terminals{false, terminal});
}

// ---- Shared helpers ---------------------------------------------------------

int Invocation::Fail(std::string_view message) const {
  // The message may hold file names or level names, so it is made fit for a terminal here once and
  // callers pass it raw. The returned kProblem lets a caller write "return call.Fail(...)".
  err << "vexlan-tool: " << TerminalText(message, terminal) << "\n";
  return kProblem;
}

// Adds the name of the running subcommand, so that the hint points to its own help.
int Invocation::Usage(std::string_view message) const {
  return UsageError(err, subcommand, message, terminal);
}

// Prints at most one line per Invocation. A command that notices the failed write itself returns
// through here, and Run's final flush of the same stream fails again; the flag keeps the second
// call silent, while both return kProblem.
int Invocation::WriteFailed() const {
  if (!writeFailureShown) Fail("write error: " + WriteFailureReason(out));
  writeFailureShown = true;
  return kProblem;
}

// For standard output the cause comes from the stream; for a named file the line names the file
// instead.
int Invocation::OutputFailed(const std::string& name) const {
  return name == "-" ? WriteFailed() : Fail(name + ": cannot be written");
}

// Values come in the order of the command line: "-L a --label b" asked for "-L" gives a, b. The
// option has to be asked for by its short form when it has one, as that is what was stored.
std::vector<std::string> Invocation::All(const std::string& option) const {
  std::vector<std::string> values;
  for (const auto& [name, value] : given) {
    if (name == option) values.push_back(value);
  }
  return values;
}

// Uses the flag of standard output, whereas Fail and Usage go by the flag of the error stream; one
// may be a terminal while the other is redirected.
std::string Invocation::OutText(std::string_view text) const {
  return TerminalText(text, outTerminal);
}

// Gives the target of a PNG, with "-" for standard output; a missing -o and "-o -" are treated
// alike. When it returns nothing, the usage error has already been printed, so the caller should
// not print another.
std::optional<std::string> PictureOutput(const Invocation& call) {
  const std::string output = call.Has("-o") ? call.Value("-o") : "-";
  if (output == "-" && call.outTerminal) {
    call.Usage("standard output is a terminal: give -o FILE or redirect it");
    return std::nullopt;
  }
  return output;
}

// Text that does not go to a terminal is copied byte for byte, so files and pipes receive names
// exactly as they are stored.
std::string TerminalText(std::string_view text, bool terminal) {
  return terminal ? platform::ShowableText(text, true) : std::string(text);
}

// Makes a level name printable without losing bytes. A backslash is doubled in both forms, so an
// escape written here cannot be confused with the same characters in the name. A byte that does
// not start a valid UTF-8 character becomes \xNN, as 0xFF becomes \xFF. The quoted form also
// escapes double quotes and control characters; the other form lets those through.
std::string NameText(std::string_view name, NameForm form) {
  const bool quoted = form == NameForm::kQuoted;
  std::string text = quoted ? "\"" : "";
  for (size_t at = 0; at < name.size();) {
    const auto byte = static_cast<uint8_t>(name[at]);
    const size_t length = platform::Utf8CharacterLength(name, at);
    // Besides the ASCII controls this covers U+0080 to U+009F, which UTF-8 writes as 0xC2 followed
    // by 0x80 to 0x9F. The length test comes first, so the second byte is read only when it
    // exists.
    const bool control = byte < 32 || byte == 127 ||
                         (length == 2 && byte == 0xC2 && static_cast<uint8_t>(name[at + 1]) < 0xA0);
    if (byte == '\\' || (quoted && byte == '"')) {
      text += '\\';
      text += static_cast<char>(byte);
    } else if (length == 0 || (quoted && control)) {
      char escaped[8];
      // Escapes every byte of the character: U+0085 gives \xC2\x85. A length of 0 marks an invalid
      // byte, which still counts as one.
      for (size_t k = 0; k < std::max<size_t>(length, 1); ++k) {
        // The cast matters where char is signed: 0xFF would otherwise be widened to a negative int
        // and print as FFFFFFFF. With it an escape is always four characters and fits the array.
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<uint8_t>(name[at + k]));
        text += escaped;
      }
    } else {
      text.append(name.substr(at, length));
    }
    // Moves on by at least one byte, otherwise an invalid byte would keep the loop in place for
    // ever.
    at += std::max<size_t>(length, 1);
  }
  return quoted ? text + "\"" : text;
}

SystemOutput::SystemOutput(int descriptor) : descriptor_(descriptor) {
  // The whole array is the put area. The stream fills it directly and calls overflow only when it
  // is full.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

// Writes what is still buffered. An error at this point can no longer be reported to anyone, so
// whoever needs to know has to flush earlier, as Run does.
SystemOutput::~SystemOutput() { Drain(); }

// Writes out the buffer and empties it. write() may take only a part, so the loop goes on from
// where it stopped. The first error is kept for good: later calls write nothing, discard what was
// buffered and return false, so no output follows a gap.
bool SystemOutput::Drain() {
  const char* next = pbase();
  const char* const end = pptr();
  while (error_ == 0 && next < end) {
    const ssize_t written = ::write(descriptor_, next, static_cast<size_t>(end - next));
    // A signal interrupted the call before anything was written; this is no failure, and the same
    // bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A return of 0 does not set errno, so EIO stands in for it. Without a value other than 0
      // the loop would go on and the failure would have no reason to show.
      error_ = written < 0 ? errno : EIO;
      break;
    }
    next += written;
  }
  // Resets the put area after a failure too, so that it always has room again.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0;
}

// Called when the buffer is full. Drain has made room, so the character that did not fit can be
// stored as the first of the new buffer. An argument of eof asks for the flush alone, and the
// answer then has to be something other than eof, which would mean failure.
SystemOutput::int_type SystemOutput::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

// The -1 makes the stream's flush() set its bad state, which is what Run tests at the end.
int SystemOutput::sync() { return Drain() ? 0 : -1; }

// One to three digits are always a slot number, leading zeros allowed: "007" is slot 7. A number
// that is out of range or names an empty slot finds nothing and is not tried as a name, so a level
// called "12" cannot be reached by that name. Four digits or more, and an empty text, go to the
// search by name. The limit on the length also keeps std::stoi from overflowing.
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

// FindLevel with the failure already printed; on an empty result the caller has only to return its
// exit code.
std::optional<int> SelectLevel(const Invocation& call, const LevelDirectory& directory,
                               const std::string& file, const std::string& level) {
  const std::optional<int> slot = FindLevel(directory, level);
  if (!slot) call.Fail(file + ": no level '" + level + "'");
  return slot;
}

std::string ErrorText(const Error& error, FileName name) {
  std::string reason =
      error.file.empty() || name == FileName::kLeftOut ? std::string() : error.file + ": ";
  if (error.systemError != 0) return reason + std::strerror(error.systemError);
  switch (error.kind) {
    case ErrorKind::Open:
      return reason + "not a regular file";
    case ErrorKind::Read:
      return reason + "cut short or damaged";
    case ErrorKind::Write:
      return reason + "cannot be written";
    // Has no wording of its own and leaves the switch for the general return at the end.
    case ErrorKind::Format:
      break;
    case ErrorKind::Syntax:
      return reason + std::string(ConsoleLineOf(error).lead) + " (line \"" + error.faultyLine +
             "\")";
  }
  return reason + std::string(ConsoleLineOf(error).lead);
}

std::optional<StartupData> LoadStartupData(const Invocation& call) {
  // The leading "::" is needed: inside this namespace the plain name finds the function being
  // defined, which hides the global one.
  StartupLoad load = ::LoadStartupData();
  if (load.failure) {
    call.Fail("cannot load the catalogues: " + ErrorText(*load.failure));
    return std::nullopt;
  }
  // A member of a local object is not moved by a plain return, so without std::move the catalogues
  // would be copied.
  return std::move(load.data);
}

// For "-" success means only that the stream took the bytes; a buffered stream may still fail when
// it is flushed at the end of the run. For a file the three steps stop at the first failure, so
// Commit is reached only when all bytes have been written.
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

namespace {

// TooLarge is kept apart from Failed because only Failed has a reason in errno, which ReadInput
// puts in its message.
enum class ReadEnd { Complete, TooLarge, Failed };

// Appends what is left of `file` while the text stays within kInputLimit
// bytes; the text is never grown beyond it.
ReadEnd ReadAll(std::FILE* file, std::string& text) {
  std::array<char, 65536> block;
  while (true) {
    const size_t read = std::fread(block.data(), 1, block.size(), file);
    // Tested before the append, so a text of exactly kInputLimit bytes is accepted and one byte
    // more is refused.
    if (text.size() + read > kInputLimit) return ReadEnd::TooLarge;
    text.append(block.data(), read);
    // fread returns less than a full block only at the end or on an error, and ferror tells the
    // two apart. When the length is a multiple of the block, one more read returns 0 bytes and
    // ends the loop here.
    if (read < block.size()) return std::ferror(file) == 0 ? ReadEnd::Complete : ReadEnd::Failed;
  }
}

} // namespace

// Reads a whole file, or standard input for "-". The reason in a failure does not hold the name;
// callers put it in front, as ImportTiledWorld does.
Reasoned<std::string> ReadInput(const std::string& name) {
  // The limit is spelled out in this text, so it has to be changed together with kInputLimit.
  constexpr const char* kTooLarge = "larger than 64 MB, which no level comes near";
  std::string text;
  platform::File file;
  if (name != "-") {
    platform::OpenedFile opened = platform::OpenForReading(name.c_str());
    if (!opened) {
      return Why{
          std::string("cannot be read (") +
          (opened.systemError != 0 ? std::strerror(opened.systemError) : "not a regular file") +
          ")"};
    }
    file = std::move(opened.file);
    const std::optional<uint64_t> size = platform::RegularFileSize(file.get());
    // Refuses a large file before any of it is read or memory is reserved for it. ReadAll still
    // counts the bytes, because standard input is not measured here and a file may grow while it
    // is read.
    if (size && *size > kInputLimit) return Why{kTooLarge};
    text.reserve(static_cast<size_t>(size.value_or(0)));
  }
  // `file` was left empty for "-", and that is what selects standard input.
  switch (ReadAll(file ? file.get() : stdin, text)) {
    case ReadEnd::Complete:
      return text;
    case ReadEnd::TooLarge:
      return Why{kTooLarge};
    case ReadEnd::Failed:
      break;
  }
  return Why{std::string("cannot be read (") + std::strerror(errno) + ")"};
}

} // namespace vexlan_tool
