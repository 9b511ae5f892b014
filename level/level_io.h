// The fixed bytes at the start of every level file, and the opening of a
// level file for reading.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "core/error.h"
#include "level/level.h"
#include "platform/file.h"

namespace level_io {

inline constexpr uint8_t kGameMagic[4] = {'R', 'T', 'L', 0};
inline constexpr uint8_t kCombatMagic[4] = {'R', 'T', 'C', 0};
inline constexpr uint8_t kVersion[4] = {1, 1, 0, 0};
// The two run-length tags a save chooses from, tried in this order.
inline constexpr uint16_t kFirstTag = 0x4344;
inline constexpr uint16_t kSecondTag = 0x4D4B;

// The magic of game or combat levels, then the version.
std::array<uint8_t, kLevelHeaderBytes> FileHeader(bool gameLevels);

// Unpacks the words at the start of `packed` into the plane's cells from
// `cell` on and moves `cell` past them. Returns the number of bytes taken: a
// run cut off at the end (a tag without its count or value) and an odd last
// byte are left to the caller, who has more data to follow or refuses the
// plane. None when the cells would go beyond the plane.
std::optional<size_t> UnpackInto(Plane& plane, size_t& cell, std::span<const uint8_t> packed,
                                 uint32_t tag);

// The file opened for reading, or the open error line with the errno of the
// failed open (0 when the name is no regular file).
Result<platform::File> OpenLevelFile(const char* fileName);

// Whether the open file holds the `length` bytes at `offset`, from its size
// and before anything is read; nothing to read lies inside any file,
// wherever the offset points.
bool PlaneInFile(std::FILE* file, uint64_t offset, uint64_t length);

} // namespace level_io
