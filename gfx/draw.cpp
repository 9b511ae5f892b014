// Rectangle outlines and images drawn on the screen.
#include <algorithm>
#include <cstring>

#include "gfx/clip.h"

namespace {

using gfx_internal::DrawArea;

// Pixels (x + i, row) for i = 0 .. width - 1 that lie inside the area.
void HorizontalEdge(const DrawArea& area, int x, int row, int width, uint8_t colour) {
  if (!area.HasRow(row)) return;
  const int begin = std::max(x, area.left);
  const int end = std::min(x + width, area.right);
  if (begin < end)
    std::memset(gGraphics.screen + row * platform::kScreenWidth + begin, colour,
                static_cast<size_t>(end - begin));
}

// Pixels (column, y + j) for j = 0 .. height - 1 that lie inside the area.
void VerticalEdge(const DrawArea& area, int column, int y, int height, uint8_t colour) {
  if (!area.HasColumn(column)) return;
  const int begin = std::max(y, area.top);
  const int end = std::min(y + height, area.bottom);
  if (begin >= end) return;
  uint8_t* pixel = gGraphics.screen + begin * platform::kScreenWidth + column;
  for (int row = begin; row < end; ++row, pixel += platform::kScreenWidth) *pixel = colour;
}

} // namespace

void DrawFrame(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t colour) {
  if (gGraphics.screen == nullptr) return;
  const DrawArea area = gfx_internal::CurrentDrawArea();
  // The edges are placed exactly as given: a zero or negative height still
  // draws the bottom edge at row y + height - 1, and likewise for width.
  if (width >= 1) {
    HorizontalEdge(area, x, y, width, colour);
    HorizontalEdge(area, x, int{y} + height - 1, width, colour);
  }
  if (height >= 1) {
    VerticalEdge(area, x, y, height, colour);
    VerticalEdge(area, int{x} + width - 1, y, height, colour);
  }
}

void DrawImage(int16_t x, int16_t y, const Image* image) {
  if (image == nullptr) return;
  // An image whose pixels fall short of width * height is never read.
  if (image->pixels.size() < size_t{image->width} * image->height) return;
  gfx_internal::BlitTransparent(x, y, image->width, image->height, image->pixels.data(),
                                image->width);
}
