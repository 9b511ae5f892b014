// Gathering the levels of level files into one new level file: the copying
// that the Built command does, for every program that builds a level file.
//
// Design notes:
// - The output is laid out as the header, the 100 slots, then the packed
//   planes of the used slots in slot order. Levels are copied in their
//   packed form: the slot's fields and the packed bytes stay as they were,
//   only the plane offsets move to where the planes now lie.
// - Each of the three packed planes is read at its own offset and length,
//   and they are written back to back as walls, sprites, info, whatever
//   order or places the source gave them.
// - The output is a ReplacementFile that stays open from StartLevelFile to
//   FinishLevelFile. Each level's planes are written before its slot, so
//   the new file is a complete level file after every level; FinishLevelFile
//   moves it over the target (keeping a backup when asked). A write that
//   fails removes the new file and leaves the target as it was.
// - A source is read through one open file: its directory and then its
//   levels' planes, never by opening its name again, so a source replaced
//   by another program meanwhile cannot mix two versions of it.
// - The operations print nothing and take no part in a dialogue: Built
//   prints its own lines between them (AddLevel fills one slot at a time),
//   and a program that just gathers whole files calls AddLevelsOf. A file
//   with one slot changed is built the same way, slot by slot, with that
//   slot's level taken from another source.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"
#include "level/level.h"
#include "platform/replacement_file.h"

// The message of a level that would go beyond the 100th slot.
inline constexpr const char* kTooManyLevels = "Too many levels. Built aborted.";

struct LevelFileBuilder {
  std::string fileName;                     // the output's name
  ReplacementFile file;                     // the new file, until it is moved over the target
  uint64_t writePosition = kLevelDataStart; // where the next level's planes go
  int levels = 0;                           // slots filled so far, and the slot of the next level
  bool failed = false;                      // a write failed and the new file is gone
};

// Creates the new file for `fileName` and writes the header (of game or
// combat levels) and 100 empty slots. Fails with the open error line when
// the file cannot be created, the write error line when the header cannot be
// written (the new file is then removed).
Result<void> StartLevelFile(LevelFileBuilder& builder, const std::string& fileName, bool gameLevels,
                            Backups backups = Backups::kNumbered);

// Whether all 100 slots are filled.
bool LevelFileFull(const LevelFileBuilder& builder);

// The levels that a source file contributes, in order: its slots from slot
// 0 up to the first empty slot.
std::vector<const LevelSlot*> SourceLevels(const LevelDirectory& directory);

// Copies the level of `slot` (a slot of the source file open as `source`,
// named `sourceName` in its errors) into the next slot of the output. The
// planes are read from that open file, so they are the bytes of the file
// whose directory gave the slot, whatever has since been renamed over its
// name. Fails with the source's read error line when its planes cannot be
// read (the output stays as it was), with the output's write error line
// when the output cannot be written or would pass the 32-bit offsets (the
// new file is removed), and with kTooManyLevels when the output is full.
Result<void> AddLevel(LevelFileBuilder& builder, std::FILE* source, const std::string& sourceName,
                      const LevelSlot& slot);

// The packed planes of the level of `slot`, read from the open source file
// each at its own offset, back to back as walls, sprites and info. Fails
// with the source's read error line when one does not lie inside the file
// or cannot be read.
Result<std::vector<uint8_t>> ReadPackedLevel(std::FILE* source, const std::string& sourceName,
                                             const LevelSlot& slot);

// The same for a level whose packed planes are in memory: `planes` holds
// walls, sprites and info back to back, slot.planeLength[] long each.
Result<void> AddPackedLevel(LevelFileBuilder& builder, const LevelSlot& slot,
                            std::span<const uint8_t> planes);

// Passes over the next slot, which stays empty (64 zero bytes).
void LeaveSlotEmpty(LevelFileBuilder& builder);

// Opens `sourceName` once, reads its directory and adds its levels
// (SourceLevels) in order from that open file. Stops at the first failure: the directory's error,
// AddLevel's, or kTooManyLevels when a level finds the output full; the levels added before stay.
Result<void> AddLevelsOf(LevelFileBuilder& builder, const std::string& sourceName);

// Moves the new file over the target. Fails with the write error line when
// that fails or when a write failed before (the target is as it was).
Result<void> FinishLevelFile(LevelFileBuilder& builder);
