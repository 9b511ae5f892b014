// Painting with the left button, picking with the right button and the
// object list of F7.
#include "editor/object_selection.h"

#include <cstdio>
#include <cstring>

#include "editor/edit_history.h"
#include "editor/map_display.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/platform.h"

namespace {

constexpr int kRowHeight = 16;
constexpr int kRowsShown = 13;
constexpr int kIconSide = 16;

// Row k of the list: the icon, all 256 pixels, or a square in the colour
// of the id; then the id and the name.
void DrawListRow(int k, const ObjectDef& object) {
  const int top = k * kRowHeight;
  uint8_t* screen = gGraphics.screen;
  const bool hasIcon = object.icon && object.icon->pixels.size() >= kIconSide * kIconSide;
  for (int j = 0; j < kIconSide && top + j < platform::kScreenHeight; ++j) {
    uint8_t* target = screen + (top + j) * platform::kScreenWidth;
    if (hasIcon) {
      std::memcpy(target, object.icon->pixels.data() + j * kIconSide, kIconSide);
    } else {
      std::memset(target, static_cast<uint8_t>(object.id), kIconSide);
    }
  }
  char id[8];
  std::snprintf(id, sizeof id, "%5u", static_cast<unsigned>(object.id));
  DrawText(20, static_cast<int16_t>(top + 4), id);
  if (object.name) DrawText(44, static_cast<int16_t>(top + 4), object.name->c_str());
}

} // namespace

void PaintAtCursor(EditorState& state) { PaintCell(state, PointerCell(state)); }

// The eraser is the brush with value 0.
void PaintCell(EditorState& state, CellPosition cell) {
  const uint16_t value = state.tool == Tool::Eraser ? 0 : state.currentValue;
  SetCell(state, state.activePlane, cell, value);
  RedrawChangedCells(state);
}

void PaintLine(EditorState& state, CellPosition from, CellPosition to) {
  const uint16_t value = state.tool == Tool::Eraser ? 0 : state.currentValue;
  ForEachLineCell(from, to,
                  [&](CellPosition cell) { SetCell(state, state.activePlane, cell, value); });
  RedrawChangedCells(state);
}

void PickAtCursor(EditorState& state) { PickAt(state, PointerCell(state)); }

void PickAt(EditorState& state, CellPosition cell) {
  const Plane* plane = EditorPlane(state, state.activePlane);
  if (!InsideLevel(cell) || plane == nullptr) return;
  state.currentValue = CellValue(*plane, cell);
  MarkStatusChanged(state);
}

void SelectFromList(EditorState& state) {
  ObjectList list;
  list.catalogue = EditorCatalogue(state, state.activePlane);
  list.firstShown = FirstObject(list.catalogue);
  list.redraw = true;

  for (;;) {
    if (list.redraw) DrawObjectList(list);
    ScrollObjectList(list);
    if (PollMouse() == kLeftPressed) {
      const int y = ReadMouse().y;
      const ObjectDef* object = list.firstShown;
      for (int k = 0; object != nullptr && k < kRowsShown;
           ++k, object = NextObject(list.catalogue, object)) {
        if (y >= k * kRowHeight && y < k * kRowHeight + kRowHeight) {
          state.currentValue = object->id;
          break;
        }
      }
      break;
    }
    if (PollKey() == kKeyEscape) break;
  }

  MarkScreenChanged(state);
}

void DrawObjectList(ObjectList& list) {
  HideMouse();
  ClearScreen(0);
  const ObjectDef* object = list.firstShown;
  for (int k = 0; object != nullptr && k < kRowsShown;
       ++k, object = NextObject(list.catalogue, object)) {
    DrawListRow(k, *object);
  }
  ShowMouse();
  list.redraw = false;
}

void ScrollObjectList(ObjectList& list) {
  const int y = ReadMouse().y;
  const ObjectDef* first = FirstObject(list.catalogue);
  if (y == 0 && list.firstShown != nullptr && list.firstShown != first) {
    const ObjectDef* before = first;
    while (before != nullptr && NextObject(list.catalogue, before) != list.firstShown) {
      before = NextObject(list.catalogue, before);
    }
    if (before != nullptr) {
      list.firstShown = before;
      list.redraw = true;
    }
  }
  if (y == platform::kScreenHeight - 1 && NextObject(list.catalogue, list.firstShown) != nullptr) {
    list.firstShown = NextObject(list.catalogue, list.firstShown);
    list.redraw = true;
  }
}
