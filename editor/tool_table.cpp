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

// The line tool paints the line from the press cell to the release cell,
// kept in the level, as a stroke between those two cells would; its frame
// is the rectangle the line spans. The press makes the frames drawn again,
// since a new line may span the rectangle of the one before.
void LinePress(EditorState& state, CellPosition cell) {
  DragPress(state, cell);
  state.framesDirty = true;
}

void LineRelease(EditorState& state, CellPosition cell) {
  if (!state.dragStart) return;
  PaintStraightLine(state, *state.dragStart, ClampedCell(cell));
}

std::optional<Frame> LinePreview(const EditorState& state) {
  if (!state.dragStart) return std::nullopt;
  return Frame{DraggedRect(state, PointerCell(state)), FrameKind::Line};
}

// The line ends in the frame's corner across from the press cell.
StampPreview LineCells(const EditorState& state, const Frame& frame) {
  const CellPosition from = *state.dragStart;
  const CellRect& rect = frame.cells;
  const CellPosition to{from.column == rect.left ? rect.right : rect.left,
                        from.row == rect.top ? rect.bottom : rect.top};
  return PreviewLine(state, rect, from, to);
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
    {Tool::Brush, 'B', "brush", "Brush: draw object (a stroke joins the points it passes)", true,
     StrokePress, StrokeHeld, nullptr, nullptr, nullptr},
    {Tool::Eraser, 'E', "eraser", "Eraser: clear cells", true, StrokePress, StrokeHeld, nullptr,
     nullptr, nullptr},
    {Tool::BucketFill, 'F', "fill", "Fill: fill the area of equal cells under the cursor", true,
     FillPress, nullptr, nullptr, nullptr, nullptr},
    {Tool::ShapeFill, 'P', "shape fill", "Shape fill: drag a rectangle and fill it", true,
     DragPress, DragHeld, ShapeFillRelease, ShapeFillPreview, nullptr},
    {Tool::Line, 'L', "line", "Line: drag a straight line and draw it", true, LinePress, DragHeld,
     LineRelease, LinePreview, LineCells},
    {Tool::Select, 'R', "select", "Select: drag a rectangle", false, DragPress, DragHeld,
     SelectRelease, SelectPreview, nullptr},
};

} // namespace

std::span<const ToolEntry> ToolEntries() { return kTools; }

const ToolEntry& ToolOf(Tool tool) {
  for (const ToolEntry& entry : kTools) {
    if (entry.tool == tool) return entry;
  }
  return kTools[0];
}
