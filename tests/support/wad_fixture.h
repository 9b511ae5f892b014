// Fixtures for the WAD tests: in-memory directories and the lumps of the
// fixed-size picture formats (WAD files and post lumps come from
// tests/support/wad_builder.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/program_state.h"
#include "tests/support/test_support.h"
#include "tests/support/wad_builder.h"
#include "wad/wad.h"

namespace wad_fixture {

struct EntrySpec {
  const char* name;
  int32_t size;
};

// Makes the program-wide directory from names and sizes (offsets 0).
inline void SetDirectory(const std::vector<EntrySpec>& specs) {
  auto directory = NewWadDirectory(static_cast<int32_t>(specs.size()));
  for (size_t k = 0; k < specs.size(); ++k) {
    WadEntry& entry = directory->entries[k];
    entry.size = specs[k].size;
    std::string name(specs[k].name);
    name.copy(entry.name, 8);
  }
  gProgram.wadDirectory = std::move(directory);
}

// A recognisable value for picture pixel (x, y), never 254 or 255.
inline uint8_t PixelValue(uint32_t x, uint32_t y) {
  return static_cast<uint8_t>((x * 7 + y * 13) % 250);
}

// A wall, floor or sky lump: `skip` header bytes, then columns of `height`
// bytes holding PixelValue.
inline std::vector<uint8_t> ColumnLump(uint32_t width, uint32_t height, uint32_t skip) {
  std::vector<uint8_t> out(skip, 0xEE);
  for (uint32_t x = 0; x < width; ++x)
    for (uint32_t y = 0; y < height; ++y) out.push_back(PixelValue(x, y));
  return out;
}

} // namespace wad_fixture
