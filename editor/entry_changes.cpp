/*
 * Keeps the count of cells that differ from their entry value, without scanning the planes.
 */
#include "editor/entry_changes.h"

#include <cstdint>

#include "core/planes.h"
#include "level/level.h"

namespace {

constexpr size_t kCellKeys = kPlaneCount * kPlaneCells;
static_assert(kCellKeys <= size_t{UINT16_MAX} + 1, "a cell's key is 16 bits");

} // namespace

void NoteCellChange(EntryChanges& changes, uint16_t key, uint16_t before, uint16_t after) {
  // An unchanged cell at its entry value would otherwise be counted as differing.
  if (key >= kCellKeys || before == after) return;
  if (changes.entryValue.empty()) {
    changes.entryValue.assign(kCellKeys, 0);
    changes.touched.assign(kCellKeys, false);
  }
  if (!changes.touched[key]) {
    changes.touched[key] = true;
    changes.entryValue[key] = before;
  }
  const uint16_t entry = changes.entryValue[key];
  // With entry value 5, 5 to 7 counts up, 7 to 9 changes nothing and 9 to 5 counts down.
  if (before == entry) {
    ++changes.differing; // it matched its entry value and no longer does
  } else if (after == entry) {
    --changes.differing;
  }
}
