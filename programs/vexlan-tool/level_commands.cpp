// list, check, export and import: the level file subcommands.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/error.h"
#include "level/level.h"
#include "level/level_io.h"
#include "objects/objects.h"
#include "programs/vexlan-tool/tiled.h"
#include "programs/vexlan-tool/tool.h"
#include "programs/vexlan-tool/tool_internal.h"
#include "startup/settings.h"
#include "startup/startup_data.h"

namespace vexlan_tool {
namespace {

// The two RLE tags that a save chooses from.
using level_io::kFirstTag;
using level_io::kSecondTag;

// Info values that stand for no object but for a composed value as the
// editor's prompts make them and its status line shows them: a position or
// delay (below B000h), a height from -16 to 239 (B000h to B0FFh), a next
// level from 0 to 255 (E200h to E2FFh).
bool ComposedInfoValue(uint16_t value) {
  // Positions, delays and heights adjoin, so one comparison covers them: B0FFh passes and B100h
  // does not. The next levels need both bounds: E200h and E2FFh pass, E300h does not.
  return value <= 0xB0FF || (value >= 0xE200 && value <= 0xE2FF);
}

// Both the check command and the import warnings judge cells here, so they agree on what is
// unknown. A null catalogue matches nothing: in that plane only 0 is known, plus the composed
// values if it is the info plane.
bool KnownValue(const Catalogues& known, size_t plane, uint16_t value) {
  if (value == 0) return true; // an empty cell in every plane
  if (known[plane] != nullptr && FindObjectById(*known[plane], value) != nullptr) {
    return true;
  }
  return plane == static_cast<size_t>(PlaneId::Info) && ComposedInfoValue(value);
}

// The progress line on a terminal, cleared when the work is done.
class Progress {
 public:
  // Keeps a reference to `call`, which therefore has to outlive this object.
  Progress(const Invocation& call, int total) : call_(call), total_(total) {}
  // Overwrites the line with 40 blanks, enough for "checking level 100 of 100..." at 28
  // characters. Nothing is written when no step was shown, so redirected output gets no stray
  // control characters.
  ~Progress() {
    if (shown_) call_.err << "\r" << std::string(40, ' ') << "\r" << std::flush;
  }
  // A copy would carry `shown_` along and clear the line a second time when destroyed.
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  // `done` counts the levels already finished, so 0 of 3 shows as "checking level 1 of 3...". The
  // carriage return redraws the line in place, which works without blanking as long as `done` does
  // not go down. A single level shows no progress.
  void Step(int done) {
    if (!call_.terminal || total_ < 2) return;
    call_.err << "\rchecking level " << done + 1 << " of " << total_ << "..." << std::flush;
    shown_ = true;
  }

 private:
  const Invocation& call_;
  int total_;
  bool shown_ = false;
};

// Running totals that CheckLevel adds to for level after level; the check command prints them and
// derives its exit status from Total().
struct Findings {
  int unknownValues = 0;
  int unreadablePlanes = 0;
  int bothTags = 0;
  int Total() const { return unknownValues + unreadablePlanes + bothTags; }
};

// Works in two passes: the first reads the planes, the second inspects those that could be read.
// Problems are printed as they are found and counted in `findings`; nothing is returned, so one
// bad level does not stop the check of the next.
void CheckLevel(const Invocation& call, const Catalogues& known, const std::string& file,
                int slotNumber, const LevelSlot& slot, Findings& findings) {
  const std::string where = "slot " + std::to_string(slotNumber);
  LevelPlanes planes;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    Result<std::unique_ptr<Plane>> read =
        ReadPlane(file.c_str(), slot.planeOffset[plane], slot.planeLength[plane], slot.rleTag);
    if (!read) {
      call.out << where << " " << kPlaneNames[plane] << ": the plane cannot be read ("
               << ErrorText(read.error(), FileName::kLeftOut) << ")\n";
      ++findings.unreadablePlanes;
      // The plane's entry stays null, which the second pass skips, so the other planes are still
      // checked.
      continue;
    }
    planes[plane] = std::move(*read);
  }
  // These are gathered across the planes because a level has a single RLE tag for all of them: one
  // tag in the walls and the other in the info plane conflict just as two in one plane do.
  bool firstTag = false;
  bool secondTag = false;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    if (!planes[plane]) continue;
    const Plane& cells = *planes[plane];
    firstTag = firstTag || !TagIsAbsent(cells, kFirstTag);
    secondTag = secondTag || !TagIsAbsent(cells, kSecondTag);
    for (int index = 0; index < kPlaneCells; ++index) {
      const uint16_t value = cells.cells[static_cast<size_t>(index)];
      if (KnownValue(known, plane, value)) continue;
      // Cells lie row after row, so the remainder gives x and the quotient y: index kPlaneSide + 2
      // is x 2, y 1.
      call.out << where << " " << kPlaneNames[plane] << " x " << index % kPlaneSide << " y "
               << index / kPlaneSide << " value " << value << ": no object has this value\n";
      ++findings.unknownValues;
    }
  }
  // Stands after the loop so that a level counts once, however many of its planes hold the tags.
  // Planes that could not be read have no say in it.
  if (firstTag && secondTag) {
    call.out << where << ": holds both RLE tags 17220 and 19787, so no save can write it\n";
    ++findings.bothTags;
  }
}

} // namespace

// Reads vexlan.ini when the current directory has one; its reports are
// warnings. Without it the settings keep their defaults.
Options ReadSettingsIfPresent(const Invocation& call) {
  // The overload with an error code does not throw; a failed lookup counts as no file and gives
  // the defaults.
  std::error_code ignored;
  if (!std::filesystem::exists("vexlan.ini", ignored)) return Options{};
  SettingsRead settings = ReadSettings();
  // Fail is used only to print here. Its status is dropped, and the options that came back with
  // the problem are still used.
  if (settings.problem) call.Fail("warning: " + ErrorText(*settings.problem));
  return std::move(settings.options);
}

// Prints warnings through Fail and drops the status, so nothing here changes a command's result.
// Every plane of each level must be present, as they are dereferenced without a test.
void WarnOfImported(const Invocation& call, const std::vector<ImportedLevel>& levels) {
  // The leading :: picks the global loader, which hands its failure back in `load`, over this
  // namespace's own function of that name, which takes the call.
  StartupLoad load = ::LoadStartupData();
  const Catalogues known = ViewsOf(load.data.catalogues);
  for (const ImportedLevel& imported : levels) {
    const std::string lead = "warning: " + (imported.where.empty() ? "" : imported.where + ": ");
    // The level's own warnings come before the catalogue test, so they appear even if the
    // catalogues failed to load.
    for (const std::string& warning : imported.level->warnings) call.Fail(lead + warning);
    // Nothing is said when the catalogues cannot be obtained.
    if (load.failure) continue;
    // One total for all planes of a level, printed as a single line; the check command is the one
    // that lists cells.
    size_t unknown = 0;
    for (size_t plane = 0; plane < kPlaneCount; ++plane) {
      for (const uint16_t value : imported.level->planes[plane]->cells) {
        unknown += KnownValue(known, plane, value) ? 0 : 1;
      }
    }
    if (unknown == 0) continue;
    call.Fail(lead + std::to_string(unknown) +
              (unknown == 1 ? " cell holds a value" : " cells hold values") +
              " that no object has (see vexlan-tool check)");
  }
}

namespace {

// The error line of a directory that cannot be read.
int DirectoryFailed(const Invocation& call, const std::string& file, const Error& error) {
  // The file name already leads the line, so the error text is asked to omit it.
  return call.Fail(file + ": " + ErrorText(error, FileName::kLeftOut));
}

} // namespace

// Null means the error line is already printed, so callers just return their failure status.
std::unique_ptr<LevelDirectory> ReadDirectory(const Invocation& call, const std::string& file) {
  Result<LevelDirectory> directory = ReadLevelDirectory(file.c_str());
  if (!directory) {
    DirectoryFailed(call, file, directory.error());
    return nullptr;
  }
  return std::make_unique<LevelDirectory>(std::move(*directory));
}

// Same contract as ReadDirectory: an empty result has already been reported.
std::optional<OpenPack> OpenPackOf(const Invocation& call, const std::string& file) {
  Result<OpenPack> pack = OpenLevelPack(file);
  if (!pack) {
    DirectoryFailed(call, file, pack.error());
    return std::nullopt;
  }
  return std::move(*pack);
}

// All or nothing, unlike CheckLevel: the first plane that cannot be read ends the call and drops
// those read before it, so a caller never gets a level with a plane missing.
std::optional<LevelRead> ReadLevel(const Invocation& call, const std::string& file,
                                   const std::string& level) {
  const std::unique_ptr<LevelDirectory> directory = ReadDirectory(call, file);
  if (!directory) return std::nullopt;
  const std::optional<int> slot = SelectLevel(call, *directory, file, level);
  if (!slot) return std::nullopt;
  // The entry is dereferenced untested, so SelectLevel has to return a slot that is in use.
  const LevelSlot& entry = *directory->slots[static_cast<size_t>(*slot)];
  LevelPlanes planes;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    Result<std::unique_ptr<Plane>> read =
        ReadPlane(file.c_str(), entry.planeOffset[plane], entry.planeLength[plane], entry.rleTag);
    if (!read) {
      call.Fail(file + ": " + kPlaneNames[plane] + ": " +
                ErrorText(read.error(), FileName::kLeftOut));
      return std::nullopt;
    }
    planes[plane] = std::move(*read);
  }
  return LevelRead{LevelSlotName(entry), std::move(planes)};
}

// `levelArgument` is the index of the optional LEVEL among the positional arguments. Without one,
// the result is every occupied slot in ascending order. An empty vector means a file with no
// levels, while nullopt means the requested level was not found.
std::optional<std::vector<int>> LevelSlots(const Invocation& call, const LevelDirectory& directory,
                                           const std::string& file, size_t levelArgument) {
  std::vector<int> slots;
  if (levelArgument < call.positional.size()) {
    const std::optional<int> slot =
        SelectLevel(call, directory, file, call.positional[levelArgument]);
    if (!slot) return std::nullopt;
    slots.push_back(*slot);
    return slots;
  }
  for (int slot = 0; slot < kLevelSlots; ++slot) {
    if (directory.slots[static_cast<size_t>(slot)]) slots.push_back(slot);
  }
  return slots;
}

// A single loop builds both the table and the JSON array, and only one of them is printed at the
// end.
int ListCommand(Invocation& call) {
  const std::string& file = call.positional[0];
  const std::unique_ptr<LevelDirectory> directory = ReadDirectory(call, file);
  if (!directory) return kProblem;
  // The kind belongs to the whole directory, so every row shows the same one.
  const std::string kind = directory->combatLevels ? "combat" : "game";
  nlohmann::json levels = nlohmann::json::array();
  std::string table = "SLOT KIND         FLAGS  WALLS SPRITES   INFO NAME\n";
  for (int slot = 0; slot < kLevelSlots; ++slot) {
    const LevelSlot* entry = directory->slots[static_cast<size_t>(slot)].get();
    if (entry == nullptr) continue;
    const std::string name = LevelSlotName(*entry);
    char line[96];
    // The widths match the header above, with the name starting after 46 characters while the
    // numbers fit their columns. The name is appended separately, so its length cannot overrun
    // `line`.
    std::snprintf(line, sizeof line, "%4d %-6s %11d %6u %7u %6u ", slot, kind.c_str(), entry->flags,
                  entry->planeLength[0], entry->planeLength[1], entry->planeLength[2]);
    table += line + call.OutText(NameText(name)) + "\n";
    levels.push_back({{"slot", slot},
                      {"name", BytesToUtf8(name)},
                      {"kind", kind},
                      {"flags", entry->flags},
                      {"rleTag", entry->rleTag},
                      {"packedSizes",
                       {{"walls", entry->planeLength[0]},
                        {"sprites", entry->planeLength[1]},
                        {"info", entry->planeLength[2]}}}});
  }
  if (call.Has("--json")) {
    // A file name that is not UTF-8 shows its faulty bytes as U+FFFD.
    call.out << nlohmann::json{{"file", file}, {"kind", kind}, {"levels", levels}}.dump(
                    2, ' ', false, nlohmann::json::error_handler_t::replace)
             << "\n";
  } else {
    call.out << table;
  }
  return kSuccess;
}

int CheckCommand(Invocation& call) {
  const std::string& file = call.positional[0];
  // Without catalogues no value could be judged, so this ends the command, whereas an import
  // merely skips its count.
  const std::optional<StartupData> data = LoadStartupData(call);
  if (!data) return kProblem;
  const Catalogues known = ViewsOf(data->catalogues);
  const std::unique_ptr<LevelDirectory> directory = ReadDirectory(call, file);
  if (!directory) return kProblem;
  const std::optional<std::vector<int>> slots = LevelSlots(call, *directory, file, 1);
  if (!slots) return kProblem;
  Findings findings;
  {
    // The inner block ends the progress object's life here, clearing its line before the summary
    // is printed.
    Progress progress(call, static_cast<int>(slots->size()));
    for (size_t i = 0; i < slots->size(); ++i) {
      progress.Step(static_cast<int>(i));
      const int slot = (*slots)[i];
      CheckLevel(call, known, file, slot, *directory->slots[static_cast<size_t>(slot)], findings);
    }
  }
  call.out << "checked " << slots->size() << (slots->size() == 1 ? " level: " : " levels: ")
           << findings.unknownValues << " unknown values, " << findings.unreadablePlanes
           << " unreadable planes, " << findings.bothTags << " levels with both RLE tags\n";
  // A single finding of any sort is enough for the problem status, which lets scripts test a file.
  return findings.Total() == 0 ? kSuccess : kProblem;
}

// Argument errors are settled before the level is read. The output's name then selects the format:
// a Tiled map if TiledFormatOf recognises it, otherwise the tool's own JSON.
int ExportCommand(Invocation& call) {
  const std::string& file = call.positional[0];
  if (call.Has("--all")) {
    if (call.positional.size() != 1) return call.Usage("export --all takes no LEVEL");
    if (!call.Has("-o")) return call.Usage("export --all needs -o DIR");
    return ExportTiledWorld(call, file, call.Value("-o"));
  }
  if (call.positional.size() != 2) return call.Usage("export needs FILE and LEVEL");
  const std::string output = call.Has("-o") ? call.Value("-o") : "-";
  const std::optional<TiledFormat> format = TiledFormatOf(output);
  if (call.Has("--embed") && !format) return call.Usage("--embed is for .tmx and .tmj maps");
  const std::optional<LevelRead> level = ReadLevel(call, file, call.positional[1]);
  if (!level) return kProblem;
  const PlaneViews planes = ViewsOf(level->planes);
  if (format) return ExportTiled(call, level->name, planes, output, *format);
  if (!WriteOutput(output, LevelToJson(level->name, planes), call.out)) {
    return call.OutputFailed(output);
  }
  return kSuccess;
}

int ImportCommand(Invocation& call) {
  const std::string& input = call.positional[0];
  const std::string& output = call.Value("-o");
  // A world is handed over whole, before the steps for a single level; the name option cannot
  // apply to it.
  if (IsTiledWorld(input)) {
    if (call.Has("--name")) return call.Usage("--name names one level, and a world holds several");
    return ImportTiledWorld(call, input, output);
  }
  // The limit counts bytes, not characters, so a UTF-8 letter with an accent uses two of them.
  // Testing here refuses the name before any input is read.
  if (call.Has("--name") && call.Value("--name").size() > kLevelNameBytes) {
    return call.Fail("the level name is longer than 23 bytes");
  }
  const std::optional<LevelData> level = ReadImportedLevel(call, input);
  if (!level) return kProblem;
  const Options options = ReadSettingsIfPresent(call);
  const std::string name = call.Has("--name") ? call.Value("--name") : level->name;
  platform::FileLock lock;
  // The lock is taken first and held until the function returns, so both the replacement check and
  // the write happen under it.
  if (!LockForChange(call, lock, output) || !OutputMayBeReplaced(call, output)) return kProblem;
  const Result<LevelDirectory> written =
      WriteLevelFile(output.c_str(), name.c_str(), ViewsOf(level->planes), options);
  if (!written) return call.Fail(output + ": " + ErrorText(written.error(), FileName::kLeftOut));
  // Runs after the write succeeded: unknown values are reported but do not prevent the import. The
  // empty location leaves the warnings without a prefix.
  WarnOfImported(call, {{"", &*level}});
  return kSuccess;
}

} // namespace vexlan_tool
