// The current palette, the DAC and nearest-colour search.
#include <algorithm>
#include <cstdlib>

#include "gfx/gfx.h"

void FreePalette(std::unique_ptr<Palette>& palette) {
  // A palette that is released while current would leave a dangling
  // reference behind; the current palette becomes none instead.
  if (palette && gGraphics.palette == palette.get()) gGraphics.palette = nullptr;
  palette.reset();
}

const Palette* SetPalette(const Palette* palette) {
  if (palette != nullptr) platform::SetDacRegisters(0, 256, palette->rgb.data());
  const Palette* previous = gGraphics.palette;
  gGraphics.palette = palette;
  return previous;
}

uint8_t NearestColor(uint8_t red, uint8_t green, uint8_t blue) {
  const Palette* palette = gGraphics.palette;
  if (palette == nullptr) return 0;
  // The entry whose largest component difference is smallest, the lowest
  // index among equals: the first hit of a search that widens a common
  // tolerance 0, 1, ..., 255 and scans the entries in order for each.
  int best = 0;
  int bestDistance = 256;
  for (int j = 0; j < 256; ++j) {
    const uint8_t* entry = &palette->rgb[static_cast<size_t>(j) * 3];
    const int distance =
        std::max({std::abs(red - entry[0]), std::abs(green - entry[1]), std::abs(blue - entry[2])});
    if (distance < bestDistance) {
      bestDistance = distance;
      best = j;
      if (distance == 0) break;
    }
  }
  return static_cast<uint8_t>(best);
}
