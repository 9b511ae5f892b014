// The fixed bytes at the start of every level file.
#pragma once

#include <array>
#include <cstdint>

#include "level/level.h"

namespace level_io {

inline constexpr uint8_t kGameMagic[4] = {'R', 'T', 'L', 0};
inline constexpr uint8_t kCombatMagic[4] = {'R', 'T', 'C', 0};
inline constexpr uint8_t kVersion[4] = {1, 1, 0, 0};
// The two run-length tags a save chooses from, tried in this order.
inline constexpr uint16_t kFirstTag = 0x4344;
inline constexpr uint16_t kSecondTag = 0x4D4B;

// The magic of game or combat levels, then the version.
std::array<uint8_t, kLevelHeaderBytes> FileHeader(bool gameLevels);

} // namespace level_io
