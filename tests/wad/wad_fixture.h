// Fixtures for the WAD tests: WAD files and in-memory directories built in
// code, and picture lumps of the five formats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/program_state.h"
#include "tests/support/test_support.h"
#include "wad/wad.h"

namespace wad_fixture {

struct Lump {
  std::string name;           // up to 8 bytes, stored NUL-padded
  std::vector<uint8_t> bytes; // empty for a marker
};

// An "IWAD" file: header, the lumps' bytes one after another, then the
// directory.
inline std::vector<uint8_t> BuildWad(const std::vector<Lump>& lumps) {
  using testing_support::PutU32;
  std::vector<uint8_t> data;
  for (const auto& lump : lumps) data.insert(data.end(), lump.bytes.begin(), lump.bytes.end());
  std::vector<uint8_t> out = {'I', 'W', 'A', 'D'};
  PutU32(out, static_cast<uint32_t>(lumps.size()));
  PutU32(out, static_cast<uint32_t>(12 + data.size()));
  out.insert(out.end(), data.begin(), data.end());
  uint32_t offset = 12;
  for (const auto& lump : lumps) {
    PutU32(out, offset);
    PutU32(out, static_cast<uint32_t>(lump.bytes.size()));
    for (size_t i = 0; i < 8; ++i)
      out.push_back(i < lump.name.size() ? static_cast<uint8_t>(lump.name[i]) : 0);
    offset += static_cast<uint32_t>(lump.bytes.size());
  }
  return out;
}

struct EntrySpec {
  const char* name;
  int32_t size;
};

// Makes the program-wide directory from names and sizes (offsets 0).
inline void SetDirectory(const std::vector<EntrySpec>& specs) {
  auto directory = NewWadDirectory(static_cast<int32_t>(specs.size()));
  for (size_t k = 0; k < specs.size(); ++k) {
    auto entry = std::make_unique<WadEntry>();
    entry->size = specs[k].size;
    std::string name(specs[k].name);
    name.copy(entry->name, 8);
    directory->entries[k] = std::move(entry);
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

// A shape (masked = false) or masked wall lump from the bytes of each
// column (its posts and the closing 255, as they are to be stored).
inline std::vector<uint8_t> PostLump(uint16_t width, uint16_t height,
                                     const std::vector<std::vector<uint8_t>>& columns,
                                     bool masked) {
  using testing_support::PutU16;
  std::vector<uint8_t> out = {0, 0};
  PutU16(out, width);
  PutU16(out, height);
  out.resize(masked ? 12 : 10, 0);
  size_t position = out.size() + 2 * columns.size();
  for (const auto& column : columns) {
    PutU16(out, static_cast<uint16_t>(position));
    position += column.size();
  }
  for (const auto& column : columns) out.insert(out.end(), column.begin(), column.end());
  return out;
}

} // namespace wad_fixture
