// Icons sampled straight from lump bytes against icons of the decoded
// picture: the same pixels, and no icon exactly where the lump does not
// decode.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "tests/support/wad_fixture.h"

namespace {

using wad_builder::PostLump;
using wad_fixture::ColumnLump;
using Bytes = std::vector<uint8_t>;

const char* KindName(PictureKind kind) {
  switch (kind) {
    case PictureKind::Wall:
      return "wall";
    case PictureKind::Floor:
      return "floor";
    case PictureKind::Sky:
      return "sky";
    case PictureKind::Shape:
      return "shape";
    case PictureKind::MaskedWall:
      return "masked wall";
    case PictureKind::NoPicture:
      break;
  }
  return "no picture";
}

// Both ways of making the icon, for both alignments, agree on `lump`; the
// result says whether the lump gave an icon.
bool ExpectSameIcons(PictureKind kind, const Bytes& lump, const std::string& label) {
  bool made = false;
  for (const int alignment : {0, 1}) {
    SCOPED_TRACE(label + ", alignment " + std::to_string(alignment));
    const auto picture = DecodePicture(kind, lump);
    const auto sampled = MakeIconFromLump(kind, lump, alignment);
    EXPECT_EQ(sampled != nullptr, picture != nullptr);
    if (picture == nullptr || sampled == nullptr) continue;
    made = true;
    const auto icon = MakeIcon(*picture, alignment);
    EXPECT_EQ(sampled->width, 16);
    EXPECT_EQ(sampled->height, 16);
    EXPECT_EQ(sampled->pixels, icon->pixels);
  }
  return made;
}

// A column of posts drawn at random: pixel runs (masked walls also fill
// runs), some of them overlapping, some of length 0, then the end byte.
Bytes RandomColumn(std::mt19937& random, uint16_t height, bool masked) {
  Bytes column;
  const int posts = static_cast<int>(random() % 4);
  for (int i = 0; i < posts && height > 0; ++i) {
    const auto top = static_cast<uint8_t>(random() % std::min<uint32_t>(height, 255));
    const auto length =
        static_cast<uint8_t>(random() % (std::min<uint32_t>(height - top, 255 - top) + 1));
    column.push_back(top);
    column.push_back(length);
    if (masked && random() % 3 == 0) {
      column.push_back(254);
      continue;
    }
    for (uint32_t k = 0; k < length; ++k) column.push_back(static_cast<uint8_t>(random() % 254));
  }
  column.push_back(255);
  return column;
}

Bytes RandomPostLump(std::mt19937& random, uint16_t width, uint16_t height, bool masked) {
  std::vector<Bytes> columns;
  for (uint32_t x = 0; x < width; ++x) columns.push_back(RandomColumn(random, height, masked));
  return PostLump(width, height, masked, columns);
}

TEST(LumpIconsTest, FixedSizeKindsWholeShortAndLonger) {
  const struct {
    PictureKind kind;
    uint16_t width, height;
    uint32_t skip;
  } formats[] = {
      {PictureKind::Wall, 64, 64, 0},
      {PictureKind::Floor, 128, 128, 8},
      {PictureKind::Sky, 256, 200, 0},
  };
  for (const auto& f : formats) {
    const Bytes whole = ColumnLump(f.width, f.height, f.skip);
    EXPECT_TRUE(ExpectSameIcons(f.kind, whole, std::string(KindName(f.kind)) + " whole"));
    Bytes longer = whole;
    longer.resize(whole.size() + 100, 7);
    EXPECT_TRUE(ExpectSameIcons(f.kind, longer, std::string(KindName(f.kind)) + " longer"));
    const Bytes shorter(whole.begin(), whole.end() - 1);
    EXPECT_FALSE(ExpectSameIcons(f.kind, shorter, std::string(KindName(f.kind)) + " short"));
    EXPECT_FALSE(ExpectSameIcons(f.kind, {}, std::string(KindName(f.kind)) + " empty"));
  }
}

// Sizes that reach every sampling case of MakeIcon and the edges around
// them, for shapes and masked walls with posts drawn at random.
TEST(LumpIconsTest, PostKindsOfEverySamplingCase) {
  const struct {
    uint16_t width, height;
  } sizes[] = {{64, 64}, {64, 44}, {64, 100},  {40, 30},   {128, 128}, {129, 128}, {7, 7},
               {8, 8},   {1, 200}, {256, 200}, {255, 200}, {320, 200}, {0, 10},    {10, 0}};
  std::mt19937 random(20261223);
  for (const bool masked : {false, true}) {
    const PictureKind kind = masked ? PictureKind::MaskedWall : PictureKind::Shape;
    for (const auto& size : sizes) {
      for (int round = 0; round < 3; ++round) {
        const Bytes lump = RandomPostLump(random, size.width, size.height, masked);
        ExpectSameIcons(kind, lump,
                        std::string(KindName(kind)) + " " + std::to_string(size.width) + "x" +
                            std::to_string(size.height) + " round " + std::to_string(round));
      }
    }
  }
}

// Every cut of a lump, and damage far from the sampled pixels: a post past
// the height in a column that is not sampled, a column offset past the end,
// a picture of 65,532 pixels. The icon comes exactly when the decoder gives
// a picture.
TEST(LumpIconsTest, DamagedPostLumpsGiveNoIconWhereTheyDoNotDecode) {
  std::mt19937 random(7);
  for (const bool masked : {false, true}) {
    const PictureKind kind = masked ? PictureKind::MaskedWall : PictureKind::Shape;
    const Bytes lump = RandomPostLump(random, 64, 44, masked);
    for (size_t cut = 0; cut < lump.size(); ++cut)
      ExpectSameIcons(kind, Bytes(lump.begin(), lump.begin() + static_cast<ptrdiff_t>(cut)),
                      std::string(KindName(kind)) + " cut at " + std::to_string(cut));

    std::vector<Bytes> columns(64, Bytes{0, 44});
    for (Bytes& column : columns) {
      column.resize(2 + 44, 9);
      column.push_back(255);
    }
    columns[1] = {40, 5, 1, 2, 3, 4, 5, 255}; // 40 + 5 > 44; column 1 is not sampled
    EXPECT_FALSE(ExpectSameIcons(kind, PostLump(64, 44, masked, columns),
                                 std::string(KindName(kind)) + " post past the height"));
    columns[1] = {40, 4, 1, 2, 3, 4, 255}; // 40 + 4 = 44 is allowed
    EXPECT_TRUE(ExpectSameIcons(kind, PostLump(64, 44, masked, columns),
                                std::string(KindName(kind)) + " post to the bottom"));
    Bytes offsetPast = PostLump(64, 44, masked, columns);
    const size_t table = masked ? 12 : 10;
    offsetPast[table + 2 * 63] = 0xFF; // column 63 (not sampled) starts past the end
    offsetPast[table + 2 * 63 + 1] = 0xFF;
    EXPECT_FALSE(ExpectSameIcons(kind, offsetPast, std::string(KindName(kind)) + " offset past"));
  }
  Bytes huge = PostLump(252, 260, false, std::vector<Bytes>(252, Bytes{255})); // 65,520 pixels
  EXPECT_TRUE(ExpectSameIcons(PictureKind::Shape, huge, "65,520 pixels"));
  huge = PostLump(253, 259, false, std::vector<Bytes>(253, Bytes{255})); // 65,527 pixels
  EXPECT_TRUE(ExpectSameIcons(PictureKind::Shape, huge, "65,527 pixels"));
  huge = PostLump(4, 16383, false, std::vector<Bytes>(4, Bytes{255})); // 65,532 pixels
  EXPECT_FALSE(ExpectSameIcons(PictureKind::Shape, huge, "65,532 pixels"));
  EXPECT_EQ(MakeIconFromLump(PictureKind::NoPicture, ColumnLump(64, 64, 0), 0), nullptr);
}

// Every byte of a lump set in turn to values that damage it in each way a
// post can be damaged (a top or length past the height, a column offset
// past the end, an end byte or a fill run where pixels were, a post cut
// off): the sampler refuses exactly the lumps the decoder refuses, in
// sampled and unsampled columns alike, and otherwise makes the same icon.
TEST(LumpIconsTest, EveryByteDamagedInTurnAgreesWithTheDecoder) {
  std::mt19937 random(2026);
  for (const bool masked : {false, true}) {
    const PictureKind kind = masked ? PictureKind::MaskedWall : PictureKind::Shape;
    for (const auto& size : {std::pair<uint16_t, uint16_t>{64, 44}, {24, 40}}) {
      const Bytes lump = RandomPostLump(random, size.first, size.second, masked);
      int refused = 0;
      for (size_t at = 0; at < lump.size(); ++at) {
        for (const uint8_t value :
             {uint8_t{0}, uint8_t{43}, uint8_t{200}, uint8_t{254}, uint8_t{255}}) {
          Bytes damaged = lump;
          damaged[at] = value;
          if (!ExpectSameIcons(kind, damaged,
                               std::string(KindName(kind)) + " byte " + std::to_string(at) + " = " +
                                   std::to_string(value)))
            ++refused;
        }
      }
      EXPECT_GT(refused, 0); // some of the damage is refused
    }
  }
}

} // namespace
