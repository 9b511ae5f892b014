// The mouse in the map editor's loop: the pointer's reports of a pass
// handed to the tool of the left button (tool_table.h), a pending paste or
// the right button's pick, and the wheel's scrolling and zoom.
#pragma once

#include "editor/editor_state.h"

// Everything the pointer did since the last pass, in order: the positions
// held, each press and release where it happened, then a move. A key read
// after it in the same pass comes after all of it.
void FollowPointer(EditorState& state);
// The wheel's notches since the last pass: three rows a notch, or with
// Ctrl held a zoom step a notch.
void WheelScroll(EditorState& state);
