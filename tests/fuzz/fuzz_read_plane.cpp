// Fuzzes the reading of one packed plane from a level file.
//
// Input: bytes 0-3 the offset, 4-7 the length, 8-11 the RLE tag (each
// 32-bit little-endian), the rest is the level file. ReadPlane must read
// exactly the bytes [offset, offset + length) when the file holds them all
// and refuse the plane otherwise, and its plane must match a plain
// word-by-word unpacking made here: a tag word is followed by a count and a
// value, every other word is one cell, and data that leaves the plane's
// 16384 cells or ends inside a run gives no plane. Every refusal is the one
// read error, and nothing is printed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "core/little_endian.h"
#include "level/level.h"
#include "platform/script.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz_support::Check;
using little_endian::GetU16;
using little_endian::GetU32;

constexpr size_t kParameterBytes = 12;

using Cells = std::array<uint16_t, kPlaneCells>;

const std::string& InputFile() {
  static const std::string name = fuzz_support::PrivateFile("input.rtl");
  return name;
}

std::optional<Cells> Unpack(std::span<const uint8_t> packed, uint32_t tag) {
  Cells cells{};
  size_t cell = 0;
  const size_t words = packed.size() / 2;
  size_t word = 0;
  while (word < words) {
    const uint16_t first = GetU16(packed, 2 * word);
    if (first != tag) {
      if (cell == cells.size()) return std::nullopt;
      cells[cell++] = first;
      ++word;
      continue;
    }
    if (word + 2 >= words) return std::nullopt;
    const uint16_t count = GetU16(packed, 2 * (word + 1));
    const uint16_t value = GetU16(packed, 2 * (word + 2));
    for (uint32_t n = 0; n < count; ++n) {
      if (cell == cells.size()) return std::nullopt;
      cells[cell++] = value;
    }
    word += 3;
  }
  return cells;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kParameterBytes) return 0;
  const std::span<const uint8_t> input(data, size);
  const uint32_t offset = GetU32(input, 0);
  const uint32_t length = GetU32(input, 4);
  const uint32_t tag = GetU32(input, 8);
  const std::span<const uint8_t> file = input.subspan(kParameterBytes);
  if (!fuzz_support::WriteBytes(InputFile(), file.data(), file.size())) return 0;

  script::Reset();
  const Result<std::unique_ptr<Plane>> plane = ReadPlane(InputFile().c_str(), offset, length, tag);
  Check(script::Transcript().empty()); // the reader prints nothing

  // An offset past the end is no error when nothing is to be read there.
  const bool inFile = length == 0 || uint64_t{offset} + length <= file.size();
  std::optional<Cells> expected;
  if (inFile) expected = Unpack(file.subspan(length == 0 ? 0 : offset, length), tag);
  if (!expected) {
    Check(!plane);
    Check(plane.error().message == "Error reading from file '" + InputFile() + "'.");
  } else {
    Check(plane.ok());
    Check((*plane)->cells == *expected);
  }
  std::remove(InputFile().c_str());
  return 0;
}
