// The fixed bytes of level files and the file helpers shared by the level
// file code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "core/little_endian.h"
#include "platform/file.h"

namespace level_io {

inline constexpr uint8_t kGameMagic[4] = {'R', 'T', 'L', 0};
inline constexpr uint8_t kCombatMagic[4] = {'R', 'T', 'C', 0};
inline constexpr uint8_t kVersion[4] = {1, 1, 0, 0};

using little_endian::GetU32;
using little_endian::PutU32;

using File = platform::File;

// Reads `length` bytes at `offset` of an open file into `out`. False when
// the file does not hold them all; nothing is allocated for bytes that the
// file cannot hold, so a damaged length never claims more memory than the
// file's size.
bool ReadRange(std::FILE* file, uint64_t offset, uint64_t length, std::vector<uint8_t>& out);

} // namespace level_io
