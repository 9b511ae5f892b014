// The window title of the map editor: the level, whether it changed since
// entry, the active plane with the value painted, the tool, the zoom and the
// locked planes.
#pragma once

#include <string>

#include "editor/editor_state.h"

// The window title for the state, and its setting when what it shows has
// changed since it was last set.
std::string EditorTitle(const EditorState& state);
void UpdateTitle(EditorState& state);
