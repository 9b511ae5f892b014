// The three 128x128 planes of a level and their run-length packing.
//
// Unpacking is strict about damaged data: packed words that would put a
// cell beyond the plane's 16384 cells, and a tag word whose count or value
// is missing at the end of the data, make the plane unreadable (none is
// returned and ReadPlane reports a read error). Nothing is written beyond
// the plane and nothing is read beyond the packed bytes.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "level/level.h"

namespace {

constexpr size_t kPlaneBytes = 2 * kPlaneCells;
constexpr int kShortestRun = 4; // shorter runs are stored as plain words

inline void PutWord(uint8_t* out, size_t& at, uint16_t word) {
  out[at++] = static_cast<uint8_t>(word);
  out[at++] = static_cast<uint8_t>(word >> 8);
}

inline uint16_t GetWord(const uint8_t* in) { return static_cast<uint16_t>(in[0] | (in[1] << 8)); }

} // namespace

std::unique_ptr<Plane> NewPlane() { return std::make_unique<Plane>(); }

void FreePlane(std::unique_ptr<Plane>& plane) { plane.reset(); }

bool TagIsAbsent(const Plane& plane, uint16_t tag) {
  return std::find(plane.cells.begin(), plane.cells.end(), tag) == plane.cells.end();
}

std::unique_ptr<PackedPlane> NewPackedPlane(uint32_t length) {
  auto packed = std::make_unique<PackedPlane>();
  packed->length = length;
  packed->bytes.assign(length, 0);
  return packed;
}

void FreePackedPlane(std::unique_ptr<PackedPlane>& packed) { packed.reset(); }

std::unique_ptr<PackedPlane> PackPlane(const Plane& plane, uint16_t tag) {
  // A packed run is never longer than the cells it stands for, so the
  // output always fits in one plane's size.
  std::array<uint8_t, kPlaneBytes> scratch;
  size_t at = 0;
  const uint16_t* cells = plane.cells.data();
  int index = 0;
  while (index < kPlaneCells) {
    const uint16_t value = cells[index];
    int end = index + 1;
    while (end < kPlaneCells && cells[end] == value) ++end;
    const int run = end - index;
    if (run >= kShortestRun) {
      PutWord(scratch.data(), at, tag);
      PutWord(scratch.data(), at, static_cast<uint16_t>(run));
      PutWord(scratch.data(), at, value);
    } else {
      for (int k = 0; k < run; ++k) PutWord(scratch.data(), at, value);
    }
    index = end;
  }
  std::unique_ptr<PackedPlane> packed = NewPackedPlane(static_cast<uint32_t>(at));
  std::memcpy(packed->bytes.data(), scratch.data(), at);
  return packed;
}

std::unique_ptr<Plane> UnpackPlane(std::span<const uint8_t> packed, uint32_t tag) {
  std::unique_ptr<Plane> plane = NewPlane();
  uint16_t* cells = plane->cells.data();
  const size_t words = packed.size() / 2; // an odd last byte is ignored
  const uint8_t* in = packed.data();
  size_t cell = 0;
  size_t word = 0;
  while (word < words) {
    const uint16_t value = GetWord(in + 2 * word);
    if (value != tag) { // a tag above 0xFFFF matches no word
      if (cell == kPlaneCells) return nullptr;
      cells[cell++] = value;
      ++word;
      continue;
    }
    if (words - word < 3) return nullptr; // the run's count or value is missing
    const size_t count = GetWord(in + 2 * (word + 1));
    const uint16_t runValue = GetWord(in + 2 * (word + 2));
    if (count > kPlaneCells - cell) return nullptr;
    std::fill_n(cells + cell, count, runValue);
    cell += count;
    word += 3;
  }
  return plane;
}
