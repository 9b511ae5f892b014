/*
 * Changes a level pack by describing the wanted file as a layout of slots and writing that layout
 * out whole. A change to an open pack starts from LayoutOf, edits the entries in memory and hands
 * them to WritePack, which feeds a builder slot by slot and finishes the file only after the last
 * one. Kept entries borrow the pack's open file, so the OpenPack must stay alive until the write
 * returns. The change functions take no lock themselves; that is the caller's step, before
 * opening. Comparing reads two directories, pairs their levels and gathers the differences in one
 * vector, which is dropped when a read fails.
 */
#include "level/level_pack.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "level/level_builder.h"
#include "level/level_io.h"
#include "platform/replacement_file.h"
#include "platform/utf8.h"

namespace {

using level_io::kFirstTag;
using level_io::kSecondTag;
constexpr size_t kLevelNameBytes = 23; // the 24th byte is the terminator

bool TagIsAbsentFromAll(const PlaneViews& planes, uint16_t tag) {
  return std::ranges::all_of(planes,
                             [tag](const Plane* plane) { return TagIsAbsent(*plane, tag); });
}

// An empty slot and a number out of range both come back as null, so callers need one test for the
// two.
const LevelSlot* SlotOf(const LevelDirectory& directory, int slot) {
  if (slot < 0 || slot >= kLevelSlots) return nullptr;
  return directory.slots[static_cast<size_t>(slot)].get();
}

Result<void> WriteChanged(const OpenPack& pack, const PackLayout& layout) {
  return WritePack(pack.fileName, !pack.directory.combatLevels, layout);
}

// A slot's fields but for where its planes lie.
bool SameFieldsBesidesOffsets(const LevelSlot& a, const LevelSlot& b) {
  // The offsets are cleared in copies, so the directories keep theirs for reading. Encoded bytes
  // are compared rather than the structs, which keeps padding out of the result.
  LevelSlot x = a;
  LevelSlot y = b;
  std::fill(std::begin(x.planeOffset), std::end(x.planeOffset), 0);
  std::fill(std::begin(y.planeOffset), std::end(y.planeOffset), 0);
  uint8_t first[64];
  uint8_t second[64];
  EncodeLevelSlot(x, first);
  EncodeLevelSlot(y, second);
  return std::memcmp(first, second, sizeof first) == 0;
}

Result<std::unique_ptr<Plane>> ReadSlotPlane(const std::string& file, const LevelSlot& slot,
                                             size_t plane) {
  return ReadPlane(file.c_str(), slot.planeOffset[plane], slot.planeLength[plane], slot.rleTag);
}

void CompareField(std::vector<PackDifference>& out, int slot, const char* what, uint64_t before,
                  uint64_t after) {
  if (before != after)
    out.push_back({slot, what, -1, -1, std::to_string(before), std::to_string(after)});
}

// An empty file, or /dev/null, which git gives for the side of a file that
// was added or removed: a side without levels.
bool NoFile(const std::string& fileName) {
  std::error_code failed;
  // The device is not a regular file, so the size test below would not catch it. A missing file
  // fails that test too and goes on to ReadLevelDirectory instead of passing for an empty one.
  if (fileName == "/dev/null") return true;
  return std::filesystem::is_regular_file(fileName, failed) &&
         std::filesystem::file_size(fileName, failed) == 0 && !failed;
}

Result<LevelDirectory> ReadComparedDirectory(const std::string& fileName) {
  if (NoFile(fileName)) return LevelDirectory{};
  return ReadLevelDirectory(fileName.c_str());
}

} // namespace

Result<OpenPack> OpenLevelPack(const std::string& fileName) {
  Result<platform::File> file = level_io::OpenLevelFile(fileName.c_str());
  if (!file) return file.error();
  Result<LevelDirectory> directory = ReadLevelDirectoryFrom(file->get(), fileName.c_str());
  if (!directory) return directory.error();
  OpenPack pack{fileName, std::move(*file), std::move(*directory), std::nullopt};
  // Asked through pack.file, because the move above has taken the handle out of `file`.
  pack.identity = platform::IdentityOf(pack.file.get());
  return pack;
}

OpenPack NewLevelPack(const std::string& fileName, bool gameLevels) {
  // The null file is harmless to LayoutOf, which makes entries for used slots only, and here there
  // are none.
  OpenPack pack{fileName, nullptr, LevelDirectory{}, std::nullopt};
  pack.directory.combatLevels = !gameLevels;
  return pack;
}

// The slot must be in range and used, since it is dereferenced unchecked. The entry holds a bare
// pointer to the pack's file and does not keep it open.
PackEntry EntryOf(const OpenPack& pack, int slot) {
  return PackEntry{
      *pack.directory.slots[static_cast<size_t>(slot)], pack.file.get(), pack.fileName, {}};
}

PackLayout LayoutOf(const OpenPack& pack) {
  PackLayout layout;
  for (int n = 0; n < kLevelSlots; ++n) {
    if (pack.directory.slots[static_cast<size_t>(n)])
      layout[static_cast<size_t>(n)] = EntryOf(pack, n);
  }
  return layout;
}

Result<void> WritePack(const std::string& fileName, bool gameLevels, const PackLayout& layout) {
  LevelFileBuilder builder;
  if (Result<void> started = StartLevelFile(builder, fileName, gameLevels); !started) {
    return started;
  }
  // The builder is told about all slots in order, the empty ones included, so that each later
  // level lands at its own slot number.
  for (const std::optional<PackEntry>& entry : layout) {
    if (!entry) {
      LeaveSlotEmpty(builder);
      continue;
    }
    // A null source marks a level whose planes are in memory; any other level is copied from its
    // open file at the offsets in its slot.
    Result<void> added = entry->source == nullptr
                             ? AddPackedLevel(builder, entry->slot, entry->planes)
                             : AddLevel(builder, entry->source, entry->sourceName, entry->slot);
    if (!added) return added; // the new file goes with the builder
  }
  return FinishLevelFile(builder);
}

Result<PackEntry> PackLevel(const std::string& fileName, std::string_view levelName,
                            const PlaneViews& planes, int32_t flags) {
  uint16_t tag = 0;
  // One tag serves all three planes of a slot, so it must be missing from each. A cell equal to
  // the tag would be unpacked as the start of a run, and the next two words as its count and
  // value.
  if (TagIsAbsentFromAll(planes, kFirstTag)) {
    tag = kFirstTag;
  } else if (TagIsAbsentFromAll(planes, kSecondTag)) {
    tag = kSecondTag;
  } else {
    return FormatError(fileName, "Unable to find valid RLE tag.");
  }
  PackEntry entry;
  entry.slot.used = 1;
  entry.slot.reserved = 0;
  entry.slot.rleTag = tag;
  entry.slot.flags = flags;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    const std::unique_ptr<PackedPlane> packed = PackPlane(*planes[plane], tag);
    // The lengths are the only record of where one plane ends in `planes`. Three planes of one
    // value each pack to a single 6-byte run, so the lengths are 6, 6 and 6, and the parts start
    // at bytes 0, 6 and 12.
    entry.slot.planeLength[plane] = packed->length;
    entry.planes.insert(entry.planes.end(), packed->bytes.begin(), packed->bytes.end());
  }
  // A UTF-8 name loses whole characters, any other one bytes.
  std::memcpy(entry.slot.name, levelName.data(),
              platform::Utf8CutLength(levelName, kLevelNameBytes));
  return entry;
}

std::optional<int> FirstEmptySlot(const LevelDirectory& directory) {
  for (int slot = 0; slot < kLevelSlots; ++slot) {
    if (!directory.slots[static_cast<size_t>(slot)]) return slot;
  }
  return std::nullopt;
}

int OtherLevels(const LevelDirectory& directory, int slot) {
  int count = 0;
  for (int n = 0; n < kLevelSlots; ++n) {
    // A `slot` outside the range, such as -1, matches nothing, so all used slots are counted.
    if (n != slot && directory.slots[static_cast<size_t>(n)]) ++count;
  }
  return count;
}

Result<void> ReplacePackSlot(const OpenPack& pack, int slot, PackEntry level) {
  // Checked before the layout is indexed. A level already in the slot is simply replaced; if the
  // new one comes from another open file, that file must stay open until the write is done.
  if (slot < 0 || slot >= kLevelSlots) return FormatError(pack.fileName, kTooManyLevels);
  PackLayout layout = LayoutOf(pack);
  layout[static_cast<size_t>(slot)] = std::move(level);
  return WriteChanged(pack, layout);
}

Result<void> EmptyPackSlots(const OpenPack& pack, std::span<const int> slots) {
  PackLayout layout = LayoutOf(pack);
  for (const int slot : slots) {
    // Numbers out of range are passed over, and repeated or already empty slots change nothing.
    // The file is written anew even when no slot was emptied.
    if (slot >= 0 && slot < kLevelSlots) layout[static_cast<size_t>(slot)].reset();
  }
  return WriteChanged(pack, layout);
}

Result<void> MovePackSlot(const OpenPack& pack, int from, int to) {
  PackLayout layout = LayoutOf(pack);
  // With a position out of range the order stays as it is, but the pack is still written.
  if (from >= 0 && to >= 0 && from < kLevelSlots && to < kLevelSlots) {
    const auto at = [&layout](int n) { return layout.begin() + n; };
    if (from < to) {
      // Moving 2 to 5 rotates slots 2 to 5 left by one: the old 3, 4 and 5 become 2, 3 and 4, and
      // the old 2 lands at 5.
      std::rotate(at(from), at(from + 1), at(to + 1));
    } else {
      // Moving 5 to 2 rotates right by one: the old 5 lands at 2, and 2, 3 and 4 become 3, 4 and
      // 5. Equal positions come here too and move nothing.
      std::rotate(at(to), at(from), at(from + 1));
    }
  }
  return WriteChanged(pack, layout);
}

Result<void> RenamePackSlot(const OpenPack& pack, int slot, std::string_view name) {
  PackLayout layout = LayoutOf(pack);
  if (slot < 0 || slot >= kLevelSlots || !layout[static_cast<size_t>(slot)]) {
    return FormatError(pack.fileName, "Invalid level name.");
  }
  LevelSlot& fields = layout[static_cast<size_t>(slot)]->slot;
  // Without the clearing, a shorter name would keep the tail of the old one: HALL written over
  // ENTRYWAY would read HALLYWAY.
  std::memset(fields.name, 0, sizeof fields.name);
  std::memcpy(fields.name, name.data(), std::min(name.size(), kLevelNameBytes));
  return WriteChanged(pack, layout);
}

bool SameOtherLevels(const OpenPack& a, const OpenPack& b, int slot) {
  for (int n = 0; n < kLevelSlots; ++n) {
    if (n == slot) continue;
    const LevelSlot* x = SlotOf(a.directory, n);
    const LevelSlot* y = SlotOf(b.directory, n);
    if (x == nullptr || y == nullptr) {
      // At least one side is null here, so the pointers are equal only when the slot is empty in
      // both packs.
      if (x != y) return false;
      continue;
    }
    // The cheap field comparison comes first and spares reading the planes when it already
    // differs. A used slot without an open file cannot be checked, so it counts as different.
    if (!SameFieldsBesidesOffsets(*x, *y) || a.file == nullptr || b.file == nullptr) return false;
    const Result<std::vector<uint8_t>> first = ReadPackedLevel(a.file.get(), a.fileName, *x);
    const Result<std::vector<uint8_t>> second = ReadPackedLevel(b.file.get(), b.fileName, *y);
    // The packed bytes are compared, not the cells, so equal cells packed in another way count as
    // a difference.
    if (!first || !second || *first != *second) return false;
  }
  return true;
}

LockWaits& ChangeLockWaits() {
  static LockWaits waits;
  return waits;
}

ChangeLock TakeChangeLock(platform::FileLock& lock, const std::string& fileName,
                          const std::function<void()>& waiting) {
  const LockWaits& waits = ChangeLockWaits();
  // The wait is split in two so that the caller can be told in between: by default 1000 ms, then
  // the remaining 29000 ms.
  platform::LockState state = lock.TakeWithin(fileName, waits.notice);
  if (state == platform::LockState::kBusy) {
    waiting();
    state = lock.TakeWithin(fileName,
                            std::max(waits.giveUp - waits.notice, std::chrono::milliseconds{0}));
  }
  switch (state) {
    case platform::LockState::kLocked:
      return ChangeLock::kTaken;
    case platform::LockState::kBusy:
      return ChangeLock::kGivenUp;
    case platform::LockState::kUnavailable:
      break;
  }
  return ChangeLock::kNone;
}

namespace {

// The fields, then the cells, of level `a` of the file `before` against
// level `b` of the file `after`, as differences of the slot `shown`.
Result<void> CompareLevels(std::vector<PackDifference>& out, int shown, const std::string& before,
                           const LevelSlot& a, const std::string& after, const LevelSlot& b) {
  if (LevelSlotName(a) != LevelSlotName(b)) {
    out.push_back({shown, "name", -1, -1, LevelSlotName(a), LevelSlotName(b)});
  }
  // Flags are signed; they are compared and shown as such.
  if (a.flags != b.flags) {
    out.push_back({shown, "flags", -1, -1, std::to_string(a.flags), std::to_string(b.flags)});
  }
  // CompareField works on unsigned 64-bit values, which is why the flags are handled apart: -1
  // would be shown as 18446744073709551615.
  CompareField(out, shown, "used", a.used, b.used);
  CompareField(out, shown, "tag", a.rleTag, b.rleTag);
  CompareField(out, shown, "reserved", a.reserved, b.reserved);
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    // Cells are compared unpacked, so two levels that differ only in their run-length tag give one
    // "tag" difference and none for cells.
    Result<std::unique_ptr<Plane>> cellsA = ReadSlotPlane(before, a, plane);
    if (!cellsA) return cellsA.error();
    Result<std::unique_ptr<Plane>> cellsB = ReadSlotPlane(after, b, plane);
    if (!cellsB) return cellsB.error();
    for (int cell = 0; cell < kPlaneCells; ++cell) {
      const uint16_t x = (*cellsA)->cells[static_cast<size_t>(cell)];
      const uint16_t y = (*cellsB)->cells[static_cast<size_t>(cell)];
      if (x != y) {
        // The index runs row by row, so cell 300 is at x 300 % 128 = 44 and y 300 / 128 = 2.
        out.push_back({shown, kPlaneNames[plane], cell % kPlaneSide, cell / kPlaneSide,
                       std::to_string(x), std::to_string(y)});
      }
    }
  }
  return {};
}

// The level that a side of a one-level comparison stands for.
Result<const LevelSlot*> ComparedLevel(const ComparedSide& side, const LevelDirectory& directory) {
  if (side.slot) {
    const LevelSlot* level = SlotOf(directory, *side.slot);
    if (level == nullptr) {
      return FormatError(side.file, "slot " + std::to_string(*side.slot) + " is empty");
    }
    return level;
  }
  const LevelSlot* only = nullptr;
  int count = 0;
  for (const auto& slot : directory.slots) {
    if (!slot) continue;
    // Holds the last used slot seen, which is the only one when the count ends at 1. The pointer
    // returned points into `directory`, which must outlive it.
    only = slot.get();
    ++count;
  }
  if (count != 1) {
    return FormatError(side.file, "holds " + std::to_string(count) + " levels, not one");
  }
  return only;
}

} // namespace

Result<std::vector<PackDifference>> ComparePacks(const std::string& before,
                                                 const std::string& after) {
  return ComparePacks(ComparedSide{before, std::nullopt}, ComparedSide{after, std::nullopt});
}

Result<std::vector<PackDifference>> ComparePacks(const ComparedSide& before,
                                                 const ComparedSide& after) {
  const Result<LevelDirectory> left = ReadComparedDirectory(before.file);
  if (!left) return left.error();
  const Result<LevelDirectory> right = ReadComparedDirectory(after.file);
  if (!right) return right.error();
  std::vector<PackDifference> out;
  const auto kind = [](const LevelDirectory& d) { return d.combatLevels ? "combat" : "game"; };
  // A side without levels has only a default directory, whose kind says nothing about a file, so
  // it is not compared.
  if (left->combatLevels != right->combatLevels && !NoFile(before.file) && !NoFile(after.file)) {
    out.push_back({-1, "kind", -1, -1, kind(*left), kind(*right)});
  }
  if (before.slot || after.slot) {
    const Result<const LevelSlot*> a = ComparedLevel(before, *left);
    if (!a) return a.error();
    const Result<const LevelSlot*> b = ComparedLevel(after, *right);
    if (!b) return b.error();
    // At least one side names a slot in this branch, so after.slot is set whenever before.slot is
    // not. Slot 3 against slot 7 is reported as slot 3.
    const int shown = before.slot ? *before.slot : *after.slot;
    if (Result<void> compared = CompareLevels(out, shown, before.file, **a, after.file, **b);
        !compared) {
      return compared.error();
    }
    return out;
  }
  for (int slot = 0; slot < kLevelSlots; ++slot) {
    const LevelSlot* a = SlotOf(*left, slot);
    const LevelSlot* b = SlotOf(*right, slot);
    if (a == nullptr && b == nullptr) continue;
    if (a == nullptr || b == nullptr) {
      // A level on one side only gives this single difference; its fields and cells are not
      // listed.
      out.push_back({slot, "slot", -1, -1, a ? "used" : "empty", b ? "used" : "empty"});
      continue;
    }
    if (Result<void> compared = CompareLevels(out, slot, before.file, *a, after.file, *b);
        !compared) {
      return compared.error();
    }
  }
  return out;
}

std::optional<std::string> NewestBackup(const std::string& fileName) {
  std::error_code failed;
  std::filesystem::path target = fileName;
  if (std::filesystem::is_symlink(target, failed)) {
    // Resolves the whole chain of links, so the search runs in the directory of the real file and
    // under its name. A link that leads nowhere gives no backup.
    target = std::filesystem::canonical(target, failed);
    if (failed) return std::nullopt;
  }
  // A bare file name has an empty parent path, which cannot be listed, so the current directory is
  // named outright.
  const std::filesystem::path directory =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const std::string base = target.filename().string();
  std::optional<uint32_t> newest;
  // The error code keeps the walk from throwing. A directory that cannot be opened yields no
  // backup, and an error midway ends the walk with the newest number found so far.
  for (auto it = std::filesystem::directory_iterator(directory, failed);
       !failed && it != std::filesystem::directory_iterator(); it.increment(failed)) {
    const std::optional<uint32_t> number = ParseBackupNumber(base, it->path().filename().string());
    // Compared as numbers, so ~10~ is newer than ~9~, which an ordering by name would turn round.
    if (number && (!newest || *number > *newest)) newest = number;
  }
  if (!newest) return std::nullopt;
  return target.string() + ".~" + std::to_string(*newest) + "~";
}
