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
  return palette != nullptr ? NearestColor(*palette, red, green, blue) : 0;
}
