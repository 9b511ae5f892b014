// The replacement of one value by another in a plane's cells, inside a
// rectangle of them, as the map editor's replace and the batch companion's
// replace command do it.
//
// Design notes:
// - The operation takes the cells as a span with their width and height,
//   not a Plane, so that it serves any grid of cells; the editor, whose
//   cells are written through its edit funnel only, walks the same cells
//   with ForEachCellHolding and writes each one itself.
// - A rectangle reaching past the grid is clipped to it. Replacing a value
//   by itself changes no cell and counts none.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "level/plane_cells.h"

// Calls visit(CellPosition) for every cell of `area` inside the
// width x height grid `cells` (row after row) that holds `value`, in rows
// from the top, each row from the left.
template <typename Visit>
void ForEachCellHolding(std::span<const std::uint16_t> cells, int width, int height, CellRect area,
                        std::uint16_t value, Visit visit) {
  const int left = std::max<int>(area.left, 0);
  const int top = std::max<int>(area.top, 0);
  const int right = std::min<int>(area.right, width - 1);
  const int bottom = std::min<int>(area.bottom, height - 1);
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      if (cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(column)] == value)
        visit(CellPosition{static_cast<int16_t>(column), static_cast<int16_t>(row)});
    }
  }
}

// Every cell of `area` inside the width x height grid `cells` that holds
// `from` gets `to`; returns how many cells changed (0 when from == to).
// `cells` holds at least width * height values.
std::size_t ReplaceCellValues(std::span<std::uint16_t> cells, int width, int height, CellRect area,
                              std::uint16_t from, std::uint16_t to);

// The rectangle of a whole 128 x 128 level plane.
inline constexpr CellRect kWholePlane{0, 0, kPlaneSide - 1, kPlaneSide - 1};
