// The New and Edit commands: a level made empty or read from the open level
// file, handed to the map editor, then saved into a level file of its own.
#include <memory>
#include <optional>
#include <string>

#include "core/console.h"
#include "core/keys.h"
#include "editor/editor.h"
#include "level/level.h"
#include "platform/platform.h"
#include "shell/commands.h"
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
    Result<LevelDirectory> directory =
        WriteLevelFile(fileName->c_str(), levelName->c_str(), *gProgram.levelPlanes.walls,
                       *gProgram.levelPlanes.sprites, *gProgram.levelPlanes.info, gProgram.options);
    if (!directory) {
      PrintError(directory.error());
      continue;
    }
    FreeLevelDirectory(gProgram.OpenLevelDirectory);
    gProgram.OpenLevelFileName = *fileName;
    gProgram.OpenLevelDirectory = std::make_unique<LevelDirectory>(std::move(*directory));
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
  std::unique_ptr<Plane>* const into[3] = {&planes.walls, &planes.sprites, &planes.info};
  for (size_t plane = 0; plane < 3; ++plane) {
    Result<std::unique_ptr<Plane>> read =
        ReadPlane(fileName, found->planeOffset[plane], found->planeLength[plane], found->rleTag);
    if (!read) {
      PrintError(read.error()); // the planes already read go with the scope
      return;
    }
    *into[plane] = std::move(*read);
  }
  EditAndSave(EditorContext{*gProgram.OpenLevelFileName, LevelSlotName(*found)});
}
