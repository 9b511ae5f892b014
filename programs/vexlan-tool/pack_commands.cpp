// build, put, remove, move, rename and diff: the level file as a pack of
// levels. The changes are level/level_pack.h's; each writes the whole file
// anew beside the old one and moves it over the old one only when complete,
// with a numbered backup, so a failure leaves the file as it was. Each
// change holds the file's lock from reading the pack to the new file's
// rename, and copies the levels it keeps from the pack as it opened it.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/level_builder.h"
#include "level/level_pack.h"
#include "platform/file_lock.h"
#include "programs/vexlan-tool/tool.h"
#include "programs/vexlan-tool/tool_internal.h"

namespace vexlan_tool {
namespace {

// A SLOT argument: one or two decimal digits, 0 to 99.
std::optional<int> ParseSlot(const std::string& text) {
  if (text.empty() || text.size() > 2 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoi(text);
}

// The SLOT arguments from `first` on; none after the usage line.
std::optional<std::vector<int>> Slots(const Invocation& call, size_t first, size_t count) {
  std::vector<int> slots;
  for (size_t i = first; i < first + count && i < call.positional.size(); ++i) {
    const std::optional<int> slot = ParseSlot(call.positional[i]);
    if (!slot) {
      call.Usage("'" + call.positional[i] + "' is no slot number from 0 to 99");
      return std::nullopt;
    }
    slots.push_back(*slot);
  }
  return slots;
}

int Failed(const Invocation& call, const Error& error) { return call.Fail(ErrorText(error)); }

// The pack, which must exist, opened for a change; none after the error
// line.
std::optional<OpenPack> OpenExistingPack(const Invocation& call, const std::string& pack) {
  Result<OpenPack> opened = OpenLevelPack(pack);
  if (!opened) {
    Failed(call, opened.error());
    return std::nullopt;
  }
  return std::move(*opened);
}

// Refuses an empty slot of the pack with the error line.
bool SlotUsed(const Invocation& call, const OpenPack& pack, int slot) {
  if (pack.directory.slots[static_cast<size_t>(slot)]) return true;
  call.Fail(pack.fileName + ": slot " + std::to_string(slot) + " is empty");
  return false;
}

int Outcome(const Invocation& call, const Result<void>& written) {
  return written ? kSuccess : Failed(call, written.error());
}

// A side of diff: FILE, or FILE:SLOT for one level of it. A name that is an
// existing file is always the whole file, whatever it ends in.
ComparedSide ComparedSideOf(const std::string& argument) {
  std::error_code ignored;
  const size_t colon = argument.rfind(':');
  if (colon == std::string::npos || std::filesystem::exists(argument, ignored)) {
    return {argument, std::nullopt};
  }
  const std::optional<int> slot = ParseSlot(argument.substr(colon + 1));
  if (!slot) return {argument, std::nullopt};
  return {argument.substr(0, colon), slot};
}

} // namespace

bool LockForChange(const Invocation& call, platform::FileLock& lock, const std::string& file) {
  const ChangeLock taken = TakeChangeLock(lock, file, [&call, &file] {
    call.Fail("Waiting for '" + file + "', which another program is changing...");
  });
  if (taken != ChangeLock::kGivenUp) return true;
  call.Fail(file + ": being changed by another program; nothing was written");
  return false;
}

std::optional<bool> OutputMayBeReplaced(const Invocation& call, const std::string& file) {
  std::error_code failed;
  if (!std::filesystem::exists(file, failed)) return false;
  if (call.Has("--force")) return true;
  const Result<LevelDirectory> directory = ReadLevelDirectory(file.c_str());
  if (directory || !NotALevelFile(directory.error())) return true;
  const Error& error = directory.error();
  std::string why = error.kind == ErrorKind::Format ? error.message : "cut short";
  if (why.ends_with('.')) why.pop_back();
  call.Fail(file + ": not a level file (" + why + "); --force replaces it");
  return std::nullopt;
}

int BuildCommand(Invocation& call) {
  const std::string& output = call.positional[0];
  const Options options = ReadSettingsIfPresent(call);
  platform::FileLock lock;
  if (!LockForChange(call, lock, output)) return kProblem;
  const std::optional<bool> existed = OutputMayBeReplaced(call, output);
  if (!existed) return kProblem;
  LevelFileBuilder builder;
  if (const Result<void> started = StartLevelFile(builder, output, options.createGameLevels);
      !started) {
    return Failed(call, started.error());
  }
  for (size_t i = 1; i < call.positional.size(); ++i) {
    const Result<void> added = AddLevelsOf(builder, call.positional[i]);
    if (!added) {
      if (added.error().message == kTooManyLevels) {
        return call.Fail(output + ": more than 100 levels; nothing written");
      }
      return Failed(call, added.error()); // the new file goes with the builder
    }
  }
  if (builder.levels == 0 && *existed) {
    return call.Fail(output + ": no level given; it is left as it was");
  }
  return Outcome(call, FinishLevelFile(builder));
}

int PutCommand(Invocation& call) {
  const std::string& pack = call.positional[0];
  const std::optional<std::vector<int>> slot = Slots(call, 1, 1);
  if (!slot) return kUsage;
  const std::optional<OpenPack> from = OpenPackOf(call, call.positional[2]);
  if (!from) return kProblem;
  std::optional<int> level;
  if (call.positional.size() > 3) {
    level = SelectLevel(call, from->directory, from->fileName, call.positional[3]);
  } else {
    for (int n = 0; n < kLevelSlots && !level; ++n) {
      if (from->directory.slots[static_cast<size_t>(n)]) level = n;
    }
    if (!level) call.Fail(from->fileName + ": holds no level");
  }
  if (!level) return kProblem;

  // The pack is read under its lock, and the lock is held until the new
  // pack is in place.
  platform::FileLock lock;
  if (!LockForChange(call, lock, pack)) return kProblem;
  const std::optional<bool> exists = OutputMayBeReplaced(call, pack);
  if (!exists) return kProblem;
  std::optional<OpenPack> into;
  if (*exists) {
    Result<OpenPack> existing = OpenLevelPack(pack);
    if (existing) {
      into = std::move(*existing);
    } else if (!NotALevelFile(existing.error())) {
      return Failed(call, existing.error());
    }
  }
  if (!into) into = NewLevelPack(pack, ReadSettingsIfPresent(call).createGameLevels);
  return Outcome(call, ReplacePackSlot(*into, slot->front(), EntryOf(*from, *level)));
}

int RemoveCommand(Invocation& call) {
  const std::string& pack = call.positional[0];
  const std::optional<std::vector<int>> slots = Slots(call, 1, call.positional.size() - 1);
  if (!slots) return kUsage;
  platform::FileLock lock;
  if (!LockForChange(call, lock, pack)) return kProblem;
  const std::optional<OpenPack> opened = OpenExistingPack(call, pack);
  if (!opened) return kProblem;
  for (const int slot : *slots) {
    if (!SlotUsed(call, *opened, slot)) return kProblem;
  }
  return Outcome(call, EmptyPackSlots(*opened, *slots));
}

int MoveCommand(Invocation& call) {
  const std::string& pack = call.positional[0];
  const std::optional<std::vector<int>> slots = Slots(call, 1, 2);
  if (!slots) return kUsage;
  platform::FileLock lock;
  if (!LockForChange(call, lock, pack)) return kProblem;
  const std::optional<OpenPack> opened = OpenExistingPack(call, pack);
  if (!opened) return kProblem;
  return Outcome(call, MovePackSlot(*opened, (*slots)[0], (*slots)[1]));
}

int RenameCommand(Invocation& call) {
  const std::string& pack = call.positional[0];
  const std::string& name = call.positional[2];
  const std::optional<std::vector<int>> slot = Slots(call, 1, 1);
  if (!slot) return kUsage;
  if (name.empty() || name.size() > kLevelNameBytes) {
    return call.Usage("a level name has 1 to 23 bytes");
  }
  platform::FileLock lock;
  if (!LockForChange(call, lock, pack)) return kProblem;
  const std::optional<OpenPack> opened = OpenExistingPack(call, pack);
  if (!opened) return kProblem;
  if (!SlotUsed(call, *opened, slot->front())) return kProblem;
  return Outcome(call, RenamePackSlot(*opened, slot->front(), name));
}

int DiffCommand(Invocation& call) {
  const Result<std::vector<PackDifference>> differences =
      ComparePacks(ComparedSideOf(call.positional[0]), ComparedSideOf(call.positional[1]));
  if (!differences) {
    Failed(call, differences.error());
    return kUsage; // trouble, as diff(1) says it
  }
  // The two names first, as diff -u gives them, when labels were asked for.
  const std::vector<std::string> labels = call.All("-L");
  if (!labels.empty() && !differences->empty()) {
    call.out << "--- " << labels[0] << "\n+++ "
             << (labels.size() > 1 ? labels[1] : call.positional[1]) << "\n";
  }
  for (const PackDifference& d : *differences) {
    if (d.slot >= 0) call.out << d.slot << " ";
    call.out << d.what << " ";
    if (d.x >= 0) call.out << d.x << " " << d.y << " ";
    if (d.what == "name") {
      call.out << NameText(d.before, NameForm::kQuoted) << " "
               << NameText(d.after, NameForm::kQuoted) << "\n";
    } else {
      call.out << d.before << " " << d.after << "\n";
    }
  }
  return differences->empty() ? kSuccess : kProblem;
}

} // namespace vexlan_tool
