// Painting with the left button, picking with the right button and the
// object list of F7.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/platform.h"

ObjectList gObjectList;

namespace {

constexpr int kRowHeight = 16;
constexpr int kRowsShown = 13;
constexpr int kIconSide = 16;

uint16_t& CellRef(Plane& plane, CellPosition cell) {
  return plane.cells[static_cast<size_t>(cell.row) * kPlaneSide + static_cast<size_t>(cell.column)];
}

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

void PaintAtCursor() {
  const CellPosition cell = PointerCell();
  Plane* plane = EditorPlane(gEditor.activePlane);
  if (!InsideLevel(cell) || plane == nullptr) return;
  uint16_t& value = CellRef(*plane, cell);
  if (value == gEditor.currentValue) return;
  value = gEditor.currentValue;
  HideMouse();
  DrawMapCell(static_cast<int16_t>((cell.column - gEditor.originX) * 16),
              static_cast<int16_t>((cell.row - gEditor.originY) * 16), cell.column, cell.row);
  ShowMouse();
  gEditor.statusDirty = true;
}

void PickAtCursor() {
  const CellPosition cell = PointerCell();
  Plane* plane = EditorPlane(gEditor.activePlane);
  if (!InsideLevel(cell) || plane == nullptr) return;
  gEditor.currentValue = CellRef(*plane, cell);
  gEditor.statusDirty = true;
}

void SelectFromList() {
  gObjectList.catalogue = EditorCatalogue(gEditor.activePlane);
  gObjectList.firstShown =
      gObjectList.catalogue != nullptr ? gObjectList.catalogue->first.get() : nullptr;
  gObjectList.redraw = true;

  for (;;) {
    if (gObjectList.redraw) DrawObjectList();
    ScrollObjectList();
    if (PollMouse() == kLeftPressed) {
      const int y = ReadMouse().y;
      const ObjectDef* object = gObjectList.firstShown;
      for (int k = 0; object != nullptr && k < kRowsShown; ++k, object = object->next.get()) {
        if (y >= k * kRowHeight && y < k * kRowHeight + kRowHeight) {
          gEditor.currentValue = object->id;
          break;
        }
      }
      break;
    }
    if (PollKey() == kKeyEscape) break;
  }

  gObjectList = ObjectList{};
  gEditor.mapDirty = true;
  gEditor.statusDirty = true;
}

void DrawObjectList() {
  HideMouse();
  ClearScreen(0);
  const ObjectDef* object = gObjectList.firstShown;
  for (int k = 0; object != nullptr && k < kRowsShown; ++k, object = object->next.get()) {
    DrawListRow(k, *object);
  }
  ShowMouse();
  gObjectList.redraw = false;
}

void ScrollObjectList() {
  const int y = ReadMouse().y;
  const ObjectDef* first =
      gObjectList.catalogue != nullptr ? gObjectList.catalogue->first.get() : nullptr;
  if (y == 0 && gObjectList.firstShown != nullptr && gObjectList.firstShown != first) {
    const ObjectDef* before = first;
    while (before != nullptr && before->next.get() != gObjectList.firstShown) {
      before = before->next.get();
    }
    if (before != nullptr) {
      gObjectList.firstShown = before;
      gObjectList.redraw = true;
    }
  }
  if (y == platform::kScreenHeight - 1 && gObjectList.firstShown != nullptr &&
      gObjectList.firstShown->next) {
    gObjectList.firstShown = gObjectList.firstShown->next.get();
    gObjectList.redraw = true;
  }
}
