/*
 * Keeps a running count of the cells that differ from their first noted value.
 */
#include "editor/entry_changes.h"

#include "level/level.h"

namespace {

constexpr size_t kCellKeys = 3 * kPlaneCells;

} // namespace

void NoteCellChange(EntryChanges& changes, uint16_t key, uint16_t before, uint16_t after) {
  if (key >= kCellKeys || before == after) return;
  if (changes.entryValue.empty()) {
    changes.entryValue.assign(kCellKeys, 0);
    changes.touched.assign(kCellKeys, false);
  }
  // Only a key's first change is sure to carry the entry value.
  if (!changes.touched[key]) {
    changes.touched[key] = true;
    changes.entryValue[key] = before;
  }
  const uint16_t entry = changes.entryValue[key];
  // With entry value 5, 5 to 7 adds one, 7 to 9 nothing, 9 to 5 subtracts one.
  if (before == entry) {
    ++changes.differing; // it matched its entry value and no longer does
  } else if (after == entry) {
    --changes.differing;
  }
}
