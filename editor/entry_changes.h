// Whether the planes differ from those the editor was given.
//
// Design notes:
// - Every change of a cell passes through the one writer of cells
//   (edit_history.h), which hands it here with the value before and after.
//   The first change of a cell records the value the cell had at entry; a
//   count of the cells whose value now differs from it goes up and down
//   with each change. So undoing back to the entry state, or painting a
//   cell back by hand, brings the count back to 0, and asking is free.
// - The entry values are kept only for cells that were changed, in one
//   table over the three planes made at the first change.
#pragma once

#include <cstdint>
#include <vector>

struct EntryChanges {
  std::vector<uint16_t> entryValue; // by cell key (plane * cells + cell); empty until a change
  std::vector<bool> touched;        // whether entryValue holds the cell's entry value
  uint32_t differing = 0;           // cells whose value is not their entry value
};

// A cell's change from `before` to `after`; `key` as the undo history's.
void NoteCellChange(EntryChanges& changes, uint16_t key, uint16_t before, uint16_t after);
// Whether any cell differs from its value at entry.
inline bool ChangedSinceEntry(const EntryChanges& changes) { return changes.differing != 0; }
