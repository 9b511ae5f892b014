// The three 128x128 planes of a level and their run-length packing.
//
// Unpacking is strict about damaged data: packed words that would put a
// cell beyond the plane's 16384 cells, and a tag word whose count or value
// is missing at the end of the data, make the plane unreadable (none is
// returned and ReadPlane reports a read error). Nothing is written beyond
// the plane and nothing is read beyond the packed bytes.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>

#include "core/little_endian.h"
#include "level/level.h"
#include "level/level_io.h"

namespace {

constexpr int kShortestRun = 4; // shorter runs are stored as plain words

using little_endian::LoadU16;
using little_endian::StoreU16;

// Cells to little-endian words and back. On a little-endian machine the
// bytes are the cells' own, so a stretch moves in one copy.
constexpr size_t kShortStretch = 16; // copied word by word, below a call's cost

inline uint8_t* PutWords(uint8_t* out, const uint16_t* cells, size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    if (count < kShortStretch) {
      for (size_t k = 0; k < count; ++k) out = StoreU16(out, cells[k]);
      return out;
    }
    std::memcpy(out, cells, 2 * count);
    return out + 2 * count;
  } else {
    for (size_t k = 0; k < count; ++k) out = StoreU16(out, cells[k]);
    return out;
  }
}

inline void GetWords(uint16_t* cells, const uint8_t* in, size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    if (count < kShortStretch) {
      for (size_t k = 0; k < count; ++k) cells[k] = LoadU16(in + 2 * k);
      return;
    }
    std::memcpy(cells, in, 2 * count);
  } else {
    for (size_t k = 0; k < count; ++k) cells[k] = LoadU16(in + 2 * k);
  }
}

// Fills cells that are still 0 with a run's value, four cells at a time.
inline void FillCells(uint16_t* cells, size_t count, uint16_t value) {
  if (value == 0) return; // a new plane is all 0 already
  const uint64_t four = value * uint64_t{0x0001000100010001};
  size_t k = 0;
  for (; k + 4 <= count; k += 4) std::memcpy(cells + k, &four, sizeof four);
  for (; k < count; ++k) cells[k] = value;
}

// True when this cell and the three after it hold one value.
inline bool StartsLongRun(const uint16_t* cells, int index) {
  if (index + kShortestRun > kPlaneCells) return false;
  const uint16_t value = cells[index];
  return cells[index + 1] == value && cells[index + 2] == value && cells[index + 3] == value;
}

// The index of the first cell from `from` on that does not hold `value`.
// Long runs are compared four cells at a time; the comparison of equal
// 64-bit blocks does not depend on the byte order.
inline int RunEnd(const uint16_t* cells, int from, uint16_t value) {
  int end = from;
  if (end < kPlaneCells && cells[end] == value) {
    const uint64_t four = value * uint64_t{0x0001000100010001};
    while (end + 4 <= kPlaneCells) {
      uint64_t block;
      std::memcpy(&block, cells + end, sizeof block);
      if (block != four) break;
      end += 4;
    }
  }
  while (end < kPlaneCells && cells[end] == value) ++end;
  return end;
}

} // namespace

std::unique_ptr<Plane> NewPlane() { return std::make_unique<Plane>(); }

bool TagIsAbsent(const Plane& plane, uint16_t tag) {
  return std::find(plane.cells.begin(), plane.cells.end(), tag) == plane.cells.end();
}

std::unique_ptr<PackedPlane> NewPackedPlane(uint32_t length) {
  auto packed = std::make_unique<PackedPlane>();
  packed->length = length;
  packed->bytes.assign(length, 0);
  return packed;
}

std::unique_ptr<PackedPlane> PackPlane(const Plane& plane, uint16_t tag) {
  // A packed run is never longer than the cells it stands for, so the
  // output always fits in one plane's size.
  std::array<uint8_t, 2 * kPlaneCells> scratch;
  uint8_t* out = scratch.data();
  const uint16_t* cells = plane.cells.data();
  int index = 0;
  while (index < kPlaneCells) {
    // Cells that start no run of four or more go out as plain words; runs
    // of two or three among them included. Only a cell that starts a whole
    // run can begin four equal cells here, since the scan starts at a run's
    // first cell and steps one cell at a time.
    const int plainStart = index;
    while (index < kPlaneCells && !StartsLongRun(cells, index)) ++index;
    out = PutWords(out, cells + plainStart, static_cast<size_t>(index - plainStart));
    if (index == kPlaneCells) break;
    const uint16_t value = cells[index];
    const int end = RunEnd(cells, index + kShortestRun, value);
    out = StoreU16(out, tag);
    out = StoreU16(out, static_cast<uint16_t>(end - index));
    out = StoreU16(out, value);
    index = end;
  }
  const auto length = static_cast<uint32_t>(out - scratch.data());
  std::unique_ptr<PackedPlane> packed = NewPackedPlane(length);
  std::memcpy(packed->bytes.data(), scratch.data(), length);
  return packed;
}

std::optional<size_t> level_io::UnpackInto(Plane& plane, size_t& cell,
                                           std::span<const uint8_t> packed, uint32_t tag) {
  uint16_t* cells = plane.cells.data();
  const size_t words = packed.size() / 2;
  const uint8_t* in = packed.data();
  size_t word = 0;
  while (word < words) {
    // A stretch of plain words, one cell each; a tag above 0xFFFF matches
    // no word.
    size_t stretchEnd = word;
    while (stretchEnd < words && LoadU16(in + 2 * stretchEnd) != tag) ++stretchEnd;
    const size_t plain = stretchEnd - word;
    if (plain > kPlaneCells - cell) return std::nullopt;
    GetWords(cells + cell, in + 2 * word, plain);
    cell += plain;
    word = stretchEnd;
    if (word == words) break;

    // A run: the tag, its count and its value.
    if (words - word < 3) break; // the run's count or value is not here
    const size_t count = LoadU16(in + 2 * (word + 1));
    const uint16_t value = LoadU16(in + 2 * (word + 2));
    if (count > kPlaneCells - cell) return std::nullopt;
    FillCells(cells + cell, count, value);
    cell += count;
    word += 3;
  }
  return 2 * word;
}

std::unique_ptr<Plane> UnpackPlane(std::span<const uint8_t> packed, uint32_t tag) {
  std::unique_ptr<Plane> plane = NewPlane();
  size_t cell = 0;
  const std::optional<size_t> taken = level_io::UnpackInto(*plane, cell, packed, tag);
  // Whole words left over are a run without its count or value; an odd
  // last byte is ignored.
  if (!taken || packed.size() - *taken >= 2) return nullptr;
  return plane;
}
