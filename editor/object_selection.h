// Painting with the left button, picking with the right button and the
// object list of F7.
#pragma once

#include "editor/editor_state.h"
#include "objects/objects.h"

void PaintAtCursor(EditorState& state);
void PickAtCursor(EditorState& state);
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
