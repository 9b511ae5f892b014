// Fixtures for the object catalogue tests: a small WAD with one lump of
// every picture kind, loaded as the program-wide directory, and definition
// files written from lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/objects.h"
#include "platform/script.h"
#include "shell/program_state.h"
#include "tests/support/test_support.h"
#include "tests/support/wad_builder.h"
#include "wad/wad.h"

namespace objects_fixture {

using wad_builder::BuildWad;
using wad_builder::ColumnLump;
using wad_builder::Lump;
using wad_builder::PostLump;
// Pixel (x, y) of every fixture picture; never 254 or 255.
constexpr auto Pixel = wad_builder::PatternPixel;

// A 32 x 32 shape: one full post per column.
inline std::vector<uint8_t> ShapeLump() {
  std::vector<std::vector<uint8_t>> columns;
  for (uint32_t x = 0; x < 32; ++x) {
    std::vector<uint8_t> column = {0, 32};
    for (uint32_t y = 0; y < 32; ++y) column.push_back(Pixel(x, y));
    column.push_back(255);
    columns.push_back(column);
  }
  return PostLump(32, 32, false, columns);
}

// A 64 x 44 masked wall: every column one fill run of colour 32.
inline std::vector<uint8_t> MaskedLump() {
  return PostLump(64, 44, true, std::vector<std::vector<uint8_t>>(64, {0, 44, 254, 255}));
}

constexpr const char* kWadName = "fixture.wad";

// One lump of every kind, a lump before the first marker, a picture that
// cannot be decoded, and an end marker with a plain lump after it.
inline std::vector<Lump> FixtureLumps() {
  return {
      {"PLAYPAL", std::vector<uint8_t>(16, 1)},
      {"WALLSTRT", {}},
      {"WALL1", ColumnLump(64, 64, 0)},
      {"UPDNSTRT", {}},
      {"FLOOR1", ColumnLump(128, 128, 8)},
      {"SKYSTART", {}},
      {"SKY1", ColumnLump(256, 200, 0)},
      {"SHAPSTRT", {}},
      {"SHAPE1", ShapeLump()},
      {"BADSHAPE",
       PostLump(8, 8, false, std::vector<std::vector<uint8_t>>(8, {4, 5, 1, 1, 1, 1, 1, 255}))},
      {"MASKSTRT", {}},
      {"MASK1", MaskedLump()},
      {"MASKSTOP", {}},
      {"NOTES", std::vector<uint8_t>(8, 2)},
  };
}

// Writes the fixture WAD into the current directory and makes it the
// program's WAD.
inline void LoadFixtureWad() {
  testing_support::WriteFile(kWadName, BuildWad(FixtureLumps()));
  gProgram.options.wadFilename = kWadName;
  gProgram.wadDirectory = ReadWadDirectory(kWadName).value();
}

// A definition file of these lines, each ended by CR LF.
inline void WriteDefinitions(const std::string& fileName, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  testing_support::WriteFile(fileName, text);
}

inline std::vector<const ObjectDef*> Objects(const ObjectCatalogue* catalogue) {
  std::vector<const ObjectDef*> out;
  if (catalogue == nullptr) return out;
  for (const ObjectDef& o : catalogue->objects) out.push_back(&o);
  return out;
}

} // namespace objects_fixture
