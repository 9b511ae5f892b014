// The visible drawing area: the clip rectangle cut down to the screen, as
// half-open ranges of int so that coordinates near the 16-bit limits never
// wrap. Internal to the drawing layer.
#pragma once

#include <algorithm>

#include "gfx/gfx.h"

namespace gfx_internal {

struct DrawArea {
  int left;   // first visible column
  int right;  // one past the last visible column
  int top;    // first visible row
  int bottom; // one past the last visible row

  bool HasColumn(int px) const { return px >= left && px < right; }
  bool HasRow(int py) const { return py >= top && py < bottom; }
};

inline DrawArea CurrentDrawArea() {
  const ClipRect& c = gGraphics.clip;
  return DrawArea{std::max<int>(c.x, 0), std::min<int>(int{c.x} + c.width, platform::kScreenWidth),
                  std::max<int>(c.y, 0),
                  std::min<int>(int{c.y} + c.height, platform::kScreenHeight)};
}

// Copies a rectangle of pixels to the screen with its top-left corner at
// (x, y), skipping the transparent value 255 and every pixel outside the
// draw area. Pixel (i, j) of the source is source[j * stride + i].
inline void BlitTransparent(int x, int y, int width, int height, const uint8_t* source,
                            size_t stride) {
  uint8_t* screen = gGraphics.screen;
  if (screen == nullptr || width <= 0 || height <= 0) return;
  const DrawArea area = CurrentDrawArea();
  const int i0 = std::max(0, area.left - x);
  const int i1 = std::min(width, area.right - x);
  const int j0 = std::max(0, area.top - y);
  const int j1 = std::min(height, area.bottom - y);
  if (i0 >= i1 || j0 >= j1) return;
  for (int j = j0; j < j1; ++j) {
    const uint8_t* src = source + static_cast<size_t>(j) * stride;
    uint8_t* dst = screen + (y + j) * platform::kScreenWidth + x;
    for (int i = i0; i < i1; ++i) {
      const uint8_t value = src[i];
      if (value != 255) dst[i] = value;
    }
  }
}

} // namespace gfx_internal
