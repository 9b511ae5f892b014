// Decoding of the five picture formats and the making of icons.
#include <gtest/gtest.h>

#include "tests/support/result_value.h"
#include "tests/support/wad_fixture.h"

namespace {

using testing_support::WriteFile;
using wad_builder::PostLump;
using wad_fixture::ColumnLump;
using wad_fixture::PixelValue;
using Bytes = std::vector<uint8_t>;

// One of these tests leaves a directory in gProgram.wadDirectory, so SetUp calls ResetAll before
// each test rather than relying on the one before to tidy up.
class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::ResetAll(); }
};

// Image pixels lie row by row, so (x, y) is at y * width + x. The vector's at() throws for an
// index past the end, which fails the test instead of reading stray memory. An x beyond the width
// is not caught: it lands in a following row.
uint8_t At(const Image& image, uint32_t x, uint32_t y) {
  return image.pixels.at(static_cast<size_t>(y) * image.width + x);
}

// The pixels of one column, top to bottom.
Bytes Column(const Image& image, uint32_t x) {
  // A column is not contiguous in the image, so it is gathered one row at a time and can then be
  // compared as a whole with an expected vector.
  Bytes out;
  for (uint32_t y = 0; y < image.height; ++y) out.push_back(At(image, x, y));
  return out;
}

struct FixedFormat {
  PictureKind kind;
  uint16_t width;
  uint16_t height;
  uint32_t skip; // header bytes before the first column
};

// With the header bytes counted, the lumps need 64 * 64 = 4096, 8 + 128 * 128 = 16392 and 256 *
// 200 = 51200 bytes.
const FixedFormat kFixedFormats[] = {
    {PictureKind::Wall, 64, 64, 0},
    {PictureKind::Floor, 128, 128, 8},
    {PictureKind::Sky, 256, 200, 0},
};

TEST_F(PicturesTest, FixedSizePicturesAreStoredColumnByColumn) {
  for (const auto& f : kFixedFormats) {
    SCOPED_TRACE(static_cast<int>(f.kind));
    Bytes lump = ColumnLump(f.width, f.height, f.skip);
    lump.push_back(1); // bytes beyond the format are ignored
    auto image = DecodePicture(f.kind, lump);
    ASSERT_NE(image, nullptr);
    // The sizes are asserted before any pixel is read, because At computes its index from the
    // width.
    ASSERT_EQ(image->width, f.width);
    ASSERT_EQ(image->height, f.height);
    ASSERT_EQ(image->pixels.size(), size_t{f.width} * f.height);
    for (uint32_t x = 0; x < f.width; ++x)
      for (uint32_t y = 0; y < f.height; ++y)
        ASSERT_EQ(At(*image, x, y), PixelValue(x, y)) << x << "," << y;

    // One byte was appended above, so two must go: a wall drops from 4097 to 4095 bytes and no
    // longer decodes.
    lump.resize(lump.size() - 2); // one byte short of the format
    EXPECT_EQ(DecodePicture(f.kind, lump), nullptr);
  }
}

// ColumnLump and the decoder could agree on a wrong layout, so this test sets single bytes by
// hand. The lump runs down each column while the image runs along each row. In a wall, byte x * 64
// + y is pixel (x, y): byte 64 is (1, 0), byte 1 is (0, 1), and byte 4095 = 63 * 64 + 63 is (63,
// 63).
TEST_F(PicturesTest, FixedSizeAddressingLandmarks) {
  Bytes wall(4096, 0);
  wall[64] = 11;
  wall[1] = 22;
  wall[4095] = 255; // a stored 255 stays transparent
  auto w = DecodePicture(PictureKind::Wall, wall);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(At(*w, 1, 0), 11);
  EXPECT_EQ(At(*w, 0, 1), 22);
  EXPECT_EQ(At(*w, 63, 63), 255);

  Bytes floor(16392, 0);
  // The value 99 stands in the 8 header bytes alone, so finding it in the image would mean that
  // the header was decoded as pixels. Pixel (0, 0) must come from byte 8.
  for (int i = 0; i < 8; ++i) floor[i] = 99;
  floor[8] = 33;
  auto f = DecodePicture(PictureKind::Floor, floor);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(At(*f, 0, 0), 33);
  EXPECT_EQ(std::count(f->pixels.begin(), f->pixels.end(), 99), 0);

  Bytes sky(51200, 0);
  // The last sky byte is column 255, row 199: 255 * 200 + 199 = 51199.
  sky[51199] = 44;
  auto s = DecodePicture(PictureKind::Sky, sky);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(At(*s, 255, 199), 44);
}

TEST_F(PicturesTest, ShapePostsFillTheirRowsAndLeaveTheRestTransparent) {
  // A post is its top row, its length and then that many pixels; a 255 where a top row is expected
  // ends the column. In the third column, rows 0 to 2 become 7, the next post puts 9 in row 1, and
  // the post at row 5 has length 0 and writes nothing.
  const Bytes lump = PostLump(4, 64, false,
                              {
                                  {255},                               // empty column
                                  {60, 4, 1, 2, 3, 4, 255},            // reaches row 63 exactly
                                  {0, 3, 7, 7, 7, 1, 1, 9, 5, 0, 255}, // overlap; length 0
                                  {2, 1, 254, 255},                    // 254 is a plain pixel
                              });
  auto image = DecodePicture(PictureKind::Shape, lump);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width, 4);
  ASSERT_EQ(image->height, 64);
  Bytes expect(64, 255);
  EXPECT_EQ(Column(*image, 0), expect);
  Bytes column1 = expect;
  column1[60] = 1, column1[61] = 2, column1[62] = 3, column1[63] = 4;
  EXPECT_EQ(Column(*image, 1), column1);
  Bytes column2 = expect;
  column2[0] = 7, column2[1] = 9, column2[2] = 7; // the later post wins
  EXPECT_EQ(Column(*image, 2), column2);
  Bytes column3 = expect;
  column3[2] = 254;
  EXPECT_EQ(Column(*image, 3), column3);
}

TEST_F(PicturesTest, MaskedWallFillRunsAndPixelPosts) {
  // In a masked wall, a 254 right after the length marks a fill run, which has no pixel bytes of
  // its own. In the first column, 10, 4, 254 is therefore a whole post and 0, 2, 5, 6 is the next.
  // In the second, the byte after 4, 0 is 255: it is no fill mark and the post has no pixels, so
  // that same byte ends the column.
  const Bytes lump =
      PostLump(3, 20, true,
               {
                   {10, 4, 254, 0, 2, 5, 6, 255}, // fill rows 10..13, then pixels
                   {3, 0, 254, 4, 0, 255},        // empty fill run; empty post ends at the 255
                   {255},
               });
  auto image = DecodePicture(PictureKind::MaskedWall, lump);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width, 3);
  ASSERT_EQ(image->height, 20);
  Bytes column0(20, 255);
  // The lump names no colour for a fill run; the decoder gives its rows the value 32.
  for (int y = 10; y <= 13; ++y) column0[y] = 32;
  column0[0] = 5, column0[1] = 6;
  EXPECT_EQ(Column(*image, 0), column0);
  EXPECT_EQ(Column(*image, 1), Bytes(20, 255));
  EXPECT_EQ(Column(*image, 2), Bytes(20, 255));
}

TEST_F(PicturesTest, BrokenShapesAndMaskedWallsGiveNone) {
  struct Case {
    const char* what;
    PictureKind kind;
    Bytes lump;
  };
  auto shape = [](uint16_t w, uint16_t h, const std::vector<Bytes>& columns) {
    return PostLump(w, h, false, columns);
  };
  auto masked = [](uint16_t w, uint16_t h, const std::vector<Bytes>& columns) {
    return PostLump(w, h, true, columns);
  };
  // Shortens a finished lump from its end, so the size fields and column offsets still describe
  // the longer one.
  auto cut = [](Bytes bytes, size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
  };
  // Overwrites a two-byte column offset, low byte first: 500 is stored as 0xF4, 0x01. The offset
  // table of a shape starts at byte 10, so entry 10 is column 0.
  auto pointAt = [](Bytes bytes, size_t entry, uint16_t position) {
    bytes[entry] = static_cast<uint8_t>(position), bytes[entry + 1] = position >> 8;
    return bytes;
  };
  // The height cases miss by one row: 60 + 5 = 65 in a height of 64, and 5 + 4 = 9 in a height of
  // 8. The cut pixels case promises four pixels and keeps three. The masked post 0, 0 shows that
  // the byte after the length must exist even when the length is 0, since it may be the fill mark.
  // The shape of 4 * 16383 = 65532 pixels is refused for its size alone, as its columns are well
  // formed.
  const Case cases[] = {
      {"shape post past the height", PictureKind::Shape,
       shape(1, 64, {{60, 5, 1, 2, 3, 4, 5, 255}})},
      {"masked fill past the height", PictureKind::MaskedWall, masked(1, 8, {{5, 4, 254, 255}})},
      {"no room for the size fields", PictureKind::Shape, Bytes{0, 0, 1, 0, 1}},
      {"offset table cut short", PictureKind::Shape, shape(2, 4, {})},
      {"masked offset table cut short", PictureKind::MaskedWall, masked(2, 4, {{255}})},
      {"column offset past the end", PictureKind::Shape, pointAt(shape(1, 4, {{255}}), 10, 500)},
      {"column without its end byte", PictureKind::Shape, shape(1, 4, {{0, 1, 9}})},
      {"post without its length", PictureKind::Shape, shape(1, 4, {{0}})},
      {"pixels past the end", PictureKind::Shape, cut(shape(1, 8, {{0, 4, 1, 2, 3, 4}}), 1)},
      {"masked post without its first pixel", PictureKind::MaskedWall, masked(1, 4, {{0, 0}})},
      {"pixel count 65532", PictureKind::Shape, shape(4, 16383, {{255}, {255}, {255}, {255}})},
      {"masked pixel count 65535", PictureKind::MaskedWall, masked(1, 65535, {{255}})},
      {"not a picture kind", PictureKind::NoPicture, shape(1, 1, {{255}})},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodePicture(c.kind, c.lump), nullptr) << c.what;
  EXPECT_EQ(DecodePicture(PictureKind::Shape, Bytes{}), nullptr);
  EXPECT_EQ(DecodePicture(PictureKind::Wall, Bytes{}), nullptr);
}

// One pixel fewer than the refused 65532. The top row is a single byte, so posts reach only the
// upper rows of so tall a picture: top 250 with two pixels fills rows 250 and 251.
TEST_F(PicturesTest, LargestShapeBelowTheLimitDecodes) {
  auto image = DecodePicture(PictureKind::Shape, PostLump(1, 65531, false, {{250, 2, 7, 8, 255}}));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->height, 65531);
  EXPECT_EQ(At(*image, 0, 251), 8);
}

TEST_F(PicturesTest, ReadersTakeTheLumpFromTheWadFile) {
  testing_support::TempDir dir;
  const Bytes shape = PostLump(2, 3, false, {{0, 3, 4, 5, 6, 255}, {255}});
  const Bytes masked = PostLump(1, 2, true, {{0, 2, 254, 255}});
  // A post of three rows in a picture two rows high, so the lump can be read but does not decode.
  const Bytes broken = PostLump(1, 2, false, {{0, 3, 1, 2, 3, 255}});
  // Lump data starts at byte 12, and the 5 bytes of PAD move WALL to 17, so a reader that ignored
  // the offset would get other pixels. The order matters too: entries 1, 3 and 5 are used by index
  // below.
  WriteFile("test.wad", wad_builder::BuildWad({{"PAD", Bytes(5, 1)},
                                               {"WALL", ColumnLump(64, 64, 0)},
                                               {"FLOOR", ColumnLump(128, 128, 8)},
                                               {"SKY", ColumnLump(256, 200, 0)},
                                               {"SHAPE", shape},
                                               {"MASKED", masked},
                                               {"BROKEN", broken}}));
  gProgram.wadDirectory = ValueOrNone(ReadWadDirectory("test.wad"));
  ASSERT_NE(gProgram.wadDirectory, nullptr);
  auto read = [](PictureKind kind, const char* name) {
    // The name must be in the directory: FindLump gives -1 for one that is not, and the cast would
    // turn that into a huge index.
    const WadEntry& e =
        gProgram.wadDirectory->entries[static_cast<size_t>(FindLump(*gProgram.wadDirectory, name))];
    return ReadLumpPicture(kind, "test.wad", e.offset, e.size);
  };
  struct Case {
    PictureKind kind;
    const char* name;
    uint16_t width, height;
    uint8_t firstPixel;
  };
  const Case cases[] = {
      {PictureKind::Wall, "WALL", 64, 64, PixelValue(0, 0)},
      {PictureKind::Floor, "FLOOR", 128, 128, PixelValue(0, 0)},
      {PictureKind::Sky, "SKY", 256, 200, PixelValue(0, 0)},
      {PictureKind::Shape, "SHAPE", 2, 3, 4},
      {PictureKind::MaskedWall, "MASKED", 1, 2, 32},
  };
  for (const auto& c : cases) {
    auto image = read(c.kind, c.name);
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->width, c.width) << c.name;
    EXPECT_EQ(image->height, c.height) << c.name;
    EXPECT_EQ(At(*image, 0, 0), c.firstPixel) << c.name;
  }
  // The named readers decode their own kind whatever the lump holds.
  const WadEntry& wall = gProgram.wadDirectory->entries[1];
  // Only the length can rule out a fixed-size format. The wall's 4096 bytes are too few for a
  // sky's 51200, while the sky's bytes are more than the 16392 a floor needs, so they decode as a
  // floor.
  EXPECT_NE(ReadWallPicture("test.wad", wall.offset, wall.size), nullptr);
  EXPECT_EQ(ReadSkyPicture("test.wad", wall.offset, wall.size), nullptr);
  const WadEntry& sky = gProgram.wadDirectory->entries[3];
  EXPECT_NE(ReadSkyPicture("test.wad", sky.offset, sky.size), nullptr);
  EXPECT_NE(ReadFloorPicture("test.wad", sky.offset, sky.size), nullptr);
  const WadEntry& m = gProgram.wadDirectory->entries[5];
  EXPECT_NE(ReadMaskedWallPicture("test.wad", m.offset, m.size), nullptr);
  EXPECT_EQ(read(PictureKind::Shape, "BROKEN"), nullptr);
  EXPECT_EQ(read(PictureKind::NoPicture, "WALL"), nullptr);
  EXPECT_EQ(ReadShapePicture("test.wad", 12, 0), nullptr);     // a marker's size
  EXPECT_EQ(ReadWallPicture("absent.wad", 12, 4096), nullptr); // no file
  EXPECT_EQ(ReadWallPicture("test.wad", 12, 4000), nullptr);   // lump too short
}

// A picture whose pixel (x, y) is PixelValue(x, y).
Image Picture(uint16_t w, uint16_t h) {
  Image image;
  image.width = w;
  image.height = h;
  // Rows form the outer loop because the pixels are appended in the order in which At indexes
  // them.
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) image.pixels.push_back(PixelValue(x, y));
  return image;
}

// The expected placement of one icon. A 64 by 100 picture at step 8 gives 64 / 8 = 8 columns and
// 100 / 8 = 12 rows, rounded down. They fill columns 4 to 11 and rows 3 to 14, or rows 0 to 11
// with alignment 1.
struct IconCase {
  uint16_t w, h;
  int alignment;
  uint32_t left, right, top, bottom; // filled icon columns and rows, inclusive
  uint32_t step;                     // picture pixels per icon pixel
};

TEST_F(PicturesTest, IconsSampleThePictureIntoTheRightPlace) {
  // Alignment 1 puts the picture at the top, and alignment 2 gives the same result as 0. At step 8
  // the top row for those two is (128 - h) / 8 rounded down: 3 for a height of 100, 12 for 30 and
  // 15 for 8. A 64 by 63 picture is sampled at step 8, although 64 by 64 and 64 by 44 use step 4.
  const IconCase cases[] = {
      {64, 64, 0, 0, 15, 0, 15, 4},   {64, 64, 1, 0, 15, 0, 15, 4},  {64, 44, 0, 0, 15, 5, 15, 4},
      {64, 44, 1, 0, 15, 0, 10, 4},   {64, 44, 2, 0, 15, 5, 15, 4},  {128, 128, 0, 0, 15, 0, 15, 8},
      {128, 128, 1, 0, 15, 0, 15, 8}, {64, 100, 0, 4, 11, 3, 14, 8}, {64, 100, 1, 4, 11, 0, 11, 8},
      {64, 100, 2, 4, 11, 3, 14, 8},  {40, 30, 0, 5, 9, 12, 14, 8},  {40, 30, 1, 5, 9, 0, 2, 8},
      {8, 128, 0, 7, 7, 0, 15, 8},    {128, 8, 0, 0, 15, 15, 15, 8}, {64, 63, 0, 4, 11, 8, 14, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " alignment " +
                 std::to_string(c.alignment));
    const Image picture = Picture(c.w, c.h);
    auto icon = MakeIcon(picture, c.alignment);
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width, 16);
    ASSERT_EQ(icon->height, 16);
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 16; ++x) {
        const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        // For 64 by 44 with alignment 0, icon pixel (3, 6) is picture pixel (3 * 4, (6 - 5) * 4) =
        // (12, 4). The unsigned differences would wrap outside the filled area, but they are
        // evaluated only when inside is true.
        const uint8_t expect =
            inside ? PixelValue((x - c.left) * c.step, (y - c.top) * c.step) : uint8_t{255};
        ASSERT_EQ(At(*icon, x, y), expect) << x << "," << y;
      }
  }
}

TEST_F(PicturesTest, IconsOfOtherSizesStayTransparent) {
  // The sizes sit just outside what is sampled: a side of 7 where 8 works, a width of 129 where
  // 128 works, and one row less than a sky. The result is still an icon, with all 256 pixels at
  // 255, and not null.
  for (auto [w, h] :
       {std::pair{7, 64}, {64, 7}, {1, 1}, {0, 0}, {320, 200}, {129, 64}, {256, 199}}) {
    auto icon = MakeIcon(Picture(static_cast<uint16_t>(w), static_cast<uint16_t>(h)), 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixels, Bytes(256, 255)) << w << "x" << h;
  }
}

TEST_F(PicturesTest, SkyIconSamplesTheTopLeftSquare) {
  const Image sky = Picture(256, 200);
  for (int alignment : {0, 1}) {
    auto icon = MakeIcon(sky, alignment);
    ASSERT_NE(icon, nullptr);
    // Sixteen samples spread over 200 pixels are 12.5 apart, rounded down: 2 * 12.5 = 25, 3 * 12.5
    // = 37.5 gives 37, and the last is 187. Columns use the same positions as rows, so the right
    // part of the sky is not sampled. The icon is filled completely, which is why both alignments
    // give the same one.
    const uint32_t at[16] = {0, 12, 25, 37, 50, 62, 75, 87, 100, 112, 125, 137, 150, 162, 175, 187};
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 16; ++x) ASSERT_EQ(At(*icon, x, y), PixelValue(at[x], at[y]));
  }
}

TEST_F(PicturesTest, TransparentPixelsStayTransparentInTheIcon) {
  Image picture = Picture(64, 64);
  picture.pixels[4 * 64 + 8] = 255; // pixel (8, 4) -> icon (2, 1)
  auto icon = MakeIcon(picture, 0);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(At(*icon, 2, 1), 255);
  // The neighbour, sampled from (12, 4), keeps its value, so the 255 affects its own icon pixel
  // and does not spread.
  EXPECT_EQ(At(*icon, 3, 1), PixelValue(12, 4));
}

} // namespace
