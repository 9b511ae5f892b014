// The Built command: gathers the levels of several level files into one.
//
// The copying is LevelFileBuilder's (level/level_builder.h); the command
// asks the questions and prints a line before each level it adds.
// - A source that cannot be read, a 101st level, Esc or an empty answer
//   end the command with the levels copied before: the output is moved
//   into place.
// - An output that existed is left as it was when the command ends without
//   a level; an output that is no level file is replaced only after a
//   question.
// - The new file is moved over the output under the output's lock, so a
//   change that another program is making to it finishes first.
// - A write to the output that fails (a full disk, the file size limit, an
//   I/O error) is reported with the output's write error and ends the
//   command; the new file is removed and the target stays as it was.
#include <filesystem>
#include <optional>
#include <string>

#include "core/console.h"
#include "level/level.h"
#include "level/level_builder.h"
#include "level/level_pack.h"
#include "platform/file_lock.h"
#include "shell/commands.h"
#include "shell/level_file_guards.h"
#include "shell/program_state.h"
#include "shell/report.h"

namespace {

constexpr uint16_t kFileNameLength = 79;

// Copies the levels of one source file, which is opened once: the levels
// come from the file whose directory was read. False when the command must
// end.
bool AddLevelsOf(const std::string& sourceName, LevelFileBuilder& output) {
  const Result<OpenPack> source = OpenLevelPack(sourceName);
  if (!source) {
    PrintError(source.error());
    return false;
  }
  for (const LevelSlot* slot : SourceLevels(source->directory)) {
    if (LevelFileFull(output)) {
      PrintLine(kTooManyLevels);
      return false;
    }
    PrintText("Adding ");
    PrintFileText(LevelSlotName(*slot));
    PrintLine("...");
    if (const Result<void> added = AddLevel(output, source->file.get(), sourceName, *slot);
        !added) {
      PrintError(added.error());
      return false;
    }
  }
  return true;
}

// The output's name; none after Esc. A file that is no level file is
// replaced only when the user says so; otherwise the name is asked again.
std::optional<std::string> AskOutputName() {
  for (;;) {
    std::optional<std::string> name = AskLine("Built filename", nullptr, kFileNameLength);
    if (!name || !HoldsNoLevelFile(*name) || ReplaceNoLevelFile(*name)) return name;
  }
}

} // namespace

void BuiltCommand() {
  gProgram.defaultCommand = "Built";
  const std::optional<std::string> outputName = AskOutputName();
  if (!outputName) return;
  std::error_code failed;
  const bool existed = std::filesystem::exists(*outputName, failed);
  LevelFileBuilder output;
  if (const Result<void> started =
          StartLevelFile(output, *outputName, gProgram.options.createGameLevels);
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
  if (output.levels == 0 && existed) {
    // The new file goes with the builder.
    PrintText("No level given: ");
    PrintFileText(Quoted(*outputName));
    PrintLine(" is left as it was.");
    return;
  }
  // Another program's change of the output is let finish before the new
  // file replaces it; the new file goes with the builder on a give-up.
  platform::FileLock lock;
  if (!LockForChange(lock, *outputName)) return;
  if (const Result<void> finished = FinishLevelFile(output); !finished) {
    PrintError(finished.error());
  }
}
