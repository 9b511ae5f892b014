// The tools of the left button and what each does with it.
#include "editor/tool_table.h"

#include "editor/edit_history.h"
#include "editor/object_selection.h"
#include "editor/tools.h"
#include "editor/viewport.h"

namespace {

// The brush and the eraser: a stroke of one step from the press to the
// release. Undo ends a stroke, so that moves with the button still held
// paint no more until the next press.
void StrokePress(EditorState& state, CellPosition cell) {
  BeginStroke(state);
  PaintCell(state, cell);
}

void StrokeHeld(EditorState& state, CellPosition cell) {
  if (state.drawing) PaintLine(state, state.heldCell, cell);
}

void FillPress(EditorState& state, CellPosition cell) { BucketFill(state, cell); }

// The shape fill and the selection drag a rectangle from the press cell.
void DragPress(EditorState& state, CellPosition cell) {
  if (!InsideLevel(cell)) return;
  state.dragStart = cell;
  state.dragMoved = false;
}

void DragHeld(EditorState& state, CellPosition /*cell*/) {
  if (state.dragStart) state.dragMoved = true;
}

// The rectangle from the press cell to the cell given, kept in the level.
CellRect DraggedRect(const EditorState& state, CellPosition cell) {
  return RectBetween(*state.dragStart, ClampedCell(cell));
}

void ShapeFillRelease(EditorState& state, CellPosition cell) {
  if (!state.dragStart) return;
  const EditScope step(state);
  FillRect(state, state.activePlane, DraggedRect(state, cell), state.currentValue);
}

std::optional<Frame> ShapeFillPreview(const EditorState& state) {
  if (!state.dragStart) return std::nullopt;
  return Frame{DraggedRect(state, PointerCell(state)), FrameKind::Drag};
}

// A selection click without a move keeps the selection when it fell inside
// it and clears it otherwise.
void SelectRelease(EditorState& state, CellPosition cell) {
  if (!state.dragStart) return;
  if (state.dragMoved) {
    state.selection = DraggedRect(state, cell);
  } else if (state.selection && !state.selection->Contains(*state.dragStart)) {
    state.selection.reset();
  }
}

// The selection shows until a selection drag has moved; the drag's own
// frame then takes its place.
std::optional<Frame> SelectPreview(const EditorState& state) {
  if (!state.dragStart || !state.dragMoved) return std::nullopt;
  return Frame{DraggedRect(state, PointerCell(state)), FrameKind::Selection};
}

constexpr ToolEntry kTools[] = {
    {Tool::Brush, 'B', "brush", "Brush: draw object (a stroke joins the points it passes)",
     StrokePress, StrokeHeld, nullptr, nullptr},
    {Tool::Eraser, 'E', "eraser", "Eraser: clear cells", StrokePress, StrokeHeld, nullptr, nullptr},
    {Tool::BucketFill, 'F', "fill", "Fill: fill the area of equal cells under the cursor",
     FillPress, nullptr, nullptr, nullptr},
    {Tool::ShapeFill, 'P', "shape fill", "Shape fill: drag a rectangle and fill it", DragPress,
     DragHeld, ShapeFillRelease, ShapeFillPreview},
    {Tool::Select, 'R', "select", "Select: drag a rectangle", DragPress, DragHeld, SelectRelease,
     SelectPreview},
};

} // namespace

std::span<const ToolEntry> ToolEntries() { return kTools; }

const ToolEntry& ToolOf(Tool tool) {
  for (const ToolEntry& entry : kTools) {
    if (entry.tool == tool) return entry;
  }
  return kTools[0];
}
