// WAD files built in code for tests, fuzz harnesses and benchmarks. Header
// only and free of the test libraries, so that every kind of program can
// use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/little_endian.h"

namespace wad_builder {

struct Lump {
  std::string name;           // up to 8 bytes, stored NUL-padded
  std::vector<uint8_t> bytes; // empty for a marker
};

using little_endian::AppendU16;
using little_endian::AppendU32;

// An "IWAD" file: header (magic, count, directory offset), the lumps' bytes
// one after another, then one 16-byte entry per lump.
inline std::vector<uint8_t> BuildWad(const std::vector<Lump>& lumps) {
  size_t data = 0;
  for (const auto& lump : lumps) data += lump.bytes.size();
  std::vector<uint8_t> out = {'I', 'W', 'A', 'D'};
  out.reserve(12 + data + 16 * lumps.size());
  AppendU32(out, static_cast<uint32_t>(lumps.size()));
  AppendU32(out, static_cast<uint32_t>(12 + data));
  for (const auto& lump : lumps) out.insert(out.end(), lump.bytes.begin(), lump.bytes.end());
  uint32_t offset = 12;
  for (const auto& lump : lumps) {
    AppendU32(out, offset);
    AppendU32(out, static_cast<uint32_t>(lump.bytes.size()));
    for (size_t i = 0; i < 8; ++i)
      out.push_back(i < lump.name.size() ? static_cast<uint8_t>(lump.name[i]) : 0);
    offset += static_cast<uint32_t>(lump.bytes.size());
  }
  return out;
}

// A recognisable value for picture pixel (x, y), never 254 or 255.
inline uint8_t PatternPixel(uint32_t x, uint32_t y) {
  return static_cast<uint8_t>((x * 7 + y * 13) % 250);
}

// A wall, floor or sky lump: `skip` header bytes of EEh, then `width`
// columns of `height` bytes holding PatternPixel.
inline std::vector<uint8_t> ColumnLump(uint32_t width, uint32_t height, uint32_t skip) {
  std::vector<uint8_t> out(skip, 0xEE);
  out.reserve(skip + size_t{width} * height);
  for (uint32_t x = 0; x < width; ++x)
    for (uint32_t y = 0; y < height; ++y) out.push_back(PatternPixel(x, y));
  return out;
}

// A shape lump (column offsets from byte 10) or a masked wall lump (from
// byte 12) of width x height: entry x of the offset table points at
// columns[x], the columns' bytes following the table one after another.
inline std::vector<uint8_t> PostLump(uint16_t width, uint16_t height, bool masked,
                                     const std::vector<std::vector<uint8_t>>& columns) {
  std::vector<uint8_t> out = {0, 0};
  AppendU16(out, width);
  AppendU16(out, height);
  out.resize(masked ? 12 : 10, 0);
  size_t position = out.size() + 2 * columns.size();
  for (const auto& column : columns) {
    AppendU16(out, static_cast<uint16_t>(position));
    position += column.size();
  }
  for (const auto& column : columns) out.insert(out.end(), column.begin(), column.end());
  return out;
}

} // namespace wad_builder
