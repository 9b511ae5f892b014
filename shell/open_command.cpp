// The OPEn command: makes a level file the open one.
#include <optional>
#include <string>

#include "core/console.h"
#include "level/level.h"
#include "shell/commands.h"
#include "shell/program_state.h"

namespace {

constexpr uint16_t kFileNameLength = 79;

} // namespace

void OpenCommand() {
  gProgram.defaultCommand = "OPEn";
  const std::optional<std::string> fileName = AskLine("Level filename", nullptr, kFileNameLength);
  if (!fileName) return;
  std::unique_ptr<LevelDirectory> directory = ReadLevelDirectory(fileName->c_str());
  if (!directory) return; // the earlier open level file stays open
  FreeLevelDirectory(gProgram.OpenLevelDirectory);
  gProgram.OpenLevelFileName = *fileName;
  gProgram.OpenLevelDirectory = std::move(directory);
}
