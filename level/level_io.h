// Little-endian fields and the fixed bytes of level files, shared by the
// level file code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "platform/file.h"

namespace level_io {

inline constexpr uint8_t kGameMagic[4] = {'R', 'T', 'L', 0};
inline constexpr uint8_t kCombatMagic[4] = {'R', 'T', 'C', 0};
inline constexpr uint8_t kVersion[4] = {1, 1, 0, 0};

inline uint32_t GetU32(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

inline void PutU32(std::span<uint8_t> bytes, size_t at, uint32_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
  bytes[at + 2] = static_cast<uint8_t>(value >> 16);
  bytes[at + 3] = static_cast<uint8_t>(value >> 24);
}

using File = platform::File;

// Reads `length` bytes at `offset` of an open file into `out`. False when
// the file does not hold them all; nothing is allocated for bytes that the
// file cannot hold, so a damaged length never claims more memory than the
// file's size.
bool ReadRange(std::FILE* file, uint64_t offset, uint64_t length, std::vector<uint8_t>& out);

} // namespace level_io
