// The New and Edit commands: a level made empty or read from the open level
// file, handed to the map editor, then saved into a level file of its own.
#include <cstring>
#include <optional>
#include <string>

#include "core/console.h"
#include "editor/editor.h"
#include "level/level.h"
#include "level/level_commands.h"
#include "platform/platform.h"
#include "shell/program_state.h"

namespace {

constexpr uint16_t kFileNameLength = 79;
constexpr uint16_t kLevelNameLength = 23;
constexpr int kLinesPerPause = 23;

void ReleasePlanes() {
  FreePlane(gProgram.levelPlanes.walls);
  FreePlane(gProgram.levelPlanes.sprites);
  FreePlane(gProgram.levelPlanes.info);
}

bool PlanesPresent() {
  const LevelPlanes& planes = gProgram.levelPlanes;
  return planes.walls && planes.sprites && planes.info;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Slot names are compared with ASCII letters matching their capitals.
bool SameLevelName(const LevelSlot& slot, const std::string& name) {
  const size_t length = strnlen(slot.name, sizeof slot.name);
  if (length != name.size()) return false;
  for (size_t i = 0; i < length; ++i) {
    if (Upper(slot.name[i]) != Upper(name[i])) return false;
  }
  return true;
}

void ListLevels(const LevelDirectory& directory) {
  int printed = 0;
  for (int slot = 0; slot < kLevelSlots; ++slot) {
    const LevelSlot* entry = directory.slots[static_cast<size_t>(slot)].get();
    if (entry == nullptr) continue;
    PrintText(std::to_string(slot) + ": ");
    PrintFileText(std::string_view(entry->name, strnlen(entry->name, sizeof entry->name)));
    PrintLineEnd();
    ++printed;
    if (printed % kLinesPerPause == 0 && WaitKey(kPressAnyKey) == 27) break;
  }
}

// The save questions, asked until a save succeeds or Esc is pressed at the
// file name; the planes are released in both cases.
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
                       *gProgram.levelPlanes.sprites, *gProgram.levelPlanes.info);
    if (!directory) continue;
    FreeLevelDirectory(gProgram.OpenLevelDirectory);
    gProgram.OpenLevelFileName = *fileName;
    gProgram.OpenLevelDirectory = std::move(directory);
    break;
  }
  ReleasePlanes();
}

// Runs the editor on the planes and offers the save; without a graphics
// display nothing was edited and nothing is asked.
void EditAndSave() {
  if (!PlanesPresent() ||
      !RunEditor(gProgram.levelPlanes,
                 Catalogues{gProgram.wallCatalogue.get(), gProgram.spriteCatalogue.get(),
                            gProgram.infoCatalogue.get()})) {
    ReleasePlanes();
    return;
  }
  SaveLevel();
}

} // namespace

void NewCommand() {
  gProgram.defaultCommand = "New";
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

  const LevelSlot* found = nullptr;
  for (const auto& slot : gProgram.OpenLevelDirectory->slots) {
    if (slot && SameLevelName(*slot, *name)) {
      found = slot.get();
      break;
    }
  }
  if (found == nullptr) {
    PrintLine("Invalid level name.");
    return;
  }

  PrintLine("Reading level data...");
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
  if (!PlanesPresent()) {
    ReleasePlanes();
    return;
  }
  EditAndSave();
}
