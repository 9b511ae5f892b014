// The OPEn command: makes a level file the open one.
#include <memory>
#include <optional>
#include <string>

#include "core/console.h"
#include "level/level.h"
#include "shell/commands.h"
#include "shell/program_state.h"
#include "shell/report.h"

namespace {

constexpr uint16_t kFileNameLength = 79;

} // namespace

void OpenCommand() {
  gProgram.defaultCommand = "OPEn";
  const std::optional<std::string> fileName = AskLine("Level filename", nullptr, kFileNameLength);
  if (!fileName) return;
  Result<LevelDirectory> directory = ReadLevelDirectory(fileName->c_str());
  if (!directory) {
    PrintError(directory.error()); // the earlier open level file stays open
    return;
  }
  FreeLevelDirectory(gProgram.OpenLevelDirectory);
  gProgram.OpenLevelFileName = *fileName;
  gProgram.OpenLevelDirectory = std::make_unique<LevelDirectory>(std::move(*directory));
}
