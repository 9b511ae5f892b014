// The cells of a level's planes: which plane, where a cell is, whether a
// position lies inside the level and the value a plane holds there. The
// editor and the drawing of level pictures name cells alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/planes.h"
#include "level/level.h"

// The plane of a kind; none when absent.
inline Plane* PlaneIn(LevelPlanes& planes, PlaneId plane) { return planes[plane].get(); }

struct CellPosition {
  int16_t column;
  int16_t row;
};

// A rectangle of level cells, both corners included, left <= right and
// top <= bottom.
struct CellRect {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
  int16_t Width() const { return static_cast<int16_t>(right - left + 1); }
  int16_t Height() const { return static_cast<int16_t>(bottom - top + 1); }
  bool Contains(CellPosition cell) const {
    return cell.column >= left && cell.column <= right && cell.row >= top && cell.row <= bottom;
  }
  bool operator==(const CellRect&) const = default;
};

// True when the cell is one of the level's 128 x 128.
inline bool InsideLevel(CellPosition cell) {
  return cell.column >= 0 && cell.row >= 0 && cell.column < kPlaneSide && cell.row < kPlaneSide;
}
// The index of a cell inside the level in its plane, row after row.
inline size_t CellIndex(CellPosition cell) {
  return static_cast<size_t>(cell.row) * kPlaneSide + static_cast<size_t>(cell.column);
}
// The value of a cell inside the level.
inline uint16_t CellValue(const Plane& plane, CellPosition cell) {
  return plane.cells[CellIndex(cell)];
}
