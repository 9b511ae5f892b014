// The tools chosen by letter (brush, bucket fill, shape fill, line,
// rectangular selection, eraser), the clipboard's copy, cut and paste, the
// frame and the preview of a pending paste and of a line, the replacing of
// one value by another and the planes' locks. The tool table
// (tool_table.h) names what each tool does with the left button.
#pragma once

#include <cstddef>
#include <cstdint>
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
// `at`: the clipboard's where it writes, the level's elsewhere (and in a
// locked plane).
uint16_t StampedValue(const EditorState& state, PlaneId plane, CellPosition at, CellPosition cell);
// The cells of the rectangle as they would look with the pending paste
// stamped at its top-left.
StampPreview PreviewStamp(const EditorState& state, const CellRect& rect);
// Paints the line from `from` to `to` (ForEachLineCell) with currentValue
// in the active plane; one step.
void PaintStraightLine(EditorState& state, CellPosition from, CellPosition to);
// The cells of the rectangle as they would look with the line from `from`
// to `to` painted.
StampPreview PreviewLine(const EditorState& state, const CellRect& rect, CellPosition from,
                         CellPosition to);
// Every cell of the active plane holding `from` gets `to`, inside the
// selection when there is one and in the whole level otherwise; one step.
// The number of cells changed (none in a locked plane).
size_t ReplaceInActivePlane(EditorState& state, uint16_t from, uint16_t to);
// Shift-F3, Shift-F4, Shift-F5: locks or unlocks a plane.
void ToggleLock(EditorState& state, PlaneId plane);
// True when the active plane is locked, which the status line then says.
bool RefusedAsLocked(EditorState& state);
// Esc: ends a pending drag, paste or selection, in that order; false when
// none was pending (Esc then leaves the editor).
bool CancelPending(EditorState& state);
void ToggleGrid(EditorState& state);
