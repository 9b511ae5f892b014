// Packing and unpacking of planes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "level/level.h"
#include "tests/support/level_fixture.h"

namespace {

using level_fixture::PlaneOf;
using testing_support::PutU16;

// A packed run is three words: the tag, a count and the value. The packed words have no header
// naming the tag, so unpacking must be given the tag used for packing.
constexpr uint16_t kTag = 0x4344;

// Lets expected data be written as 16-bit words; they are stored low byte first, so 0x4344 becomes
// the bytes 0x44, 0x43.
std::vector<uint8_t> Words(std::initializer_list<uint16_t> words) {
  std::vector<uint8_t> out;
  for (uint16_t w : words) PutU16(out, w);
  return out;
}

// Checks on the way that the length field agrees with the bytes held, so the callers can compare
// the bytes alone.
std::vector<uint8_t> BytesOf(const PackedPlane& packed) {
  EXPECT_EQ(packed.length, packed.bytes.size());
  return packed.bytes;
}

// A plane given by a rule: cell takes an index from 0 to 16383, counted along rows of 128, and
// returns the value there.
struct Shape {
  const char* name;
  std::function<uint16_t(int)> cell;
};

// No shape may yield kTag: unpacking would take such a cell for the start of a run and the round
// trip would fail. Even the rising values stop at 16383, below 0x4344 (17220).
const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"all zero", [](int) { return uint16_t{0}; }},
      {"all one value", [](int) { return uint16_t{0xFFFF}; }},
      {"no two neighbours equal", [](int i) { return static_cast<uint16_t>(i); }},
      {"runs of 3", [](int i) { return static_cast<uint16_t>(i / 3); }},
      {"runs of 4", [](int i) { return static_cast<uint16_t>(i / 4); }},
      {"runs of 1 to 7 in turn",
       [](int i) {
         // Runs of 1, 2, ..., 7 cells holding 1, 2, ..., 7, over and over.
         int at = i % 28, length = 1;
         while (at >= length) at -= length++;
         // For i = 5, at goes 5, 4, 2 while length goes 1, 2, 3; as 2 < 3 the cell holds 3, like
         // cells 3 and 4. The pattern repeats after 1 + 2 + ... + 7 = 28 cells.
         return static_cast<uint16_t>(length);
       }},
      {"runs across rows", [](int i) { return static_cast<uint16_t>((i + 64) / 128); }},
      {"one odd cell at each end",
       [](int i) { return static_cast<uint16_t>(i == 0 || i == kPlaneCells - 1 ? 9 : 0); }},
      {"sparse walls",
       [](int i) { return static_cast<uint16_t>((i % 128 == 0 || i / 128 == 5) ? 1 : 0); }},
      {"the other tag and big values",
       [](int i) { return static_cast<uint16_t>(i % 11 == 0 ? 0x4D4B : 0xE200 + i % 3); }},
  };
  return shapes;
}

TEST(PackPlane, RoundTripsEveryShape) {
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    const auto plane = PlaneOf(shape.cell);
    const auto packed = PackPlane(*plane, kTag);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->length % 2, 0u);
    // 32768 is 16384 cells of two bytes: packing must not make a plane larger than its plain form.
    EXPECT_LE(packed->length, 32768u);
    const auto unpacked = UnpackPlane(BytesOf(*packed), kTag);
    ASSERT_NE(unpacked, nullptr);
    EXPECT_TRUE(unpacked->cells == plane->cells);
  }
}

TEST(PackPlane, ExactWords) {
  // All zero: one run of the whole plane.
  EXPECT_EQ(BytesOf(*PackPlane(*NewPlane(), kTag)), Words({kTag, 16384, 0}));

  // Neighbours always differ: the same words as the plane.
  const auto distinct = PlaneOf([](int i) { return static_cast<uint16_t>(i % 2 ? 0x4D4B : i); });
  std::vector<uint8_t> expected;
  for (uint16_t cell : distinct->cells) PutU16(expected, cell);
  EXPECT_EQ(BytesOf(*PackPlane(*distinct, kTag)), expected);

  // A run of 3 stays plain, a run of 4 is packed; the tag is the one given.
  auto runs = NewPlane();
  // A packed run costs three words, so packing 3 cells gains nothing and packing 4 saves one word.
  // The zeros after cell 6 form the last run, 16384 - 7 cells long.
  for (int i = 0; i < 3; ++i) runs->cells[static_cast<size_t>(i)] = 5;
  for (int i = 3; i < 7; ++i) runs->cells[static_cast<size_t>(i)] = 6;
  EXPECT_EQ(BytesOf(*PackPlane(*runs, 0x4D4B)),
            Words({5, 5, 5, 0x4D4B, 4, 6, 0x4D4B, 16384 - 7, 0}));

  // A run from the end of row 0 into row 1 is one run.
  auto across = NewPlane();
  // Row 1 starts at cell 128, so 8 of the 16 cells lie on each side; packing row by row would give
  // two runs of 8.
  for (int i = 120; i < 136; ++i) across->cells[static_cast<size_t>(i)] = 2;
  EXPECT_EQ(BytesOf(*PackPlane(*across, kTag)),
            Words({kTag, 120, 0, kTag, 16, 2, kTag, 16384 - 136, 0}));
}

TEST(UnpackPlane, WellFormedData) {
  struct Case {
    const char* name;
    std::vector<uint8_t> packed;
    // Wider than a word on purpose: cut to 16 bits, 0x14344 would become kTag and the three plain
    // words of that case would turn into a run.
    uint32_t tag;
    std::function<uint16_t(int)> expected;
  };
  // The inner lambda copies the cells, since the parameter is gone by the time the returned
  // function is called.
  const auto first = [](std::vector<uint16_t> cells) {
    return [cells](int i) { return i < static_cast<int>(cells.size()) ? cells[i] : uint16_t{0}; };
  };
  std::vector<uint8_t> odd = Words({7, 8});
  odd.push_back(0x55);
  const std::vector<Case> cases = {
      {"empty data", {}, kTag, first({})},
      {"short data leaves zeros", Words({1, 2, 3}), kTag, first({1, 2, 3})},
      {"count 0 gives no cell", Words({kTag, 0, 9, 4}), kTag, first({4})},
      {"odd last byte ignored", odd, kTag, first({7, 8})},
      {"tag with a high half matches no word", Words({kTag, 3, 9}), 0x14344, first({kTag, 3, 9})},
      {"a run then words", Words({1, kTag, 4, 2, 3}), kTag, first({1, 2, 2, 2, 2, 3})},
      {"runs filling the plane exactly", Words({kTag, 16383, 1, 2}), kTag,
       [](int i) { return uint16_t(i < kPlaneCells - 1 ? 1 : 2); }},
      {"count 0 after a full plane", Words({kTag, 16384, 6, kTag, 0, 9}), kTag,
       [](int) { return uint16_t{6}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plane = UnpackPlane(c.packed, c.tag);
    ASSERT_NE(plane, nullptr);
    // Whole planes are compared, so the cells after the given data must be zero too.
    EXPECT_TRUE(plane->cells == PlaneOf(c.expected)->cells);
  }
}

// Damaged data never writes past the plane nor reads past the data: the
// plane is unreadable.
TEST(UnpackPlane, DataThatDoesNotFitIsUnreadable) {
  std::vector<uint8_t> tooMany;
  for (int i = 0; i < kPlaneCells + 1; ++i) PutU16(tooMany, 3);
  std::vector<uint8_t> tagThenOddByte = Words({1, kTag, 5});
  tagThenOddByte.push_back(0);
  // The limit applies to the cells still free, not to each run alone: 16000 and 385 both fit by
  // themselves but add up to 16385, one too many. A run also needs its full value word, so one
  // byte after the count is not enough.
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"16385 plain words", tooMany},
      {"a run beyond the plane", Words({1, kTag, 16384, 2})},
      {"two runs beyond the plane", Words({kTag, 16000, 2, kTag, 385, 3})},
      {"tag as last word", Words({1, 2, kTag})},
      {"tag with its count only", Words({1, kTag, 5})},
      {"tag, count and an odd byte", tagThenOddByte},
  };
  for (const auto& [name, packed] : cases) {
    SCOPED_TRACE(name);
    // An exact-size copy, so that a read beyond it shows under a sanitizer.
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[packed.size()]);
    std::memcpy(exact.get(), packed.data(), packed.size());
    // Null is the whole answer: the cells unpacked before the damage are not handed back.
    EXPECT_EQ(UnpackPlane(std::span<const uint8_t>(exact.get(), packed.size()), kTag), nullptr);
  }
}

TEST(TagIsAbsent, FindsTheTagInAnyCell) {
  auto plane = NewPlane();
  EXPECT_TRUE(TagIsAbsent(*plane, kTag));
  // The last cell shows that the search goes to the end of the plane.
  plane->cells[kPlaneCells - 1] = kTag;
  EXPECT_FALSE(TagIsAbsent(*plane, kTag));
  EXPECT_TRUE(TagIsAbsent(*plane, 0x4D4B));
}

TEST(PackedPlane, NewIsZeroed) {
  auto packed = NewPackedPlane(10);
  EXPECT_EQ(packed->length, 10u);
  EXPECT_EQ(packed->bytes, std::vector<uint8_t>(10, 0));
}

} // namespace
