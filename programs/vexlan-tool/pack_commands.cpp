// build, put, remove, move, rename and diff: the level file as a pack of
// levels. The changes are level/level_pack.h's; each writes the whole file
// anew beside the old one and moves it over the old one only when complete,
// with a numbered backup, so a failure leaves the file as it was.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/level_builder.h"
#include "level/level_pack.h"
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

int Failed(const Invocation& call, const Error& error) { return call.Fail(ErrorReason(error)); }

// The directory of a pack that must exist; none after the error line.
std::optional<LevelDirectory> ReadPack(const Invocation& call, const std::string& pack) {
  Result<LevelDirectory> directory = ReadLevelDirectory(pack.c_str());
  if (!directory) {
    Failed(call, directory.error());
    return std::nullopt;
  }
  return std::move(*directory);
}

// Refuses an empty slot of the pack with the error line.
bool SlotUsed(const Invocation& call, const std::string& pack, const LevelDirectory& directory,
              int slot) {
  if (directory.slots[static_cast<size_t>(slot)]) return true;
  call.Fail(pack + ": slot " + std::to_string(slot) + " is empty");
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

int BuildCommand(Invocation& call) {
  const std::string& output = call.positional[0];
  const Options options = ReadSettingsIfPresent(call);
  LevelFileBuilder builder;
  if (const Result<void> started = StartLevelFile(builder, output, options.CreateGameLevels);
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
  return Outcome(call, FinishLevelFile(builder));
}

int PutCommand(Invocation& call) {
  const std::string& pack = call.positional[0];
  const std::string& source = call.positional[2];
  const std::optional<std::vector<int>> slot = Slots(call, 1, 1);
  if (!slot) return kUsage;
  const std::unique_ptr<LevelDirectory> from = ReadDirectory(call, source);
  if (!from) return kProblem;
  std::optional<int> level;
  if (call.positional.size() > 3) {
    level = SelectLevel(call, *from, source, call.positional[3]);
  } else {
    for (int n = 0; n < kLevelSlots && !level; ++n) {
      if (from->slots[static_cast<size_t>(n)]) level = n;
    }
    if (!level) call.Fail(source + ": holds no level");
  }
  if (!level) return kProblem;

  std::error_code ignored;
  LevelDirectory into;
  if (std::filesystem::exists(pack, ignored)) {
    std::optional<LevelDirectory> existing = ReadPack(call, pack);
    if (!existing) return kProblem;
    into = std::move(*existing);
  } else {
    into.combatLevels = !ReadSettingsIfPresent(call).CreateGameLevels;
  }
  PackEntry entry{*from->slots[static_cast<size_t>(*level)], source, {}};
  return Outcome(call, ReplacePackSlot(pack, into, slot->front(), std::move(entry)));
}

int RemoveCommand(Invocation& call) {
  const std::string& pack = call.positional[0];
  const std::optional<std::vector<int>> slots = Slots(call, 1, call.positional.size() - 1);
  if (!slots) return kUsage;
  const std::optional<LevelDirectory> directory = ReadPack(call, pack);
  if (!directory) return kProblem;
  for (const int slot : *slots) {
    if (!SlotUsed(call, pack, *directory, slot)) return kProblem;
  }
  return Outcome(call, EmptyPackSlots(pack, *directory, *slots));
}

int MoveCommand(Invocation& call) {
  const std::string& pack = call.positional[0];
  const std::optional<std::vector<int>> slots = Slots(call, 1, 2);
  if (!slots) return kUsage;
  const std::optional<LevelDirectory> directory = ReadPack(call, pack);
  if (!directory) return kProblem;
  return Outcome(call, MovePackSlot(pack, *directory, (*slots)[0], (*slots)[1]));
}

int RenameCommand(Invocation& call) {
  const std::string& pack = call.positional[0];
  const std::string& name = call.positional[2];
  const std::optional<std::vector<int>> slot = Slots(call, 1, 1);
  if (!slot) return kUsage;
  if (name.empty() || name.size() > kLevelNameBytes) {
    return call.Usage("a level name has 1 to 23 bytes");
  }
  const std::optional<LevelDirectory> directory = ReadPack(call, pack);
  if (!directory) return kProblem;
  if (!SlotUsed(call, pack, *directory, slot->front())) return kProblem;
  return Outcome(call, RenamePackSlot(pack, *directory, slot->front(), name));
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
