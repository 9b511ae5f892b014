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
//   complete (with a numbered backup), so a change that fails leaves the
//   pack as it was.
// - A pack is opened once (OpenPack): its directory is read from the open
//   file, which stays open, and the levels a change keeps are copied from
//   it. So they are the bytes that directory describes even when another
//   program has meanwhile renamed a new file over the name; nothing is read
//   at old offsets from a file the name now stands for.
// - Programs that change a pack take its lock (TakeChangeLock) before they
//   open it and hold it until the new file is in place, so two changes
//   never start from the same pack and neither is lost. The lock is
//   advisory, on a lock file beside the pack (platform/file_lock.h).
// - A change is described as a PackLayout, the 100 slots to write; the
//   operations below make one from the pack's directory, change it and write
//   it. A level that is not in a file yet (a level saved from the editor)
//   carries its packed planes in memory.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "level/level.h"
#include "platform/file.h"
#include "platform/file_lock.h"

// A level file open for reading, with the directory read from it.
struct OpenPack {
  std::string fileName;
  platform::File file; // none for a pack that does not exist yet
  LevelDirectory directory;
  std::optional<platform::FileIdentity> identity; // of the open file
};

// Opens the level file and reads its directory from the open file. Fails
// with ReadLevelDirectory's errors.
Result<OpenPack> OpenLevelPack(const std::string& fileName);
// A pack that does not exist yet: no file, no level, of game or combat
// levels.
OpenPack NewLevelPack(const std::string& fileName, bool gameLevels);

// One level of a pack to write.
struct PackEntry {
  LevelSlot slot; // the fields to write; the offsets say where to read from
  // The open file its planes are read from, at the slot's offsets, and the
  // name of that file; none when `planes` holds them: walls, sprites and
  // info back to back.
  std::FILE* source = nullptr;
  std::string sourceName;
  std::vector<uint8_t> planes;
};

using PackLayout = std::array<std::optional<PackEntry>, kLevelSlots>; // none: an empty slot

// The level of a used slot of the pack, to be copied from its open file.
PackEntry EntryOf(const OpenPack& pack, int slot);
// The levels of the pack, each to be copied from its open file.
PackLayout LayoutOf(const OpenPack& pack);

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
                            const PlaneViews& planes, int32_t flags);

// The slot a level goes into when it is put into a pack without a slot of
// its own: the first empty one; none when all 100 are used.
std::optional<int> FirstEmptySlot(const LevelDirectory& directory);
// The number of used slots other than `slot`.
int OtherLevels(const LevelDirectory& directory, int slot);

// The changes of an open pack; the file keeps its kind.
Result<void> ReplacePackSlot(const OpenPack& pack, int slot, PackEntry level);
Result<void> EmptyPackSlots(const OpenPack& pack, std::span<const int> slots);
// The 100 slots taken as a list: the slot at `from` is taken out and put
// back at `to`, the slots between move by one, empty ones too.
Result<void> MovePackSlot(const OpenPack& pack, int from, int to);
// The name of a used slot (at most 23 bytes; the rest of the 24 are zero).
Result<void> RenamePackSlot(const OpenPack& pack, int slot, std::string_view name);

// Whether two opens of one pack hold the same levels in every slot but
// `slot`: the same slots used, with the same fields (their plane offsets
// aside) and the same packed planes. A plane that cannot be read counts as
// a difference.
bool SameOtherLevels(const OpenPack& a, const OpenPack& b, int slot);

// How long a change waits for the lock that another program holds: the
// caller is told after `notice` that it waits, and gives up after `giveUp`
// in all.
struct LockWaits {
  std::chrono::milliseconds notice{1000};
  std::chrono::milliseconds giveUp{30000};
};
// The waits of every change in this program; tests shorten them.
LockWaits& ChangeLockWaits();

enum class ChangeLock {
  kTaken,   // the lock is held
  kNone,    // no lock can be had here (see file_lock.h); go on without
  kGivenUp, // another program held it until the give-up
};
// Takes the lock for changing the level file `fileName` into `lock`,
// waiting as ChangeLockWaits() says; `waiting` is called once when the
// notice's time has passed and the lock is still held elsewhere.
ChangeLock TakeChangeLock(platform::FileLock& lock, const std::string& fileName,
                          const std::function<void()>& waiting);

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
