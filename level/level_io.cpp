#include "level/level_io.h"

#include <algorithm>

namespace level_io {

std::array<uint8_t, kLevelHeaderBytes> FileHeader(bool gameLevels) {
  std::array<uint8_t, kLevelHeaderBytes> header{};
  std::copy_n(gameLevels ? kGameMagic : kCombatMagic, 4, header.begin());
  std::copy_n(kVersion, 4, header.begin() + 4);
  return header;
}

} // namespace level_io
