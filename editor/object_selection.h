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
// of the screen, the redraw flag, the object of the value in use (its row is
// marked by a frame) and the scrolling at the screen's edge rows.
struct ObjectList {
  const ObjectCatalogue* catalogue = nullptr;
  const ObjectDef* firstShown = nullptr;
  bool redraw = false;
  const ObjectDef* marked = nullptr;
  EdgeRun edge;
  uint32_t lastTick = 0;
};
void DrawObjectList(ObjectList& list);
// Moves the list while the pointer rests on the top or the bottom screen
// row: one object at once, then 15 a second, as the map scrolls.
void ScrollObjectList(ObjectList& list);
// Moves the first shown object by `rows` (back when negative), no further
// than to the last object or back to the first.
void MoveObjectList(ObjectList& list, int rows);
// The list's keys (Up, Down, PgUp, PgDn, Home, End); false for other keys.
bool ObjectListKey(ObjectList& list, uint16_t key);
