// The view of the map area: which level cells it shows where (origin and
// zoom), its scrolling by key, wheel and screen edge, and the visibility
// switches of the planes.
//
// Design notes:
// - Edge scrolling is paced by the clock, not by the passes of the loop: the
//   first cell moves as soon as the pointer reaches an edge, then the view
//   moves on at 15 cells a second for as long as it rests there, however
//   fast the loop runs. A pause between two passes longer than a normal pass
//   (a dialogue ran, the machine stalled) counts as one normal pass, so the
//   view never jumps. A pointer off the picture scrolls nothing.
// - The view only changes the state and marks what has to be drawn again;
//   the map display draws.
#pragma once

#include <cstdint>

#include "editor/editor_state.h"
#include "editor/level_cells.h"

// The level cell shown at a screen position of the map area, and the
// screen position of a level cell's top-left pixel.
CellPosition ViewCellAt(const EditorState& state, int x, int y);
int ViewLeft(const EditorState& state, int16_t column);
int ViewTop(const EditorState& state, int16_t row);
// The level cell under the pointer (it may lie outside the level).
CellPosition PointerCell(const EditorState& state);
// The view columns and rows that have pixels in the map area.
int ViewColumns(const EditorState& state);
int ViewRows(const EditorState& state);
// The rows that PgUp and PgDn move: those the map area shows whole.
int16_t PageRows(const EditorState& state);
// The largest origin: 108 and 116 at zoom 16.
int16_t MaxOriginX(const EditorState& state);
int16_t MaxOriginY(const EditorState& state);
// Sets the zoom, keeping the cell under the pointer under it as far as the
// origin's clamp allows; ZoomIn and ZoomOut step through kZooms.
void SetZoom(EditorState& state, int16_t zoom);
void ZoomIn(EditorState& state);
void ZoomOut(EditorState& state);
// The cells to move along one axis for a pointer now on edge `direction`
// (-1, 0 or 1) `elapsed` milliseconds after the previous pass: one at once,
// then 15 a second.
int16_t EdgeSteps(EdgeRun& run, int direction, uint32_t elapsed);

void SetViewOrigin(EditorState& state, int16_t x, int16_t y);
void ScrollView(EditorState& state, int16_t dx, int16_t dy);
void EdgeScroll(EditorState& state);
void ToggleWalls(EditorState& state);
void ToggleSprites(EditorState& state);
void ToggleInfo(EditorState& state);
