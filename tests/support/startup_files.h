// Small data files for the shell tests: an empty WAD and compiled
// catalogues whose objects have neither icon nor name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace startup_files {

// "IWAD", `count` entries of size 0 named LUMPnnnn, directory after the header.
inline void WriteWad(const std::string& name, uint32_t count) {
  std::vector<uint8_t> bytes = {'I', 'W', 'A', 'D'};
  testing_support::PutU32(bytes, count);
  testing_support::PutU32(bytes, 12);
  for (uint32_t i = 0; i < count; ++i) {
    testing_support::PutU32(bytes, 12);
    testing_support::PutU32(bytes, 0);
    const std::string lump = "LUMP" + std::to_string(1000 + i % 9000);
    bytes.insert(bytes.end(), lump.begin(), lump.end());
  }
  testing_support::WriteFile(name, bytes);
}

// One 8-byte record per id: id, width 0, height 0, name length 0.
inline std::vector<uint8_t> CatalogueBytes(std::initializer_list<uint16_t> ids) {
  std::vector<uint8_t> bytes;
  for (uint16_t id : ids) {
    testing_support::PutU16(bytes, id);
    for (int i = 0; i < 3; ++i) testing_support::PutU16(bytes, 0);
  }
  return bytes;
}

// A directory in which start-up succeeds from the compiled files.
inline void WriteStartableDirectory() {
  WriteWad("zuzezad.wad", 0);
  testing_support::WriteFile("wall.bin", CatalogueBytes({1, 2}));
  testing_support::WriteFile("sprite.bin", CatalogueBytes({3}));
  testing_support::WriteFile("info.bin", CatalogueBytes({4}));
}

} // namespace startup_files
