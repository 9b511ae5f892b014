// The Built command: gathers the levels of several level files into one.
//
// Levels are copied in their packed form. Each level's data is written
// before its slot, so the output is a complete level file after every
// level. The output is written as a new file beside the target (see
// replacement_file.h) and moved over the target when the command ends; a
// source file with the output's name is therefore read as it was before
// the command, and the file replaced is kept as a numbered backup.
// - A source that cannot be read, a 101st level, Esc or an empty answer
//   end the command with the levels copied before: the output is moved
//   into place.
// - A write to the output that fails (a full disk, the file size limit, an
//   I/O error) is reported with the output's write error and ends the
//   command; the new file is removed and the target stays as it was.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/file_read.h"
#include "level/level.h"
#include "level/level_io.h"
#include "platform/file.h"
#include "platform/replacement_file.h"
#include "shell/commands.h"
#include "shell/program_state.h"

namespace {

constexpr uint16_t kFileNameLength = 79;
constexpr uint64_t kLargestOffset = UINT32_MAX;

class BuiltOutput {
 public:
  explicit BuiltOutput(std::string name) : name_(std::move(name)) {}

  // Creates the output and writes the header (of game or combat levels) and
  // 100 empty slots.
  bool Start(bool gameLevels) {
    if (!file_.Create(name_)) {
      PrintOpenError(name_);
      return false;
    }
    std::vector<uint8_t> header(kLevelDataStart, 0);
    const auto fixed = level_io::FileHeader(gameLevels);
    std::copy(fixed.begin(), fixed.end(), header.begin());
    if (!file_.WriteAt(0, header)) {
      PrintWriteError(name_);
      file_.Discard();
      return false;
    }
    return true;
  }

  int levels() const { return levels_; }

  // Appends one level: its packed planes, then its slot with the offsets
  // moved to where the planes now lie. False after a reported failure.
  bool Add(const std::string& sourceName, LevelSlot slot) {
    const uint64_t length =
        uint64_t{slot.planeLength[0]} + slot.planeLength[1] + slot.planeLength[2];
    std::vector<uint8_t> data;
    {
      platform::File source = platform::OpenForReading(sourceName.c_str());
      if (!source || !ReadRange(source.get(), slot.planeOffset[0], length, data)) {
        PrintReadError(sourceName);
        return false;
      }
    }
    // Every offset of the output must stay a 32-bit value.
    if (length > kLargestOffset - writePosition_ || !file_.WriteAt(writePosition_, data)) {
      Fail();
      return false;
    }
    slot.planeOffset[0] = static_cast<uint32_t>(writePosition_);
    slot.planeOffset[1] = slot.planeOffset[0] + slot.planeLength[0];
    slot.planeOffset[2] = slot.planeOffset[1] + slot.planeLength[1];
    uint8_t bytes[64];
    EncodeLevelSlot(slot, bytes);
    const uint64_t slotOffset = kLevelHeaderBytes + 64 * static_cast<uint64_t>(levels_);
    if (!file_.WriteAt(slotOffset, bytes)) {
      Fail();
      return false;
    }
    writePosition_ += length;
    ++levels_;
    return true;
  }

  // Moves the output over the target, unless a write to it failed.
  void Finish() {
    if (failed_ || file_.Commit()) return;
    PrintWriteError(name_);
  }

 private:
  // A write to the output failed: the new file goes, the target stays.
  void Fail() {
    PrintWriteError(name_);
    file_.Discard();
    failed_ = true;
  }

  std::string name_;
  ReplacementFile file_;
  uint64_t writePosition_ = kLevelDataStart;
  int levels_ = 0;
  bool failed_ = false;
};

// Copies the levels of one source file; false when the command must end.
bool AddLevelsOf(const std::string& sourceName, BuiltOutput& output) {
  std::unique_ptr<LevelDirectory> directory = ReadLevelDirectory(sourceName.c_str());
  if (!directory) return false;
  for (const auto& slot : directory->slots) {
    if (!slot) break; // a source's levels end at its first empty slot
    if (output.levels() == kLevelSlots) {
      PrintLine("Too many levels. Built aborted.");
      return false;
    }
    PrintText("Adding ");
    PrintFileText(LevelSlotName(*slot));
    PrintLine("...");
    if (!output.Add(sourceName, *slot)) return false;
  }
  return true;
}

} // namespace

void BuiltCommand() {
  gProgram.defaultCommand = "Built";
  const std::optional<std::string> outputName = AskLine("Built filename", nullptr, kFileNameLength);
  if (!outputName) return;
  BuiltOutput output(*outputName);
  if (!output.Start(gProgram.options.CreateGameLevels)) return;
  std::optional<std::string> sourceName = AskLine("First level filename", nullptr, kFileNameLength);
  while (sourceName && !sourceName->empty() && AddLevelsOf(*sourceName, output)) {
    sourceName = AskLine("Next level filename", nullptr, kFileNameLength);
  }
  output.Finish();
}
