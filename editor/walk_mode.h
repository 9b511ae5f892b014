// The walk view of the map editor: the level seen from a walker standing
// in it (render/walk_view.h composes the picture), entered with W and left
// with Esc back to the map.
//
// Design notes:
// - The walk view is a loop of its own inside the editor's pass, as the
//   dialogues are: it reads the level and changes only the view, so the
//   planes, the history, the tool and the title stay as they were.
// - Walking reads the cursor keys held at each tick of the loop (one a
//   1/70 s poll), not the key bytes, so a held key moves the walker at an
//   even pace whatever the keyboard's repeat rate.
#pragma once

#include "editor/editor_state.h"
#include "render/walk_view.h"

// What the keys and the mouse hold at a tick: the cursor keys and Shift.
WalkInput HeldWalkInput();
// The map view scrolled so that the cell is as near the middle of the map
// area as the origin's clamp allows, at the zoom in use.
void CentreViewOn(EditorState& state, CellPosition cell);
// W: walks the level from the cell under the pointer until Esc. Nothing
// happens when every cell is solid.
void WalkLevel(EditorState& state);
