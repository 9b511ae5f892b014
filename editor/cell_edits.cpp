// The planes and catalogues of the level being edited, the one writer of
// plane cells and the redrawing of the cells it changed.
#include <algorithm>

#include "editor/editor.h"
#include "gfx/input.h"
#include "platform/platform.h"

namespace {

constexpr int kCell = 16;
constexpr int kMapBottom = kStatusTop;

Plane* PlaneOf(LevelPlanes& planes, PlaneId plane) {
  switch (plane) {
    case PlaneId::Walls:
      return planes.walls.get();
    case PlaneId::Sprites:
      return planes.sprites.get();
    case PlaneId::Info:
      return planes.info.get();
  }
  return nullptr;
}

size_t CellIndex(CellPosition cell) {
  return static_cast<size_t>(cell.row) * kPlaneSide + static_cast<size_t>(cell.column);
}

// View cells whose squares have pixels in the map area: columns left of
// x 320, rows above the status line.
int VisibleColumns(const EditorState& state) {
  return std::min<int>(state.cellsAcross, (platform::kScreenWidth + kCell - 1) / kCell);
}

int VisibleRows(const EditorState& state) {
  return std::min<int>(state.cellsDown, (kMapBottom + kCell - 1) / kCell);
}

bool OnScreen(const EditorState& state, CellPosition cell) {
  const int i = cell.column - state.originX;
  const int j = cell.row - state.originY;
  return i >= 0 && j >= 0 && i < VisibleColumns(state) && j < VisibleRows(state);
}

} // namespace

const Plane* EditorPlane(const EditorState& state, PlaneId plane) {
  return PlaneOf(state.planes, plane);
}

const ObjectCatalogue* EditorCatalogue(const EditorState& state, PlaneId plane) {
  switch (plane) {
    case PlaneId::Walls:
      return state.catalogues.walls;
    case PlaneId::Sprites:
      return state.catalogues.sprites;
    case PlaneId::Info:
      return state.catalogues.info;
  }
  return nullptr;
}

// Every change of a cell passes here, with the plane, the position, the
// value before (`stored`) and the value after.
void SetCell(EditorState& state, PlaneId plane, CellPosition cell, uint16_t value) {
  Plane* target = PlaneOf(state.planes, plane);
  if (target == nullptr || !InsideLevel(cell)) return;
  uint16_t& stored = target->cells[CellIndex(cell)];
  if (stored == value) return;
  stored = value;
  if (OnScreen(state, cell)) {
    state.changedCells.set(CellIndex(cell));
    state.cellsChanged = true;
  }
  MarkStatusChanged(state);
}

void RedrawChangedCells(EditorState& state) {
  if (!state.cellsChanged) return;
  HideMouse();
  for (int j = 0; j < VisibleRows(state); ++j) {
    for (int i = 0; i < VisibleColumns(state); ++i) {
      const CellPosition cell{static_cast<int16_t>(state.originX + i),
                              static_cast<int16_t>(state.originY + j)};
      if (!InsideLevel(cell) || !state.changedCells.test(CellIndex(cell))) continue;
      DrawMapCell(state, static_cast<int16_t>(i * kCell), static_cast<int16_t>(j * kCell),
                  cell.column, cell.row);
    }
  }
  ShowMouse();
  state.changedCells.reset();
  state.cellsChanged = false;
}
