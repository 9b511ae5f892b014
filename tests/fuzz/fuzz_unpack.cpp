// Fuzzes the plane unpacker. Input: 4 bytes of tag (little-endian, so tags
// above 0xFFFF are reached too), then the packed data, copied into a block
// of exactly its size so that a read beyond it is caught. A plane that
// unpacks is packed again and must unpack to the same cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "level/level.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint32_t tag = uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
                       uint32_t{data[3]} << 24;
  const size_t length = size - 4;
  const std::unique_ptr<uint8_t[]> packed(new uint8_t[length == 0 ? 1 : length]);
  if (length != 0) std::memcpy(packed.get(), data + 4, length);

  std::unique_ptr<Plane> plane = UnpackPlane(std::span<const uint8_t>(packed.get(), length), tag);
  bool tagSeen = false;
  for (size_t at = 0; at + 1 < length; at += 2) {
    tagSeen = tagSeen || (uint32_t{packed[at]} | uint32_t{packed[at + 1]} << 8) == tag;
  }
  if (!tagSeen) {
    // Plain words only: they unpack exactly when they fit in the plane.
    Check((plane != nullptr) == (length / 2 <= kPlaneCells));
    for (size_t i = 0; plane && i < length / 2; ++i) {
      Check(plane->cells[i] == (packed[2 * i] | packed[2 * i + 1] << 8));
    }
  }
  if (!plane) return 0;

  // A plane packs with a tag that none of its cells holds, and comes back
  // the same.
  for (uint16_t candidate : {uint16_t{0x4344}, uint16_t{0x4D4B}}) {
    if (!TagIsAbsent(*plane, candidate)) continue;
    std::unique_ptr<PackedPlane> repacked = PackPlane(*plane, candidate);
    Check(repacked->length % 2 == 0 && repacked->length <= 32768);
    Check(repacked->bytes.size() == repacked->length);
    std::unique_ptr<Plane> again = UnpackPlane(repacked->bytes, candidate);
    Check(again != nullptr && again->cells == plane->cells);
    break;
  }
  return 0;
}
