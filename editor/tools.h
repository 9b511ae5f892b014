// The tools chosen by letter (brush, bucket fill, shape fill, rectangular
// selection, eraser), the clipboard's copy, cut and paste, and the frames
// that the tools ask for.
#pragma once

#include "editor/editor_state.h"
#include "editor/level_cells.h"

void SelectTool(EditorState& state, Tool tool);
// The pointer cell kept inside the level.
CellPosition ClampedPointerCell(const EditorState& state);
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
// edge; one step.
void PasteAt(EditorState& state, CellPosition cell);
// Esc: ends a pending drag, paste or selection, in that order; false when
// none was pending (Esc then leaves the editor).
bool CancelPending(EditorState& state);
void ToggleGrid(EditorState& state);
// The frames that the state asks for now.
FrameSet WantedFrames(const EditorState& state);
// Erases frames that changed and draws the wanted ones.
void UpdateFrames(EditorState& state);
