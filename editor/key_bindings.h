// The map editor's keys: one table from key code to action, and the tool
// letters of the tool table (tool_table.h).
#pragma once

#include <cstdint>

#include "editor/editor_state.h"

// Acts on a key code of PollKey (0: none); true when the key ends the
// editor.
bool ActOnKey(EditorState& state, uint16_t key);
