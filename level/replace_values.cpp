/*
 * Overwrites matching cells in place and counts them, leaving the clipping and comparing to
 * ForEachCellHolding.
 */
#include "level/replace_values.h"

std::size_t ReplaceCellValues(std::span<std::uint16_t> cells, int width, int height, CellRect area,
                              std::uint16_t from, std::uint16_t to) {
  if (from == to) return 0;
  std::size_t replaced = 0;
  ForEachCellHolding(std::span<const std::uint16_t>(cells), width, height, area, from,
                     [&](CellPosition cell) {
                       // Rows lie one after another: with width 128, row 2 and column 3 give index
                       // 259.
                       cells[static_cast<std::size_t>(cell.row) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(cell.column)] = to;
                       ++replaced;
                     });
  return replaced;
}
