// The drawing steps of a pass of the editor's main loop (RunEditor in
// editor.h), after the pass acted on the input: what the model asks for is
// handed to the map display as data.
#pragma once

#include "editor/editor_state.h"

// The map area shows the cells that changed in the pass: all of them with
// the map when it is to be drawn again, those of the state's record of
// changed cells otherwise. The record is then cleared for the next pass.
void ShowChangedCells(EditorState& state);
// The frames that the state asks for now: the selection, the tool's
// (tool_table.h) and the pending paste's.
FrameSet WantedFrames(const EditorState& state);
// The wanted frames and the pending paste's preview, drawn when they
// changed or were drawn over.
void UpdateFrames(EditorState& state);
