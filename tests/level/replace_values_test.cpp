// Replacing one value by another in a grid of cells.
#include "level/replace_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A 6 x 4 grid:      column 0 1 2 3 4 5
constexpr int kWidth = 6;
constexpr int kHeight = 4;
const std::vector<uint16_t> kGrid = {
    5, 0, 5, 7, 0, 5, // row 0
    0, 5, 5, 0, 7, 0, // row 1
    7, 0, 0, 5, 5, 5, // row 2
    5, 7, 0, 0, 0, 5, // row 3
};

// The grid with every cell of `area` holding `from` set to `to`, cell by
// cell, for comparison.
std::vector<uint16_t> Expected(CellRect area, uint16_t from, uint16_t to) {
  std::vector<uint16_t> cells = kGrid;
  for (int row = 0; row < kHeight; ++row) {
    for (int column = 0; column < kWidth; ++column) {
      uint16_t& cell = cells[static_cast<size_t>(row * kWidth + column)];
      const bool inside =
          column >= area.left && column <= area.right && row >= area.top && row <= area.bottom;
      if (inside && cell == from) cell = to;
    }
  }
  return cells;
}

struct ReplaceCase {
  const char* name;
  CellRect area;
  uint16_t from;
  uint16_t to;
  size_t replaced;
};

TEST(ReplaceCellValues, ChangesTheMatchingCellsOfTheAreaAndCountsThem) {
  const ReplaceCase cases[] = {
      {"whole grid", {0, 0, 5, 3}, 5, 9, 10},
      {"inside a rectangle", {1, 1, 4, 2}, 5, 9, 4},
      {"one cell holding the value", {2, 0, 2, 0}, 5, 9, 1},
      {"one cell holding another value", {1, 0, 1, 0}, 5, 9, 0},
      {"0 replaced", {0, 0, 5, 3}, 0, 3, 10},
      {"replaced by 0", {0, 0, 5, 3}, 7, 0, 4},
      {"a value no cell holds", {0, 0, 5, 3}, 4, 1, 0},
      {"a value by itself", {0, 0, 5, 3}, 5, 5, 0},
      {"an area reaching past every edge", {-3, -2, 40, 9}, 7, 0xFFFF, 4},
      {"an area wholly outside", {6, 0, 9, 3}, 5, 9, 0},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint16_t> cells = kGrid;
    const size_t replaced = ReplaceCellValues(cells, kWidth, kHeight, c.area, c.from, c.to);
    EXPECT_EQ(replaced, c.replaced);
    EXPECT_EQ(cells, Expected(c.area, c.from, c.to));
  }
}

TEST(ReplaceCellValues, LeavesCellsBeyondTheGridAlone) {
  // A grid of 3 x 2 read from a longer span: the values after it are no
  // cells of it, however wide the area.
  std::vector<uint16_t> cells = {1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(ReplaceCellValues(cells, 3, 2, kWholePlane, 1, 2), 6U);
  EXPECT_EQ(cells, (std::vector<uint16_t>{2, 2, 2, 2, 2, 2, 1, 1}));
}

TEST(ReplaceCellValues, WholePlaneCoversEveryCellOfALevelPlane) {
  std::vector<uint16_t> cells(kPlaneCells, 0);
  cells.front() = 8;
  cells.back() = 8;
  EXPECT_EQ(ReplaceCellValues(cells, kPlaneSide, kPlaneSide, kWholePlane, 0, 8),
            static_cast<size_t>(kPlaneCells - 2));
  EXPECT_EQ(ReplaceCellValues(cells, kPlaneSide, kPlaneSide, kWholePlane, 8, 1),
            static_cast<size_t>(kPlaneCells));
}

} // namespace
