// Painting with the left button, picking with the right button and the
// object list of F7.
#include "editor/object_selection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/keys.h"
#include "editor/edit_history.h"
#include "editor/editor.h"
#include "editor/viewport.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/platform.h"

namespace {

// Writes the current value into level cells, reads it back from a cell, and runs a full-screen
// list in which a click chooses it. All three meet in state.currentValue and work on the active
// plane or its catalogue. The list runs its own loop until a click or Escape: each pass draws if
// needed, then takes edge scrolling, wheel, click and keys. Every scrolling input goes through
// MoveObjectList, which sets the redraw flag that the next pass acts on.
constexpr int kRowHeight = 16;
// 13 rows of 16 pixels need 208, more than the screen's 200, so the last row shows only its top 8
// pixel lines.
constexpr int kRowsShown = 13;
constexpr int kIconSide = 16;
constexpr int kPageObjects = 12; // the rows shown whole
constexpr int kWheelObjects = 3;
constexpr uint32_t kLongestPassMs = 100;

// The place of an object in its catalogue, from 0, and the number of
// objects.
int IndexOf(const ObjectCatalogue* catalogue, const ObjectDef* wanted) {
  // The catalogue is walked from its start on each call. An object that is not in it, or null,
  // gives the number of objects; CountObjects relies on this.
  int index = 0;
  for (const ObjectDef* object = FirstObject(catalogue); object != nullptr && object != wanted;
       object = NextObject(catalogue, object))
    ++index;
  return index;
}

int CountObjects(const ObjectCatalogue* catalogue) { return IndexOf(catalogue, nullptr); }

// Null when the index is at or past the number of objects; callers keep it below that.
const ObjectDef* ObjectAt(const ObjectCatalogue* catalogue, int index) {
  const ObjectDef* object = FirstObject(catalogue);
  for (int k = 0; k < index && object != nullptr; ++k) object = NextObject(catalogue, object);
  return object;
}

// The wheel's notches: up (positive) moves back.
void WheelList(ObjectList& list) {
  // Clamped before the multiplication, so the product stays within 3000 objects either way.
  const int notches = std::clamp(platform::MouseTakeWheel(), -1000, 1000);
  if (notches != 0) MoveObjectList(list, -kWheelObjects * notches);
}

// Row k of the list: the icon, all 256 pixels, or a square in the colour
// of the id; then the id and the name.
void DrawListRow(int k, const ObjectDef& object) {
  const int top = k * kRowHeight;
  uint8_t* screen = ScreenPixels();
  const std::optional<IconView> icon = ObjectIcon(object);
  const bool hasIcon = icon && icon->pixels.size() >= kIconSide * kIconSide;
  // The screen height ends the partial row early: row 12 starts at 192 and stops after 8 lines.
  for (int j = 0; j < kIconSide && top + j < platform::kScreenHeight; ++j) {
    uint8_t* target = screen + (top + j) * platform::kScreenWidth;
    if (hasIcon) {
      std::memcpy(target, icon->pixels.data() + j * kIconSide, kIconSide);
    } else {
      // Only the low byte of the id picks the colour: 0x0123 gives colour 0x23.
      std::memset(target, static_cast<uint8_t>(object.id), kIconSide);
    }
  }
  char id[8];
  std::snprintf(id, sizeof id, "%5u", static_cast<unsigned>(object.id));
  DrawText(20, static_cast<int16_t>(top + 4), id);
  if (const std::optional<std::string_view> name = ObjectName(object))
    DrawText(44, static_cast<int16_t>(top + 4), name->data());
}

} // namespace

void PaintAtCursor(EditorState& state) { PaintCell(state, PointerCell(state)); }

// The eraser is the brush with value 0.
void PaintCell(EditorState& state, CellPosition cell) {
  const uint16_t value = state.tool == Tool::Eraser ? 0 : state.currentValue;
  SetCell(state, state.activePlane, cell, value);
}

// Both ends are painted, so a line begun where the last one ended sets that cell again to the same
// value.
void PaintLine(EditorState& state, CellPosition from, CellPosition to) {
  const uint16_t value = state.tool == Tool::Eraser ? 0 : state.currentValue;
  ForEachLineCell(from, to,
                  [&](CellPosition cell) { SetCell(state, state.activePlane, cell, value); });
}

void PickAtCursor(EditorState& state) { PickAt(state, PointerCell(state)); }

void PickAt(EditorState& state, CellPosition cell) {
  const Plane* plane = EditorPlane(state, state.activePlane);
  // Outside the level or without a plane the current value stays as it was.
  if (!InsideLevel(cell) || plane == nullptr) return;
  state.currentValue = CellValue(*plane, cell);
  MarkStatusChanged(state);
}

void SelectFromList(EditorState& state) {
  ObjectList list;
  list.catalogue = EditorCatalogue(state, state.activePlane);
  list.firstShown = FirstObject(list.catalogue);
  list.redraw = true;
  // Null when no object has the current value; then no row is framed. The list still opens at its
  // first object, not at the marked one.
  list.marked = FindObject(list.catalogue, state.currentValue);
  list.lastTick = platform::TickMilliseconds();

  for (;;) {
    if (list.redraw) DrawObjectList(list);
    ScrollObjectList(list);
    WheelList(list);
    if (PollMouse() == kLeftPressed) {
      const int y = ReadMouse().y;
      const ObjectDef* object = list.firstShown;
      for (int k = 0; object != nullptr && k < kRowsShown;
           ++k, object = NextObject(list.catalogue, object)) {
        // A click at y 37 falls in row 2 (32 to 47). Below the last object no row matches, and the
        // list closes with the value unchanged.
        if (y >= k * kRowHeight && y < k * kRowHeight + kRowHeight) {
          state.currentValue = object->id;
          break;
        }
      }
      break;
    }
    const uint16_t key = PollKey();
    if (key == kKeyEscape) break;
    ObjectListKey(list, key);
  }

  // The list has drawn over the whole screen, so the editor must draw its own again.
  MarkScreenChanged(state);
}

void DrawObjectList(ObjectList& list) {
  HideMouse();
  ClearScreen(0);
  const ObjectDef* object = list.firstShown;
  for (int k = 0; object != nullptr && k < kRowsShown;
       ++k, object = NextObject(list.catalogue, object)) {
    DrawListRow(k, *object);
    if (object == list.marked) {
      DrawFrame(0, static_cast<int16_t>(k * kRowHeight), platform::kScreenWidth, kRowHeight,
                NearestColor(63, 63, 63));
    }
  }
  ShowMouse();
  list.redraw = false;
}

void MoveObjectList(ObjectList& list, int rows) {
  const int count = CountObjects(list.catalogue);
  // An empty catalogue must leave here, as the clamp below would get an upper bound of -1.
  if (count == 0 || rows == 0) return;
  const int from = IndexOf(list.catalogue, list.firstShown);
  // Any object, even the last, may become the top row.
  const int to = std::clamp(from + rows, 0, count - 1);
  if (to == from) return;
  list.firstShown = ObjectAt(list.catalogue, to);
  list.redraw = true;
}

bool ObjectListKey(ObjectList& list, uint16_t key) {
  switch (key) {
    case kKeyUp:
      MoveObjectList(list, -1);
      return true;
    case kKeyDown:
      MoveObjectList(list, 1);
      return true;
    case kKeyPgUp:
      MoveObjectList(list, -kPageObjects);
      return true;
    case kKeyPgDn:
      MoveObjectList(list, kPageObjects);
      return true;
    case kKeyHome:
      MoveObjectList(list, -CountObjects(list.catalogue));
      return true;
    case kKeyEnd: {
      const int count = CountObjects(list.catalogue);
      // End fills the whole rows: of 40 objects it puts number 28 on top and shows 28 to 39. With
      // fewer than 12 it goes to the first.
      const int last = std::max(0, count - kPageObjects);
      MoveObjectList(list, last - IndexOf(list.catalogue, list.firstShown));
      return true;
    }
    default:
      return false;
  }
}

void ScrollObjectList(ObjectList& list) {
  const uint32_t now = platform::TickMilliseconds();
  // The unsigned difference stays right when the tick counter wraps. The cap keeps a slow pass
  // from scrolling far at once.
  const uint32_t elapsed = std::min(now - list.lastTick, kLongestPassMs);
  list.lastTick = now;
  const int y = ReadMouse().y;
  int direction = 0;
  if (MouseOnPicture()) {
    if (y == 0) direction = -1;
    if (y == platform::kScreenHeight - 1) direction = 1;
  }
  MoveObjectList(list, EdgeSteps(list.edge, direction, elapsed));
}
