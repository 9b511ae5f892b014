// Painting with the left button, picking with the right button and the
// object list of F7.
#pragma once

#include "editor/editor_state.h"
#include "objects/objects.h"

void PaintAtCursor(EditorState& state);
void PickAtCursor(EditorState& state);
// The brush (currentValue) or the eraser (0) on one cell of the active
// plane, and on the cells of the line between two cells; part of the
// stroke's step.
void PaintCell(EditorState& state, CellPosition cell);
void PaintLine(EditorState& state, CellPosition from, CellPosition to);
// currentValue = the active plane's value in the cell, when it is inside
// the level.
void PickAt(EditorState& state, CellPosition cell);
void SelectFromList(EditorState& state);
// The object list while F7 runs: the catalogue shown, the object at the top
// of the screen and the redraw flag.
struct ObjectList {
  const ObjectCatalogue* catalogue = nullptr;
  const ObjectDef* firstShown = nullptr;
  bool redraw = false;
};
void DrawObjectList(ObjectList& list);
void ScrollObjectList(ObjectList& list);
