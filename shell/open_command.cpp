// The OPEn command: makes a level file the open one.
#include <memory>
#include <optional>
#include <string>

#include "core/console.h"
#include "level/level.h"
#include "level/level_pack.h"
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
  // The identity is that of the file the directory was read from.
  Result<OpenPack> pack = OpenLevelPack(*fileName);
  if (!pack) {
    PrintError(pack.error()); // the earlier open level file stays open
    return;
  }
  FreeLevelDirectory(gProgram.openLevelDirectory);
  gProgram.openLevelFileName = *fileName;
  gProgram.openLevelDirectory = std::make_unique<LevelDirectory>(std::move(pack->directory));
  gProgram.openLevelIdentity = pack->identity;
}
