/*
 * Console prompts and checks around a level file write; a false from the lock or the replace
 * question tells the caller to write nothing.
 */
#include "shell/level_file_guards.h"

#include <optional>

#include "core/console.h"
#include "level/level.h"
#include "level/level_pack.h"
#include "platform/platform.h"

std::string Quoted(const std::string& fileName) { return "'" + fileName + "'"; }

// The caller owns `lock` and keeps it in scope until its write is done, as SaveAlone and
// SaveIntoPack do.
bool LockForChange(platform::FileLock& lock, const std::string& fileName) {
  const ChangeLock taken = TakeChangeLock(lock, fileName, [&fileName] {
    PrintText("Waiting for ");
    PrintFileText(Quoted(fileName));
    PrintLine(", which another program is changing...");
    platform::ConsoleFlush(); // the wait is no key read, which would show it
  });
  if (taken != ChangeLock::kGivenUp) return true;
  PrintFileText(Quoted(fileName));
  PrintLine(" is being changed by another program; nothing was written.");
  return false;
}

// False does not prove a level file: a read that fails for another reason gives false too.
bool HoldsNoLevelFile(const std::string& fileName) {
  const Result<LevelDirectory> directory = ReadLevelDirectory(fileName.c_str());
  return !directory && NotALevelFile(directory.error());
}

bool ReplaceNoLevelFile(const std::string& fileName) {
  const std::optional<std::string> answer =
      AskLine(Quoted(fileName) + " is not a level file. Replace it", "No", 3);
  // Esc leaves no answer, so that is tested before the text is used.
  return answer && MatchCommand(answer->c_str(), "Yes");
}
