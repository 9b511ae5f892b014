// The New and Edit commands: a level made empty or read from the open level
// file, handed to the map editor, then saved: into a level file of its own,
// or back into a file that holds other levels, which then keeps them.
//
// Other programs may change the level file meanwhile. Edit opens the file
// afresh and, when it is no longer the file opened (its identity differs),
// says so and takes its directory as it is now; the planes are read from
// the file whose directory gave their offsets. A save into a pack takes
// the pack's lock and the pack as it is then, and keeps the other levels as
// they are then.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/console.h"
#include "core/keys.h"
#include "editor/editor.h"
#include "level/level.h"
#include "level/level_pack.h"
#include "platform/file.h"
#include "platform/file_lock.h"
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/level_file_guards.h"
#include "shell/program_state.h"
#include "shell/report.h"

namespace {

constexpr uint16_t kFileNameLength = 79;
constexpr uint16_t kLevelNameLength = 23;
constexpr int kLinesPerPause = 23;

// The planes of the level being edited are released on every way out of
// New and Edit.
class PlanesScope {
 public:
  PlanesScope() = default;
  ~PlanesScope() { gProgram.levelPlanes = LevelPlanes{}; }
  PlanesScope(const PlanesScope&) = delete;
  PlanesScope& operator=(const PlanesScope&) = delete;
};

bool PlanesPresent() {
  return std::ranges::all_of(gProgram.levelPlanes,
                             [](const std::unique_ptr<Plane>& plane) { return plane != nullptr; });
}

void ListLevels(const LevelDirectory& directory) {
  int printed = 0;
  for (int slot = 0; slot < kLevelSlots; ++slot) {
    const LevelSlot* entry = directory.slots[static_cast<size_t>(slot)].get();
    if (entry == nullptr) continue;
    PrintText(std::to_string(slot) + ": ");
    PrintFileText(LevelSlotName(*entry));
    PrintLineEnd();
    ++printed;
    if (printed % kLinesPerPause == 0 && WaitKey(kPressAnyKey) == kKeyEscape) break;
  }
}

// Where Edit read the level: its file, slot and name. New has none.
struct LevelOrigin {
  std::string file;
  int slot = 0;
  std::string name;
};

bool SamePlanes(const LevelPlanes& a, const LevelPlanes& b) {
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    if (a[plane]->cells != b[plane]->cells) return false;
  }
  return true;
}

LevelPlanes CopyOfPlanes(const LevelPlanes& planes) {
  LevelPlanes copy;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    copy[plane] = std::make_unique<Plane>(*planes[plane]);
  }
  return copy;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code failed;
  return a == b || std::filesystem::equivalent(a, b, failed);
}

bool AnswerIsYes(const std::optional<std::string>& answer) {
  return answer && MatchCommand(answer->c_str(), "Yes");
}

void MakeOpenLevelFile(const std::string& fileName, LevelDirectory directory,
                       std::optional<platform::FileIdentity> identity) {
  FreeLevelDirectory(gProgram.openLevelDirectory);
  gProgram.openLevelFileName = fileName;
  gProgram.openLevelDirectory = std::make_unique<LevelDirectory>(std::move(directory));
  gProgram.openLevelIdentity = identity;
}

// The level as a file of its own; with `replaced`, the line that names the
// backup of the file it replaced. False after the error line.
bool SaveAlone(const std::string& fileName, const std::string& levelName, bool replaced) {
  platform::FileLock lock;
  if (!LockForChange(lock, fileName)) return false;
  Result<LevelDirectory> directory = WriteLevelFile(
      fileName.c_str(), levelName.c_str(), ViewsOf(gProgram.levelPlanes), gProgram.options);
  if (!directory) {
    PrintError(directory.error());
    return false;
  }
  if (replaced) {
    if (const std::optional<std::string> backup = NewestBackup(fileName)) {
      PrintText("The earlier ");
      PrintFileText(Quoted(fileName));
      PrintText(" is kept as ");
      PrintFileText(Quoted(*backup));
      PrintLine(".");
    }
  }
  // Still under the lock, so the file is the one just written.
  MakeOpenLevelFile(fileName, std::move(*directory), platform::IdentityOf(fileName.c_str()));
  return true;
}

// The slot the level goes into: its slot of origin when it came from this
// file, else the first empty one; none when the file holds 100 others.
std::optional<int> SlotFor(const std::string& fileName, const LevelDirectory& pack,
                           const std::optional<LevelOrigin>& origin) {
  if (origin && SameFile(origin->file, fileName)) return origin->slot;
  return FirstEmptySlot(pack);
}

void PrintFull(const std::string& fileName) {
  PrintFileText(Quoted(fileName));
  PrintLine(" holds 100 levels.");
}

// The level into its slot of the pack as the pack is now, under its lock,
// the other slots kept as they are now; the flags are those of the pack's
// own kind. When the other levels are no longer those that the question
// counted (`asked`, the pack as it was read then), says so. False after the
// error line.
bool SaveIntoPack(const std::string& fileName, const std::string& levelName,
                  const std::optional<LevelOrigin>& origin, const OpenPack& asked) {
  platform::FileLock lock;
  if (!LockForChange(lock, fileName)) return false;
  Result<OpenPack> pack = OpenLevelPack(fileName);
  if (!pack) {
    PrintError(pack.error());
    return false;
  }
  const std::optional<int> slot = SlotFor(fileName, pack->directory, origin);
  if (!slot) {
    PrintFull(fileName);
    return false;
  }
  const Options& options = gProgram.options;
  Result<PackEntry> level =
      PackLevel(fileName, levelName, ViewsOf(gProgram.levelPlanes),
                pack->directory.combatLevels ? options.combatFlags : options.gameFlags);
  if (!level) {
    PrintError(level.error());
    return false;
  }
  if (Result<void> written = ReplacePackSlot(*pack, *slot, std::move(*level)); !written) {
    PrintError(written.error());
    return false;
  }
  if (!SameOtherLevels(asked, *pack, *slot)) {
    PrintFileText(Quoted(fileName));
    PrintLine(" was changed by another program; its other levels are kept as they are now.");
  }
  Result<OpenPack> written = OpenLevelPack(fileName);
  if (!written) {
    PrintError(written.error());
    return false;
  }
  MakeOpenLevelFile(fileName, std::move(written->directory), written->identity);
  return true;
}

// Saves the level under the answers to the first two questions: into a file
// of its own, or, when the file holds other levels and the third question
// keeps them, into its slot of origin or the first empty one. False when the
// save asks again from the first question.
bool SaveUnder(const std::string& fileName, const std::string& levelName,
               const std::optional<LevelOrigin>& origin) {
  // The pack stays open while the question waits, so that what it counted
  // can be compared with the pack as it is when the level is written.
  const Result<OpenPack> pack = OpenLevelPack(fileName);
  if (!pack) {
    if (NotALevelFile(pack.error())) {
      return ReplaceNoLevelFile(fileName) && SaveAlone(fileName, levelName, true);
    }
    return SaveAlone(fileName, levelName, false);
  }
  const std::optional<int> slot = SlotFor(fileName, pack->directory, origin);
  const int others = OtherLevels(pack->directory, slot.value_or(-1));
  if (others == 0) return SaveAlone(fileName, levelName, false);
  const std::string question = "Keep the other " + std::to_string(others) +
                               (others == 1 ? " level of " : " levels of ") + Quoted(fileName);
  const std::optional<std::string> keep = AskLine(question, "Yes", 3);
  if (!keep) return false;
  if (!AnswerIsYes(keep)) return SaveAlone(fileName, levelName, true);
  if (!slot) {
    PrintFull(fileName);
    return false;
  }
  return SaveIntoPack(fileName, levelName, origin, *pack);
}

// The save questions, asked until a save succeeds or the level is
// discarded: by Esc at the file name, after a question when the planes
// differ from those the editor was given (`entry`). When the input has
// ended the level is discarded, so that the program can end.
void SaveLevel(const LevelPlanes& entry, const std::optional<LevelOrigin>& origin) {
  const bool changed = !SamePlanes(entry, gProgram.levelPlanes);
  const char* const defaultLevelName =
      origin && !origin->name.empty() ? origin->name.c_str() : nullptr;
  for (;;) {
    const std::optional<std::string> defaultName = gProgram.openLevelFileName;
    const std::optional<std::string> fileName =
        AskLine("Level filename", defaultName ? defaultName->c_str() : nullptr, kFileNameLength);
    if (!fileName) {
      if (!changed || platform::InputEnded()) break;
      if (AnswerIsYes(AskLine("Discard the changes", "No", 3)) || platform::InputEnded()) break;
      continue;
    }
    const std::optional<std::string> levelName =
        AskLine("Level name", defaultLevelName, kLevelNameLength);
    if (!levelName) continue;
    if (SaveUnder(*fileName, *levelName, origin)) break;
  }
}

// Runs the editor on the planes and offers the save; without a graphics
// display nothing was edited and nothing is asked. `origin` names the
// level in the window's title (a new level without one).
void EditAndSave(const std::optional<LevelOrigin>& origin = std::nullopt) {
  const Catalogues catalogues = ViewsOf(gProgram.catalogues);
  if (!PlanesPresent()) return;
  const LevelPlanes entry = CopyOfPlanes(gProgram.levelPlanes);
  EditorContext context =
      origin ? EditorContext{origin->file, origin->name, nullptr} : EditorContext{};
  context.wad = gProgram.wadDirectory.get();
  if (!RunEditor(gProgram.levelPlanes, catalogues, context)) return;
  SaveLevel(entry, origin);
}

// The slot that Edit's answer names: the lowest slot of that name, or else,
// for a plain decimal number 0 to 99 (digits only, no leading zero), the
// slot of that number when it is used.
std::optional<int> FindEditLevel(const LevelDirectory& directory, const std::string& answer) {
  if (const std::optional<int> slot = FindLevelByName(directory, answer)) return slot;
  const bool plain = !answer.empty() && answer.size() <= 2 &&
                     answer.find_first_not_of("0123456789") == std::string::npos &&
                     (answer.size() == 1 || answer[0] != '0');
  if (!plain) return std::nullopt;
  const int slot = std::stoi(answer);
  if (!directory.slots[static_cast<size_t>(slot)]) return std::nullopt;
  return slot;
}

// The open level file opened afresh, its directory as it is now made the
// open one; when it is no longer the file whose directory was open (another
// program has changed or replaced it), with the line that says so. Gives
// the open file, from which the planes that directory describes are read;
// none after the error line when it cannot be read now, and the open level
// file then stays as it was.
platform::File ReopenOpenLevelFile() {
  const std::string& fileName = *gProgram.openLevelFileName;
  Result<OpenPack> pack = OpenLevelPack(fileName);
  const std::optional<platform::FileIdentity>& known = gProgram.openLevelIdentity;
  // Without a known identity there is nothing to compare with: the file is
  // taken as it is.
  if (!pack || (known && pack->identity != known)) {
    PrintFileText(Quoted(fileName));
    PrintLine(" was changed by another program since it was opened; its levels are read again.");
  }
  if (!pack) {
    PrintError(pack.error());
    return nullptr;
  }
  gProgram.openLevelDirectory = std::make_unique<LevelDirectory>(std::move(pack->directory));
  gProgram.openLevelIdentity = pack->identity;
  return std::move(pack->file);
}

} // namespace

void NewCommand() {
  gProgram.defaultCommand = "New";
  const PlanesScope scope;
  for (std::unique_ptr<Plane>& plane : gProgram.levelPlanes) plane = NewPlane();
  EditAndSave();
}

void EditCommand() {
  gProgram.defaultCommand = "Edit";
  if (!gProgram.openLevelDirectory || !gProgram.openLevelFileName) {
    PrintLine("No level file opened. Use the 'Open' command.");
    return;
  }
  // The levels listed are those of the file as it is now.
  if (!ReopenOpenLevelFile()) return;
  std::optional<std::string> name = AskLine("Level name", "?", kLevelNameLength);
  if (!name) return;
  if (*name == "?") {
    ListLevels(*gProgram.openLevelDirectory);
    PrintLineEnd();
    name = AskLine("Level name", nullptr, kLevelNameLength);
    if (!name) return;
  }

  // The level is looked up in the directory of the file as it is now and
  // its planes are read from the same open file.
  platform::File file = ReopenOpenLevelFile();
  if (!file) return;
  const std::string& fileName = *gProgram.openLevelFileName;
  const std::optional<int> slot = FindEditLevel(*gProgram.openLevelDirectory, *name);
  if (!slot) {
    PrintLine("Invalid level name.");
    return;
  }

  const LevelSlot* found = gProgram.openLevelDirectory->slots[static_cast<size_t>(*slot)].get();
  PrintLine("Reading level data...");
  const PlanesScope scope;
  LevelPlanes& planes = gProgram.levelPlanes;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    Result<std::unique_ptr<Plane>> read =
        ReadPlaneFrom(file.get(), fileName.c_str(), found->planeOffset[plane],
                      found->planeLength[plane], found->rleTag);
    if (!read) {
      PrintError(read.error()); // the planes already read go with the scope
      return;
    }
    planes[plane] = std::move(*read);
  }
  const LevelOrigin origin{fileName, *slot, LevelSlotName(*found)};
  file.reset();
  EditAndSave(origin);
}
