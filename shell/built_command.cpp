// The Built command: gathers the levels of several level files into one.
//
// The copying is LevelFileBuilder's (level/level_builder.h); the command
// asks the questions and prints a line before each level it adds.
// - A source that cannot be read, a 101st level, Esc or an empty answer
//   end the command with the levels copied before: the output is moved
//   into place.
// - A write to the output that fails (a full disk, the file size limit, an
//   I/O error) is reported with the output's write error and ends the
//   command; the new file is removed and the target stays as it was.
#include <optional>
#include <string>

#include "core/console.h"
#include "level/level.h"
#include "level/level_builder.h"
#include "shell/commands.h"
#include "shell/program_state.h"
#include "shell/report.h"

namespace {

constexpr uint16_t kFileNameLength = 79;

// Copies the levels of one source file; false when the command must end.
bool AddLevelsOf(const std::string& sourceName, LevelFileBuilder& output) {
  const Result<LevelDirectory> directory = ReadLevelDirectory(sourceName.c_str());
  if (!directory) {
    PrintError(directory.error());
    return false;
  }
  for (const LevelSlot* slot : SourceLevels(*directory)) {
    if (LevelFileFull(output)) {
      PrintLine(kTooManyLevels);
      return false;
    }
    PrintText("Adding ");
    PrintFileText(LevelSlotName(*slot));
    PrintLine("...");
    if (const Result<void> added = AddLevel(output, sourceName, *slot); !added) {
      PrintError(added.error());
      return false;
    }
  }
  return true;
}

} // namespace

void BuiltCommand() {
  gProgram.defaultCommand = "Built";
  const std::optional<std::string> outputName = AskLine("Built filename", nullptr, kFileNameLength);
  if (!outputName) return;
  LevelFileBuilder output;
  if (const Result<void> started =
          StartLevelFile(output, *outputName, gProgram.options.CreateGameLevels);
      !started) {
    PrintError(started.error());
    return;
  }
  std::optional<std::string> sourceName = AskLine("First level filename", nullptr, kFileNameLength);
  while (sourceName && !sourceName->empty() && AddLevelsOf(*sourceName, output)) {
    sourceName = AskLine("Next level filename", nullptr, kFileNameLength);
  }
  // After a failed write its line has been printed and nothing is left to move.
  if (output.failed) return;
  if (const Result<void> finished = FinishLevelFile(output); !finished) {
    PrintError(finished.error());
  }
}
