// The tools chosen by letter (brush, bucket fill, shape fill, rectangular
// selection, eraser), the clipboard's copy, cut and paste, and the frame
// and the preview of a pending paste. The tool table (tool_table.h) names
// what each tool does with the left button.
#pragma once

#include <optional>

#include "editor/editor_state.h"
#include "editor/level_cells.h"

void SelectTool(EditorState& state, Tool tool);
// The frame of a pending paste with its top-left at the pointer, cut at
// the level's edge; none when there is none or the pointer is outside the
// level.
std::optional<Frame> PasteFrame(const EditorState& state);
// The cell kept inside the level.
CellPosition ClampedCell(CellPosition cell);
// Fills the 4-connected region of equal value around the cell in the
// active plane with currentValue; one step.
void BucketFill(EditorState& state, CellPosition cell);
// Writes `value` into every cell of the rectangle of one plane. Part of
// the caller's step.
void FillRect(EditorState& state, PlaneId plane, CellRect rect, uint16_t value);
void CopySelection(EditorState& state);
void CutSelection(EditorState& state);
void DeleteSelection(EditorState& state);
void StartPaste(EditorState& state);
// Pastes the clipboard with its top-left at the cell, cut at the level's
// edge, as part of the caller's step. Its walls are always written; its
// sprites and info cells of value 0 leave the cells below as they are.
void StampAt(EditorState& state, CellPosition cell);
// A left press on a pending paste: stamps at the cell and holds the step
// open until the release (EndStroke), stamping at every cell of the lines
// that the pointer draws meanwhile (StampLine, `from` itself excepted).
void BeginStamp(EditorState& state, CellPosition cell);
void StampLine(EditorState& state, CellPosition from, CellPosition to);
// The value that a cell shows in a plane with the pending paste stamped at
// `at`: the clipboard's where it writes, the level's elsewhere.
uint16_t StampedValue(const EditorState& state, PlaneId plane, CellPosition at, CellPosition cell);
// The cells of the rectangle as they would look with the pending paste
// stamped at its top-left.
StampPreview PreviewStamp(const EditorState& state, const CellRect& rect);
// Esc: ends a pending drag, paste or selection, in that order; false when
// none was pending (Esc then leaves the editor).
bool CancelPending(EditorState& state);
void ToggleGrid(EditorState& state);
