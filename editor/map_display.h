// What the map editor shows: the map area, the frames over it, the status
// line and the map overview.
//
// Design notes:
// - Cells are written straight into screen memory, each pixel only inside
//   the map area (x 0..319, y 0..189), as the pictures of cell_picture.h.
// - Frames (the shape-fill drag, the selection, the pending paste, the
//   line being dragged) are drawn over the map after the cells; the state remembers the frames on
//   screen, and a frame that moves is erased by redrawing the cells under
//   it.
#pragma once

#include <cstdint>
#include <optional>

#include "editor/editor_state.h"
#include "editor/level_cells.h"

void DrawMap(EditorState& state);
void DrawMapCell(const EditorState& state, int16_t x, int16_t y, int16_t cx, int16_t cy);
void DrawWallCell(const EditorState& state, int16_t x, int16_t y, uint16_t value);
void DrawSpriteCell(const EditorState& state, int16_t x, int16_t y, uint16_t value);
void DrawInfoCell(const EditorState& state, int16_t x, int16_t y, uint16_t value);
// The layers that the map display composes its cells from now.
CellLayers MapLayers(const EditorState& state);
// The cells of a pending paste as the preview gives them, where they are
// on screen.
void DrawStampPreview(const EditorState& state, const StampPreview& preview);
// The one-pixel outline of a frame, clipped to the map area.
void DrawCellFrame(const EditorState& state, const Frame& frame);
// Whether the square of a level cell has pixels in the map area (x 0..319,
// y 0..189) of the view.
bool CellOnScreen(const EditorState& state, CellPosition cell);
// Draws a level cell where the view shows it, when it is on screen.
void RedrawCell(const EditorState& state, CellPosition cell);
// Draws the cells of the record that are on screen (the pointer hidden
// meanwhile); the record is the caller's to clear.
void DrawChangedCells(EditorState& state, const ChangedCells& changed);
// Redraws the cells that the outline of a frame lies on.
void RedrawFrameCells(EditorState& state, const Frame& frame);
// Whether the frames on screen differ from the wanted ones or were drawn
// over.
bool FramesNeedDrawing(const EditorState& state, const FrameSet& wanted);
// Erases the frames on screen that changed and draws the wanted ones, the
// paste's preview (if any) under every outline.
void DrawFrames(EditorState& state, const FrameSet& wanted,
                const std::optional<StampPreview>& preview);
uint8_t GridColour();
// The status line: screen rows 190 to 199, its text with its top at 192.
constexpr int kStatusTop = 190;
constexpr int16_t kStatusText = 192;
// Fills the status line with colour 0.
void ClearStatusLine();
// The status line: the state's note when it has one, otherwise the cell
// under the pointer.
void DrawStatusLine(EditorState& state);
void ShowMapOverview(EditorState& state);
