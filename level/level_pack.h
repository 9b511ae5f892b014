// A level file as a pack of up to 100 levels: a slot replaced, emptied,
// moved or renamed, and two files compared slot by slot.
//
// Design notes:
// - Every change writes the whole file anew through the level file builder
//   (level_builder.h): the header of the file's own kind, the 100 slots, then
//   the packed planes of the used slots in slot order. The levels that the
//   change leaves alone are copied as Built copies them, their packed planes
//   and slot fields byte for byte, only the plane offsets moved. So a pack is
//   always laid out as Built lays out a file, whatever layout it had before.
// - The new file is written beside the old one and moved over it only when
//   complete (with a numbered backup), so the levels copied from the pack
//   are read from the old file while the new one is written, and a change
//   that fails leaves the pack as it was.
// - A change is described as a PackLayout, the 100 slots to write; the
//   operations below make one from the pack's directory, change it and write
//   it. A level that is not in a file yet (a level saved from the editor)
//   carries its packed planes in memory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "level/level.h"

// One level of a pack to write.
struct PackEntry {
  LevelSlot slot;         // the fields to write; the offsets say where to read from
  std::string sourceFile; // the file its planes are read from, at the slot's offsets;
  // empty when `planes` holds them: walls, sprites and info back to back.
  std::vector<uint8_t> planes;
};

using PackLayout = std::array<std::optional<PackEntry>, kLevelSlots>; // none: an empty slot

// The levels of the file `fileName` with the directory `directory`, each to
// be copied from that file.
PackLayout LayoutOf(const std::string& fileName, const LevelDirectory& directory);

// Writes the layout as the level file `fileName`, of game or combat levels.
// Fails with the builder's errors (a source's read error, the output's open
// or write error); the file is then as it was.
Result<void> WritePack(const std::string& fileName, bool gameLevels, const PackLayout& layout);

// A level packed for a slot as a save packs it: the run-length tag chosen
// (the first of the two that no cell holds), used 1, reserved 0, the flags
// and the name given, cut to 23 bytes (on a character boundary when it is
// valid UTF-8). Fails with "Unable to find valid RLE tag." (for the
// file `fileName`) when the planes hold both tags.
Result<PackEntry> PackLevel(const std::string& fileName, std::string_view levelName,
                            const Plane& walls, const Plane& sprites, const Plane& info,
                            int32_t flags);

// The slot a level goes into when it is put into a pack without a slot of
// its own: the first empty one; none when all 100 are used.
std::optional<int> FirstEmptySlot(const LevelDirectory& directory);
// The number of used slots other than `slot`.
int OtherLevels(const LevelDirectory& directory, int slot);

// The changes. `pack` is the directory of the file `packName` (an empty
// directory for a file that does not exist yet); the file keeps its kind.
Result<void> ReplacePackSlot(const std::string& packName, const LevelDirectory& pack, int slot,
                             PackEntry level);
Result<void> EmptyPackSlots(const std::string& packName, const LevelDirectory& pack,
                            std::span<const int> slots);
// The 100 slots taken as a list: the slot at `from` is taken out and put
// back at `to`, the slots between move by one, empty ones too.
Result<void> MovePackSlot(const std::string& packName, const LevelDirectory& pack, int from,
                          int to);
// The name of a used slot (at most 23 bytes; the rest of the 24 are zero).
Result<void> RenamePackSlot(const std::string& packName, const LevelDirectory& pack, int slot,
                            std::string_view name);

// One difference between two level files. `slot` is -1 for the file's kind
// ("kind", "game" or "combat"). For a cell, `what` is the plane's name
// (walls, sprites, info) and x, y its place; otherwise `what` is the field
// (name, flags, used, tag, reserved) or "slot" for a slot used on one side
// only ("used" or "empty"). Numbers are decimal, names their bytes.
struct PackDifference {
  int slot = -1;
  std::string what;
  int x = -1;
  int y = -1;
  std::string before;
  std::string after;
  bool operator==(const PackDifference&) const = default;
};

// The differences of two level files, slot by slot and within a slot the
// fields, then the cells of walls, sprites and info row by row. An empty
// file, and /dev/null, count as a file without levels (git gives /dev/null
// for the side of a file added or removed). Fails with the first file
// error: a directory or a plane that cannot be read.
Result<std::vector<PackDifference>> ComparePacks(const std::string& before,
                                                 const std::string& after);

// One side of a comparison: a level file, or one slot of it.
struct ComparedSide {
  std::string file;
  std::optional<int> slot; // none: the whole file
};
// The same for two sides; when either names a slot, one level is compared
// with one: the slot named, and on a side that names none its only level
// (so that a level file of one level, exported and imported again, can be
// compared with the slot of a pack it came from). The differences carry the
// slot of the first side that names one; the kind is compared as for whole
// files. Fails, besides the file errors, with a Format error for a slot that
// is empty or out of range ("slot N is empty") and for a side without a
// slot that holds no level or several ("holds N levels, not one").
Result<std::vector<PackDifference>> ComparePacks(const ComparedSide& before,
                                                 const ComparedSide& after);

// The name of the newest numbered backup NAME.~N~ kept of the file (of the
// file it links to, for a symbolic link); none when there is none.
std::optional<std::string> NewestBackup(const std::string& fileName);
