// The New and Edit commands: a level made empty or read from the open level
// file, handed to the map editor, then saved into a level file of its own.
#include <optional>
#include <string>

#include "core/console.h"
#include "core/keys.h"
#include "editor/editor.h"
#include "level/level.h"
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/program_state.h"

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
  const LevelPlanes& planes = gProgram.levelPlanes;
  return planes.walls && planes.sprites && planes.info;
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

// The save questions, asked until a save succeeds or Esc is pressed at the
// file name.
void SaveLevel() {
  for (;;) {
    const std::optional<std::string> defaultName = gProgram.OpenLevelFileName;
    const std::optional<std::string> fileName =
        AskLine("Level filename", defaultName ? defaultName->c_str() : nullptr, kFileNameLength);
    if (!fileName) break;
    const std::optional<std::string> levelName = AskLine("Level name", nullptr, kLevelNameLength);
    if (!levelName) continue;
    std::unique_ptr<LevelDirectory> directory =
        WriteLevelFile(fileName->c_str(), levelName->c_str(), *gProgram.levelPlanes.walls,
                       *gProgram.levelPlanes.sprites, *gProgram.levelPlanes.info, gProgram.options);
    if (!directory) continue;
    FreeLevelDirectory(gProgram.OpenLevelDirectory);
    gProgram.OpenLevelFileName = *fileName;
    gProgram.OpenLevelDirectory = std::move(directory);
    break;
  }
}

// Runs the editor on the planes and offers the save; without a graphics
// display nothing was edited and nothing is asked. `context` names the
// level in the window's title (a new level by default).
void EditAndSave(const EditorContext& context = {}) {
  const Catalogues catalogues{gProgram.wallCatalogue.get(), gProgram.spriteCatalogue.get(),
                              gProgram.infoCatalogue.get()};
  if (!PlanesPresent() || !RunEditor(gProgram.levelPlanes, catalogues, context)) return;
  SaveLevel();
}

} // namespace

void NewCommand() {
  gProgram.defaultCommand = "New";
  const PlanesScope scope;
  gProgram.levelPlanes.walls = NewPlane();
  gProgram.levelPlanes.sprites = NewPlane();
  gProgram.levelPlanes.info = NewPlane();
  EditAndSave();
}

void EditCommand() {
  gProgram.defaultCommand = "Edit";
  if (!gProgram.OpenLevelDirectory || !gProgram.OpenLevelFileName) {
    PrintLine("No level file opened. Use the 'Open' command.");
    return;
  }
  std::optional<std::string> name = AskLine("Level name", "?", kLevelNameLength);
  if (!name) return;
  if (*name == "?") {
    ListLevels(*gProgram.OpenLevelDirectory);
    PrintLineEnd();
    name = AskLine("Level name", nullptr, kLevelNameLength);
    if (!name) return;
  }

  const std::optional<int> slot = FindLevelByName(*gProgram.OpenLevelDirectory, *name);
  if (!slot) {
    PrintLine("Invalid level name.");
    return;
  }

  const LevelSlot* found = gProgram.OpenLevelDirectory->slots[static_cast<size_t>(*slot)].get();
  PrintLine("Reading level data...");
  const PlanesScope scope;
  const char* fileName = gProgram.OpenLevelFileName->c_str();
  LevelPlanes& planes = gProgram.levelPlanes;
  planes.walls = ReadPlane(fileName, found->planeOffset[0], found->planeLength[0], found->rleTag);
  if (planes.walls) {
    planes.sprites =
        ReadPlane(fileName, found->planeOffset[1], found->planeLength[1], found->rleTag);
  }
  if (planes.sprites) {
    planes.info = ReadPlane(fileName, found->planeOffset[2], found->planeLength[2], found->rleTag);
  }
  if (!PlanesPresent()) return;
  EditAndSave(EditorContext{*gProgram.OpenLevelFileName, LevelSlotName(*found)});
}
