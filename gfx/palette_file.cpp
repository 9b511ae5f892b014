// Palette files. Apart from the DAC, so that a program that reads palettes
// needs no display.
#include <algorithm>
#include <cstdlib>

#include "core/file_read.h"
#include "gfx/gfx.h"
#include "platform/file.h"

Result<std::unique_ptr<Palette>> ReadPaletteFile(const char* fileName) {
  if (fileName == nullptr) return OpenError("");
  const Result<platform::File> file = OpenFileForReading(fileName);
  if (!file) return file.error();
  auto palette = std::make_unique<Palette>();
  if (!ReadExactly(file->get(), palette->rgb)) return ReadError(fileName);
  for (uint8_t& component : palette->rgb) component = static_cast<uint8_t>(component / 4);
  return palette;
}

std::unique_ptr<Palette> LoadPalette(const char* fileName) {
  Result<std::unique_ptr<Palette>> palette = ReadPaletteFile(fileName);
  return palette ? std::move(*palette) : nullptr;
}

uint8_t NearestColor(const Palette& palette, uint8_t red, uint8_t green, uint8_t blue) {
  // The entry whose largest component difference is smallest, the lowest
  // index among equals: the first hit of a search that widens a common
  // tolerance 0, 1, ..., 255 and scans the entries in order for each.
  int best = 0;
  int bestDistance = 256;
  for (int j = 0; j < 256; ++j) {
    const uint8_t* entry = &palette.rgb[static_cast<size_t>(j) * 3];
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
