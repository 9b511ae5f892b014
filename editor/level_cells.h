// Level cells as the editor names them: the three planes, a cell's
// position and a rectangle of cells (level/plane_cells.h), and the
// rectangles and lines that the tools walk.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "level/plane_cells.h"

// The rectangle spanned by two cells, in any order.
CellRect RectBetween(CellPosition a, CellPosition b);

// The cells of a rectangle, row after row.
template <typename Visit>
void ForEachCell(const CellRect& rect, Visit visit) {
  for (int16_t row = rect.top; row <= rect.bottom; ++row) {
    for (int16_t column = rect.left; column <= rect.right; ++column)
      visit(CellPosition{column, row});
  }
}

// The cells of the straight line from `from` to `to`, both included, in
// order, each a step of one column, one row or both from the one before
// (Bresenham's line).
template <typename Visit>
void ForEachLineCell(CellPosition from, CellPosition to, Visit visit) {
  const int dx = std::abs(to.column - from.column);
  const int dy = -std::abs(to.row - from.row);
  const int stepX = from.column < to.column ? 1 : -1;
  const int stepY = from.row < to.row ? 1 : -1;
  int error = dx + dy;
  int x = from.column;
  int y = from.row;
  for (;;) {
    visit(CellPosition{static_cast<int16_t>(x), static_cast<int16_t>(y)});
    if (x == to.column && y == to.row) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
}
