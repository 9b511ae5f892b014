/*
 * Builds a level file slot by slot, copying planes in their packed form. StartLevelFile comes
 * first, as it creates the output and its empty directory; AddLevel, AddPackedLevel and
 * LeaveSlotEmpty then fill or pass over the next slot, and FinishLevelFile commits the result.
 * AddLevel gets its bytes from ReadPackedLevel and hands them to AddPackedLevel, which does the
 * writing. The builder carries the state between calls: the next slot, the next plane position and
 * a failure flag that makes later adds and the finish return a write error.
 */
#include "level/level_builder.h"

#include <algorithm>
#include <cerrno>
#include <span>

#include "core/file_read.h"
#include "level/level_io.h"
#include "platform/file.h"

namespace {

// Slots store plane offsets in 32 bits, so no level may end beyond this position.
constexpr uint64_t kLargestOffset = UINT32_MAX;
constexpr size_t kSlotBytes = 64;

// A write to the output failed: the new file goes, the target stays.
Error FailOutput(LevelFileBuilder& builder, int systemError) {
  builder.file.Discard();
  // Set for good until the next StartLevelFile, so that no later call writes to or commits the
  // discarded file.
  builder.failed = true;
  return WriteError(builder.fileName, systemError);
}

} // namespace

Result<void> StartLevelFile(LevelFileBuilder& builder, const std::string& fileName, bool gameLevels,
                            Backups backups) {
  builder.fileName = fileName;
  builder.writePosition = kLevelDataStart;
  builder.levels = 0;
  builder.failed = false;
  if (const platform::FileResult created = builder.file.Create(fileName, backups); !created) {
    return OpenError(fileName, created.systemError());
  }
  // Zeros up to the plane area make every slot read as empty, because a slot whose first field is
  // 0 counts as unused.
  std::vector<uint8_t> header(kLevelDataStart, 0);
  const auto fixed = level_io::FileHeader(gameLevels);
  std::copy(fixed.begin(), fixed.end(), header.begin());
  if (const platform::FileResult written = builder.file.WriteAt(0, header); !written) {
    return FailOutput(builder, written.systemError());
  }
  return {};
}

bool LevelFileFull(const LevelFileBuilder& builder) { return builder.levels == kLevelSlots; }

std::vector<const LevelSlot*> SourceLevels(const LevelDirectory& directory) {
  std::vector<const LevelSlot*> levels;
  for (const auto& slot : directory.slots) {
    if (!slot) break; // a source's levels end at its first empty slot
    levels.push_back(slot.get());
  }
  return levels;
}

Result<std::vector<uint8_t>> ReadPackedLevel(std::FILE* source, const std::string& sourceName,
                                             const LevelSlot& slot) {
  // Each plane must lie inside the source before anything is read.
  uint64_t length = 0;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    if (!level_io::PlaneInFile(source, slot.planeOffset[plane], slot.planeLength[plane])) {
      return ReadError(sourceName);
    }
    // Summed in 64 bits, since three 32-bit lengths can together exceed 32 bits.
    length += slot.planeLength[plane];
  }
  // The planes back to back as walls, sprites and info, each read at its
  // own offset.
  std::vector<uint8_t> data(length);
  size_t at = 0;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    const std::span<uint8_t> into = std::span(data).subspan(at, slot.planeLength[plane]);
    // Cleared so that a read failing without a system error reports 0, not a stale code from an
    // earlier call.
    errno = 0;
    if (!ReadAt(source, slot.planeOffset[plane], into)) return ReadError(sourceName, errno);
    at += into.size();
  }
  return data;
}

Result<void> AddLevel(LevelFileBuilder& builder, std::FILE* source, const std::string& sourceName,
                      const LevelSlot& slot) {
  // Both checks come before the source is read; AddPackedLevel repeats them because it can also be
  // called directly.
  if (builder.failed) return WriteError(builder.fileName);
  if (LevelFileFull(builder)) return FormatError(builder.fileName, kTooManyLevels);
  const Result<std::vector<uint8_t>> data = ReadPackedLevel(source, sourceName, slot);
  if (!data) return data.error();
  return AddPackedLevel(builder, slot, *data);
}

Result<void> AddPackedLevel(LevelFileBuilder& builder, const LevelSlot& slot,
                            std::span<const uint8_t> planes) {
  if (builder.failed) return WriteError(builder.fileName);
  if (LevelFileFull(builder)) return FormatError(builder.fileName, kTooManyLevels);
  const uint64_t length = planes.size();
  // The slot's lengths must add up to the bytes given, or the offsets worked out below would point
  // at the wrong planes. The limit is tested by subtraction, which cannot wrap: writePosition
  // starts at 6408 and grows only by lengths that passed this test.
  if (length != uint64_t{slot.planeLength[0]} + slot.planeLength[1] + slot.planeLength[2] ||
      length > kLargestOffset - builder.writePosition)
    return FailOutput(builder, 0);
  if (const platform::FileResult written = builder.file.WriteAt(builder.writePosition, planes);
      !written) {
    return FailOutput(builder, written.systemError());
  }

  LevelSlot moved = slot;
  // Only the offsets change. For a first level with walls of 100 bytes and sprites of 50, they
  // become 6408, 6508 and 6558.
  moved.planeOffset[0] = static_cast<uint32_t>(builder.writePosition);
  moved.planeOffset[1] = moved.planeOffset[0] + moved.planeLength[0];
  moved.planeOffset[2] = moved.planeOffset[1] + moved.planeLength[1];
  uint8_t bytes[kSlotBytes];
  EncodeLevelSlot(moved, bytes);
  // Slot 2, for example, lies at 8 + 64 * 2 = 136.
  const uint64_t slotOffset =
      kLevelHeaderBytes + kSlotBytes * static_cast<uint64_t>(builder.levels);
  if (const platform::FileResult written = builder.file.WriteAt(slotOffset, bytes); !written) {
    return FailOutput(builder, written.systemError());
  }
  // Advanced only after both writes succeed, so position and slot number always describe completed
  // levels.
  builder.writePosition += length;
  ++builder.levels;
  return {};
}

void LeaveSlotEmpty(LevelFileBuilder& builder) {
  // Nothing is written, as the slot is still zero from StartLevelFile. SourceLevels stops at such
  // a gap when the finished file later serves as a source.
  if (!LevelFileFull(builder)) ++builder.levels;
}

Result<void> AddLevelsOf(LevelFileBuilder& builder, const std::string& sourceName) {
  const Result<platform::File> source = level_io::OpenLevelFile(sourceName.c_str());
  if (!source) return source.error();
  const Result<LevelDirectory> directory =
      ReadLevelDirectoryFrom(source->get(), sourceName.c_str());
  if (!directory) return directory.error();
  for (const LevelSlot* slot : SourceLevels(*directory)) {
    // A source that cannot be read leaves the builder usable, while a failed output write does
    // not.
    if (Result<void> added = AddLevel(builder, source->get(), sourceName, *slot); !added) {
      return added;
    }
  }
  return {};
}

Result<void> FinishLevelFile(LevelFileBuilder& builder) {
  if (builder.failed) return WriteError(builder.fileName);
  if (const platform::FileResult committed = builder.file.Commit(); !committed) {
    return WriteError(builder.fileName, committed.systemError());
  }
  return {};
}
