// The visible drawing area: the clip rectangle cut down to the screen, as
// half-open ranges of int so that coordinates near the 16-bit limits never
// wrap. Internal to the drawing layer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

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

// A word of pixels at a time: every source byte that is not 255 replaces
// the screen byte under it. A byte is 255 exactly when its low seven bits
// plus one carry into bit 7 while bit 7 is already set; the carry never
// crosses into the next byte.
template <typename Word>
inline void BlendWord(const uint8_t* src, uint8_t* dst) {
  constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xFF;
  constexpr Word kLow7 = kOnes * 0x7F;
  constexpr Word kHigh = kOnes * 0x80;
  Word s;
  Word d;
  std::memcpy(&s, src, sizeof s);
  std::memcpy(&d, dst, sizeof d);
  const Word transparent = static_cast<Word>((((s & kLow7) + kOnes) & s & kHigh) >> 7);
  const Word keep = static_cast<Word>(transparent * 0xFF);
  d = static_cast<Word>((d & keep) | (s & ~keep));
  std::memcpy(dst, &d, sizeof d);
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
  // Both pointers start at the first visible pixel of the row, so none is
  // ever formed outside its buffer.
  const int count = i1 - i0;
  for (int j = j0; j < j1; ++j) {
    const uint8_t* src = source + static_cast<size_t>(j) * stride + i0;
    uint8_t* dst = screen + (y + j) * platform::kScreenWidth + (x + i0);
    int i = 0;
    for (; i + 8 <= count; i += 8) BlendWord<uint64_t>(src + i, dst + i);
    if (i + 4 <= count) {
      BlendWord<uint32_t>(src + i, dst + i);
      i += 4;
    }
    for (; i < count; ++i) {
      const uint8_t value = src[i];
      if (value != 255) dst[i] = value;
    }
  }
}

} // namespace gfx_internal
