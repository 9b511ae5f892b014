// The tools of the left button, one entry each: the letter that chooses
// it, its name in the window title, its line on the help page, and what it
// does when the button is pressed, when the pointer reaches a cell with the
// button held, and when the button is released, and the frame it shows
// meanwhile.
//
// Design notes:
// - The key binding, the mouse dispatch, the title and the help page all
//   read this one table, so a new tool is a Tool value, an entry here and
//   the functions it names. An entry is plain data: a null function does
//   nothing.
// - A pending paste comes before the tool: while one is pending the left
//   button stamps it (tools.h) and the tool's press is not called.
// - A tool that changes cells is not pressed while the active plane is
//   locked; the status line says so instead.
#pragma once

#include <optional>
#include <span>

#include "editor/editor_state.h"
#include "editor/level_cells.h"

struct ToolEntry {
  Tool tool;
  char letter;       // upper case; the lower-case letter chooses it as well
  const char* name;  // in the window title
  const char* help;  // on the help page, after the letter
  bool changesCells; // false for a tool that only reads the planes
  // The left button pressed in the cell, the cell reached with it held
  // (state.heldCell is the cell reached before), and released in the cell.
  void (*press)(EditorState& state, CellPosition cell);
  void (*held)(EditorState& state, CellPosition cell);
  void (*release)(EditorState& state, CellPosition cell);
  // The frame that the tool shows over the map now; a selection frame takes
  // the place of the selection's own.
  std::optional<Frame> (*preview)(const EditorState& state);
  // The cells under that frame as they would look after the release,
  // drawn under every outline; null for a frame that is an outline alone.
  StampPreview (*cells)(const EditorState& state, const Frame& frame);
};

// Every tool, in the order of the help page.
std::span<const ToolEntry> ToolEntries();
// The entry of a tool.
const ToolEntry& ToolOf(Tool tool);
