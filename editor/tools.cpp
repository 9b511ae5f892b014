// The tools chosen by letter (brush, bucket fill, shape fill, line,
// rectangular selection, eraser), the clipboard, the frame and the preview
// of a pending paste and of a line, replacing and the planes' locks.
#include "editor/tools.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "editor/edit_history.h"
#include "editor/viewport.h"
#include "level/replace_values.h"

namespace {

// Edits the level's planes through SetCell and works out how pending edits would look. An edit
// that is a step of its own opens an EditScope first and writes its cells inside it, while
// FillRect, StampAt and StampLine leave the step to their caller. The clipboard runs from
// CopySelection through StartPaste, which only arms it, to BeginStamp and StampLine, which write
// it. ClipboardValue decides what a paste writes both for the real stamp and for its preview, so
// the two agree. Selection, drag start, clipboard and locks all live in EditorState.
constexpr int16_t kLastCell = kPlaneSide - 1;

} // namespace

// Both corners belong to the rectangle, and the drag may run in any direction: (7,2) and (3,5)
// give left 3, top 2, right 7, bottom 5.
CellRect RectBetween(CellPosition a, CellPosition b) {
  return {std::min(a.column, b.column), std::min(a.row, b.row), std::max(a.column, b.column),
          std::max(a.row, b.row)};
}

// The stroke and the drag start belong to the old tool. A drag start left set would let the new
// tool's release act on a press it never received.
void SelectTool(EditorState& state, Tool tool) {
  EndStroke(state);
  state.dragStart.reset();
  state.tool = tool;
}

CellPosition ClampedCell(CellPosition cell) {
  return {std::clamp<int16_t>(cell.column, 0, kLastCell),
          std::clamp<int16_t>(cell.row, 0, kLastCell)};
}

// Iterative: a stack of cells still to look at, each pushed only while it
// holds the region's value.
void BucketFill(EditorState& state, CellPosition cell) {
  const EditScope step(state);
  const Plane* plane = EditorPlane(state, state.activePlane);
  if (plane == nullptr || !InsideLevel(cell)) return;
  const uint16_t region = CellValue(*plane, cell);
  const uint16_t value = state.currentValue;
  // Without this exit a written cell would still hold the region's value, so its neighbours would
  // push each other without end.
  if (region == value) return;
  std::vector<CellPosition> pending{cell};
  while (!pending.empty()) {
    const CellPosition at = pending.back();
    pending.pop_back();
    if (CellValue(*plane, at) != region) continue; // reached twice
    SetCell(state, state.activePlane, at, value);
    const CellPosition around[] = {{static_cast<int16_t>(at.column - 1), at.row},
                                   {static_cast<int16_t>(at.column + 1), at.row},
                                   {at.column, static_cast<int16_t>(at.row - 1)},
                                   {at.column, static_cast<int16_t>(at.row + 1)}};
    for (const CellPosition next : around) {
      // InsideLevel comes first so that CellValue is not asked for a cell beyond the edge. Two
      // neighbours can both push a cell before it is popped, which is why the value is tested
      // again after the pop.
      if (InsideLevel(next) && CellValue(*plane, next) == region) pending.push_back(next);
    }
  }
}

void FillRect(EditorState& state, PlaneId plane, CellRect rect, uint16_t value) {
  ForEachCell(rect, [&](CellPosition cell) { SetCell(state, plane, cell, value); });
}

void CopySelection(EditorState& state) {
  if (!state.selection) return;
  const CellRect rect = *state.selection;
  Clipboard& clipboard = state.clipboard;
  clipboard.width = rect.Width();
  clipboard.height = rect.Height();
  for (const PlaneId id : kPlanes) {
    std::vector<uint16_t>& cells = clipboard.planes[static_cast<size_t>(id)];
    cells.clear();
    cells.reserve(static_cast<size_t>(rect.Width()) * static_cast<size_t>(rect.Height()));
    const Plane* plane = EditorPlane(state, id);
    ForEachCell(rect, [&](CellPosition cell) {
      // A plane that is absent is stored as zeros, so each plane's vector has width times height
      // entries. ClipboardValue indexes them row by row, so the order of the visit matters.
      cells.push_back(plane != nullptr ? CellValue(*plane, cell) : 0);
    });
  }
}

void CutSelection(EditorState& state) {
  if (!state.selection) return;
  // The copy must come before the clearing, or the clipboard would take zeros. The single scope
  // below makes the clearing of all planes one step.
  CopySelection(state);
  const EditScope step(state);
  for (const PlaneId id : kPlanes) FillRect(state, id, *state.selection, 0);
}

void DeleteSelection(EditorState& state) {
  // The selection is tested first, so that Delete without one shows no note about a lock.
  if (!state.selection || RefusedAsLocked(state)) return;
  const EditScope step(state);
  FillRect(state, state.activePlane, *state.selection, 0);
}

void StartPaste(EditorState& state) {
  if (state.clipboard.Empty()) return;
  state.pastePending = true;
}

namespace {

// The clipboard's value for a cell, when the clipboard written at `at`
// writes it.
std::optional<uint16_t> ClipboardValue(const Clipboard& clipboard, PlaneId plane, CellPosition at,
                                       CellPosition cell) {
  // The offset inside the clipboard. For a clipboard 3 wide stamped at (10,5), cell (12,6) gives i
  // = 2, j = 1 and index 1 * 3 + 2 = 5.
  const int i = cell.column - at.column;
  const int j = cell.row - at.row;
  if (i < 0 || j < 0 || i >= clipboard.width || j >= clipboard.height) return std::nullopt;
  const std::vector<uint16_t>& cells = clipboard.planes[static_cast<size_t>(plane)];
  const size_t index =
      static_cast<size_t>(j) * static_cast<size_t>(clipboard.width) + static_cast<size_t>(i);
  if (index >= cells.size()) return std::nullopt;
  const uint16_t value = cells[index];
  // Zero counts as empty for sprites and info, so what lies below stays; a zero wall is a value
  // like any other and is written.
  if (value == 0 && plane != PlaneId::Walls) return std::nullopt;
  return value;
}

} // namespace

void StampAt(EditorState& state, CellPosition cell) {
  const Clipboard& clipboard = state.clipboard;
  for (int16_t j = 0; j < clipboard.height; ++j) {
    for (int16_t i = 0; i < clipboard.width; ++i) {
      const CellPosition target{static_cast<int16_t>(cell.column + i),
                                static_cast<int16_t>(cell.row + j)};
      if (!InsideLevel(target)) continue;
      for (const PlaneId id : kPlanes) {
        if (const std::optional<uint16_t> value = ClipboardValue(clipboard, id, cell, target))
          SetCell(state, id, target, *value);
      }
    }
  }
}

void BeginStamp(EditorState& state, CellPosition cell) {
  // The scope is kept in the state instead of on the stack, so the step outlives this call and
  // takes in the stamps of StampLine until EndStroke.
  state.stroke = std::make_unique<EditScope>(state);
  state.stamping = true;
  state.heldCell = cell;
  StampAt(state, cell);
}

void StampLine(EditorState& state, CellPosition from, CellPosition to) {
  ForEachLineCell(from, to, [&](CellPosition cell) {
    // The stamp at `from` was made by the press or by the line before; when both ends are the same
    // cell nothing is stamped.
    if (cell.column != from.column || cell.row != from.row) StampAt(state, cell);
  });
}

namespace {

uint16_t LevelValue(const EditorState& state, PlaneId plane, CellPosition cell) {
  const Plane* cells = EditorPlane(state, plane);
  return cells != nullptr && InsideLevel(cell) ? CellValue(*cells, cell) : 0;
}

// The cells of the rectangle, each plane's value as `valueOf(plane, cell)`
// gives it.
template <typename ValueOf>
StampPreview PreviewCells(const CellRect& rect, ValueOf valueOf) {
  StampPreview preview{rect, {}};
  for (const PlaneId id : kPlanes) {
    std::vector<uint16_t>& values = preview.planes[id];
    values.reserve(static_cast<size_t>(rect.Width()) * static_cast<size_t>(rect.Height()));
    ForEachCell(rect, [&](CellPosition cell) { values.push_back(valueOf(id, cell)); });
  }
  return preview;
}

} // namespace

uint16_t StampedValue(const EditorState& state, PlaneId plane, CellPosition at, CellPosition cell) {
  if (!state.locked[plane]) {
    if (const std::optional<uint16_t> value = ClipboardValue(state.clipboard, plane, at, cell))
      return *value;
  }
  return LevelValue(state, plane, cell);
}

StampPreview PreviewStamp(const EditorState& state, const CellRect& rect) {
  // PasteFrame cuts only the right and bottom edges, so the frame's top-left is still the cell
  // where the stamp would go.
  const CellPosition at{rect.left, rect.top};
  return PreviewCells(
      rect, [&](PlaneId plane, CellPosition cell) { return StampedValue(state, plane, at, cell); });
}

void PaintStraightLine(EditorState& state, CellPosition from, CellPosition to) {
  const EditScope step(state);
  ForEachLineCell(from, to, [&](CellPosition cell) {
    SetCell(state, state.activePlane, cell, state.currentValue);
  });
}

StampPreview PreviewLine(const EditorState& state, const CellRect& rect, CellPosition from,
                         CellPosition to) {
  StampPreview preview = PreviewCells(
      rect, [&](PlaneId plane, CellPosition cell) { return LevelValue(state, plane, cell); });
  if (state.locked[state.activePlane]) return preview;
  std::vector<uint16_t>& active = preview.planes[state.activePlane];
  ForEachLineCell(from, to, [&](CellPosition cell) {
    // The index below is relative to the rectangle, so a cell outside it would address a wrong
    // entry or none. With left 4, top 2 and width 5, cell (6,3) has index 1 * 5 + 2 = 7.
    if (!rect.Contains(cell)) return;
    const size_t index =
        static_cast<size_t>(cell.row - rect.top) * static_cast<size_t>(rect.Width()) +
        static_cast<size_t>(cell.column - rect.left);
    active[index] = state.currentValue;
  });
  return preview;
}

size_t ReplaceInActivePlane(EditorState& state, uint16_t from, uint16_t to) {
  const EditScope step(state);
  const Plane* plane = EditorPlane(state, state.activePlane);
  // Equal values return 0 here, so cells that would not change are not counted as replaced.
  if (plane == nullptr || from == to || state.locked[state.activePlane]) return 0;
  size_t replaced = 0;
  ForEachCellHolding(std::span<const uint16_t>(plane->cells), kPlaneSide, kPlaneSide,
                     state.selection.value_or(kWholePlane), from, [&](CellPosition cell) {
                       SetCell(state, state.activePlane, cell, to);
                       ++replaced;
                     });
  return replaced;
}

void ToggleLock(EditorState& state, PlaneId plane) {
  state.locked[plane] = !state.locked[plane];
  // An earlier note may speak of the lock that has just changed.
  state.statusNote.clear();
  MarkStatusChanged(state);
}

bool RefusedAsLocked(EditorState& state) {
  if (!state.locked[state.activePlane]) return false;
  ShowStatusNote(state, LockedNote(state.activePlane));
  return true;
}

// Ends one thing a call, so a drag begun over an existing selection is dropped first and the
// selection remains for the next Esc.
bool CancelPending(EditorState& state) {
  if (state.dragStart) {
    state.dragStart.reset();
    return true;
  }
  if (state.pastePending) {
    // The button may still be held on a stamp, whose step has to be closed along with the paste.
    EndStroke(state);
    state.pastePending = false;
    return true;
  }
  if (state.selection) {
    state.selection.reset();
    return true;
  }
  return false;
}

void ToggleGrid(EditorState& state) {
  state.showGrid = !state.showGrid;
  MarkMapChanged(state);
}

std::optional<Frame> PasteFrame(const EditorState& state) {
  if (!state.pastePending || state.clipboard.Empty()) return std::nullopt;
  const CellPosition cell = PointerCell(state);
  if (!InsideLevel(cell)) return std::nullopt;
  // The edges are inclusive, hence the - 1. At column kLastCell - 1 a clipboard 4 wide would reach
  // kLastCell + 2 and is cut to kLastCell, leaving a frame 2 wide.
  const CellRect rect{
      cell.column, cell.row,
      static_cast<int16_t>(std::min<int>(cell.column + state.clipboard.width - 1, kLastCell)),
      static_cast<int16_t>(std::min<int>(cell.row + state.clipboard.height - 1, kLastCell))};
  return Frame{rect, FrameKind::Paste};
}
