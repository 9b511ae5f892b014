// Palette and font files, the DAC, NearestColor and text drawing.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "tests/gfx/gfx_fixture.h"

namespace {

using testing_support::PutU16;
using testing_support::WriteFile;

constexpr uint8_t kBackground = 7;

std::vector<uint8_t> Bytes(size_t count, uint8_t first) {
  std::vector<uint8_t> bytes(count);
  for (size_t k = 0; k < count; ++k) bytes[k] = static_cast<uint8_t>(first + k);
  return bytes;
}

TEST_F(GfxTest, PaletteFileNeedsSevenHundredSixtyEightBytes) {
  WriteFile("short.pal", Bytes(767, 0));
  EXPECT_EQ(LoadPalette("short.pal"), nullptr);
  EXPECT_EQ(LoadPalette("missing.pal"), nullptr);

  // 800 bytes: the first 768 are taken, each divided by 4.
  std::vector<uint8_t> bytes = Bytes(800, 0);
  bytes[0] = 255;
  bytes[1] = 3;
  bytes[767] = 4;
  WriteFile("long.pal", bytes);
  const auto palette = LoadPalette("long.pal");
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->rgb[0], 63);
  EXPECT_EQ(palette->rgb[1], 0);
  EXPECT_EQ(palette->rgb[767], 1);
  for (size_t k = 2; k < 767; ++k) ASSERT_EQ(palette->rgb[k], bytes[k] / 4) << "byte " << k;
}

TEST_F(GfxTest, SetPaletteLoadsTheDacAndHandsBackThePreviousPalette) {
  Palette first;
  Palette second;
  for (size_t k = 0; k < 768; ++k) {
    first.rgb[k] = static_cast<uint8_t>(k % 64);
    second.rgb[k] = static_cast<uint8_t>(63 - k % 64);
  }
  EXPECT_EQ(SetPalette(&first), nullptr);
  EXPECT_TRUE(std::equal(first.rgb.begin(), first.rgb.end(), script::Dac()));
  EXPECT_EQ(SetPalette(&second), &first);
  EXPECT_TRUE(std::equal(second.rgb.begin(), second.rgb.end(), script::Dac()));

  // None leaves the DAC as it was but is still made current.
  EXPECT_EQ(SetPalette(nullptr), &second);
  EXPECT_EQ(gGraphics.palette, nullptr);
  EXPECT_TRUE(std::equal(second.rgb.begin(), second.rgb.end(), script::Dac()));
  EXPECT_EQ(SetPalette(nullptr), nullptr);
}

TEST_F(GfxTest, FreeingTheCurrentPaletteOrFontLeavesNoneCurrent) {
  WriteFile("p.pal", Bytes(768, 0));
  auto palette = LoadPalette("p.pal");
  ASSERT_NE(palette, nullptr);
  SetPalette(palette.get());
  FreePalette(palette);
  EXPECT_EQ(palette, nullptr);
  EXPECT_EQ(gGraphics.palette, nullptr);
  EXPECT_EQ(NearestColor(1, 2, 3), 0);
  FreePalette(palette);

  std::vector<uint8_t> file;
  PutU16(file, 1);
  PutU16(file, 1);
  file.resize(4 + 256, 9);
  WriteFile("f.fon", file);
  auto font = LoadFont("f.fon");
  ASSERT_NE(font, nullptr);
  SelectFont(font.get());
  FreeFont(font);
  EXPECT_EQ(font, nullptr);
  EXPECT_EQ(gGraphics.font, nullptr);
  FreeFont(font);
}

struct NearestCase {
  const char* name;
  std::vector<std::pair<int, std::array<uint8_t, 3>>> entries; // over a far-off fill
  std::array<uint8_t, 3> query;
  uint8_t expected;
};

class NearestColorTest : public GfxTest, public ::testing::WithParamInterface<NearestCase> {};

TEST_P(NearestColorTest, PicksTheSmallestLargestDifferenceLowestIndexFirst) {
  const NearestCase& c = GetParam();
  Palette palette;
  for (size_t j = 0; j < 256; ++j) {
    palette.rgb[j * 3] = 63;
    palette.rgb[j * 3 + 1] = 0;
    palette.rgb[j * 3 + 2] = 63;
  }
  for (const auto& [index, rgb] : c.entries)
    std::copy(rgb.begin(), rgb.end(), palette.rgb.begin() + index * 3);
  SetPalette(&palette);
  EXPECT_EQ(NearestColor(c.query[0], c.query[1], c.query[2]), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Palettes, NearestColorTest,
    ::testing::Values(
        NearestCase{"two_exact_matches", {{9, {1, 2, 3}}, {5, {1, 2, 3}}}, {1, 2, 3}, 5},
        NearestCase{"exact_beats_earlier_near", {{2, {1, 2, 4}}, {200, {1, 2, 3}}}, {1, 2, 3}, 200},
        // Entry 4 differs by 5 in every component, entry 2 by 6 in one only:
        // the largest difference decides, not the sum.
        NearestCase{
            "largest_difference_decides", {{2, {20, 20, 26}}, {4, {25, 25, 25}}}, {20, 20, 20}, 4},
        NearestCase{
            "tie_without_exact_match", {{11, {10, 13, 10}}, {10, {7, 10, 10}}}, {10, 10, 10}, 10},
        NearestCase{"every_entry_equally_far", {}, {32, 32, 32}, 0},
        NearestCase{"last_entry", {{255, {0, 63, 0}}}, {0, 60, 0}, 255}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GfxTest, NearestColorWithoutPaletteIsZero) { EXPECT_EQ(NearestColor(63, 63, 63), 0); }

// The search as the drawing layer describes it: a common tolerance widened
// 0, 1, ..., 255, the entries scanned in order for each.
uint8_t ToleranceSearch(const Palette& palette, int r, int g, int b) {
  for (int t = 0; t < 256; ++t)
    for (int j = 0; j < 256; ++j) {
      const uint8_t* e = &palette.rgb[static_cast<size_t>(j) * 3];
      if (std::abs(r - e[0]) <= t && std::abs(g - e[1]) <= t && std::abs(b - e[2]) <= t)
        return static_cast<uint8_t>(j);
    }
  return 0;
}

TEST_F(GfxTest, NearestColorAgreesWithTheToleranceSearchOnRandomPalettes) {
  std::mt19937 random(20240613);
  // Few distinct component values make ties and exact repeats common; the
  // last palettes use the whole byte range.
  for (const int levels : {2, 4, 9, 64, 64, 256}) {
    std::uniform_int_distribution<int> component(0, levels - 1);
    Palette palette;
    for (uint8_t& value : palette.rgb) value = static_cast<uint8_t>(component(random));
    SetPalette(&palette);
    std::uniform_int_distribution<int> query(0, levels <= 64 ? 63 : 255);
    for (int k = 0; k < 300; ++k) {
      const int r = query(random), g = query(random), b = query(random);
      ASSERT_EQ(
          NearestColor(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)),
          ToleranceSearch(palette, r, g, b))
          << levels << " levels, query " << r << "," << g << "," << b;
    }
  }
}

// A font file whose every sheet byte is distinct from its neighbours and
// never 255: byte k of the sheet is k mod 251.
std::vector<uint8_t> FontFile(uint16_t width, uint16_t height) {
  std::vector<uint8_t> file;
  PutU16(file, width);
  PutU16(file, height);
  const size_t sheet = size_t{256} * width * height;
  for (size_t k = 0; k < sheet; ++k) file.push_back(static_cast<uint8_t>(k % 251));
  return file;
}

TEST_F(GfxTest, FontFileHoldsLittleEndianSizesAndTheWholeSheet) {
  std::vector<uint8_t> file = FontFile(8, 8);
  EXPECT_EQ(file.size(), 16388u);
  WriteFile("font.fon", file);
  const auto font = LoadFont("font.fon");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->width, 8);
  EXPECT_EQ(font->height, 8);
  EXPECT_EQ(font->sheet, std::vector<uint8_t>(file.begin() + 4, file.end()));

  file.pop_back();
  WriteFile("short.fon", file);
  EXPECT_EQ(LoadFont("short.fon"), nullptr);
  WriteFile("header.fon", std::vector<uint8_t>{8, 0, 8});
  EXPECT_EQ(LoadFont("header.fon"), nullptr);
  EXPECT_EQ(LoadFont("missing.fon"), nullptr);

  // A damaged header asking for a 1 TB sheet is refused like a short file.
  std::vector<uint8_t> huge;
  PutU16(huge, 65535);
  PutU16(huge, 65535);
  huge.resize(1000, 0);
  WriteFile("huge.fon", huge);
  EXPECT_EQ(LoadFont("huge.fon"), nullptr);
}

struct GlyphCase {
  const char* name;
  uint16_t width, height;
  uint8_t code;
  int16_t x, y;
};

class GlyphTest : public GfxTest, public ::testing::WithParamInterface<GlyphCase> {};

// Pixel (i, j) of glyph c is sheet byte ((c / 16) * H + j) * 16 * W + (c % 16) * W + i.
TEST_P(GlyphTest, DrawsTheGlyphFromItsSheetCell) {
  const GlyphCase& c = GetParam();
  WriteFile("g.fon", FontFile(c.width, c.height));
  const auto font = LoadFont("g.fon");
  ASSERT_NE(font, nullptr);
  SelectFont(font.get());
  ClearScreen(kBackground);
  DrawChar(c.x, c.y, c.code);
  ExpectedScreen expected(kBackground);
  const size_t rowBytes = size_t{16} * c.width;
  for (int j = 0; j < c.height; ++j)
    for (int i = 0; i < c.width; ++i) {
      const size_t at =
          ((c.code / 16) * size_t{c.height} + j) * rowBytes + (c.code % 16) * size_t{c.width} + i;
      expected.Plot(long{c.x} + i, long{c.y} + j, static_cast<uint8_t>(at % 251));
    }
  EXPECT_EQ(ScreenBytes(), expected.Pixels());
  EXPECT_TRUE(DacAllZero());
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, GlyphTest,
    ::testing::Values(
        GlyphCase{"A_8x8", 8, 8, 65, 100, 100}, GlyphCase{"A_4x7", 4, 7, 65, 0, 0},
        GlyphCase{"last_4x7", 4, 7, 255, 50, 50}, GlyphCase{"first_5x3", 5, 3, 0, 50, 50},
        GlyphCase{"row_end_6x2", 6, 2, 31, 50, 50}, GlyphCase{"across_top_left", 8, 8, 65, -3, -5},
        GlyphCase{"across_bottom_right", 8, 8, 65, 316, 196},
        GlyphCase{"at_x_320", 4, 7, 65, 320, 0}, GlyphCase{"at_y_200", 4, 7, 65, 0, 200},
        GlyphCase{"far_negative", 4, 7, 65, INT16_MIN, INT16_MIN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GfxTest, GlyphAForAnEightByEightFontComesFromColumnEightRowThirtyTwo) {
  std::vector<uint8_t> file(4 + 16384, 255);
  file[0] = 8;
  file[1] = 0;
  file[2] = 8;
  file[3] = 0;
  // Mark the sheet pixel at column 8, row 32 and its right-hand neighbour
  // cell's first pixel, which belongs to glyph 66.
  file[4 + 32 * 128 + 8] = 11;
  file[4 + 32 * 128 + 16] = 12;
  WriteFile("a.fon", file);
  const auto font = LoadFont("a.fon");
  ASSERT_NE(font, nullptr);
  SelectFont(font.get());
  ClearScreen(kBackground);
  DrawChar(40, 30, 'A');
  ExpectedScreen expected(kBackground);
  expected.Plot(40, 30, 11); // the other 63 pixels are transparent
  EXPECT_EQ(ScreenBytes(), expected.Pixels());
}

TEST_F(GfxTest, DrawTextPlacesCharactersOneGlyphWidthApart) {
  // Glyph c of this 4 x 7 font is filled with the value c, so glyph 255 is
  // wholly transparent; glyph 'T' also has a transparent column 0.
  std::vector<uint8_t> file;
  PutU16(file, 4);
  PutU16(file, 7);
  file.resize(4 + 256 * 28);
  for (int row = 0; row < 16 * 7; ++row)
    for (int col = 0; col < 64; ++col) {
      const int code = (row / 7) * 16 + col / 4;
      file[4 + row * 64 + col] = (code == 'T' && col % 4 == 0) ? 255 : static_cast<uint8_t>(code);
    }
  WriteFile("t.fon", file);
  const auto font = LoadFont("t.fon");
  ASSERT_NE(font, nullptr);

  // Without a font nothing is drawn.
  ClearScreen(kBackground);
  DrawText(0, 0, "abc");
  DrawChar(0, 0, 'a');
  EXPECT_EQ(ScreenBytes(), std::vector<uint8_t>(platform::kScreenBytes, kBackground));

  SelectFont(font.get());
  DrawText(0, 0, "");
  DrawText(0, 0, nullptr);
  EXPECT_EQ(ScreenBytes(), std::vector<uint8_t>(platform::kScreenBytes, kBackground));

  const std::string text = "Tab\x01\xff";
  DrawText(-4, 190, text.c_str()); // 'T' falls wholly off the left edge
  DrawText(314, 10, "xyz");        // 'y' half shown, 'z' off the right edge
  ExpectedScreen expected(kBackground);
  for (size_t k = 0; k < text.size(); ++k)
    for (int j = 0; j < 7; ++j)
      for (int i = 0; i < 4; ++i) {
        const auto code = static_cast<uint8_t>(text[k]);
        if ((code == 'T' && i == 0) || code == 255) continue; // transparent
        expected.Plot(-4 + 4 * static_cast<long>(k) + i, 190 + j, code);
      }
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 7; ++j)
      for (int i = 0; i < 4; ++i) expected.Plot(314 + 4 * k + i, 10 + j, "xyz"[k]);
  EXPECT_EQ(ScreenBytes(), expected.Pixels());

  // Characters whose position runs past the 16-bit range never wrap round
  // onto the screen.
  ClearScreen(kBackground);
  const std::string longText(20000, 'a');
  DrawText(32000, 0, longText.c_str());
  DrawText(INT16_MIN, 100, longText.c_str());
  ExpectedScreen wrapped(kBackground);
  // From INT16_MIN, character 8192 lands on x = 0 and the row runs on to 319.
  for (long x = 0; x < 320; ++x)
    for (int j = 0; j < 7; ++j) wrapped.Plot(x, 100 + j, 'a');
  EXPECT_EQ(ScreenBytes(), wrapped.Pixels());
  EXPECT_TRUE(DacAllZero());
}

} // namespace

namespace {

// What went wrong with a palette or font file: the open error (with its
// errno) for a name that cannot be opened, a read error for a file cut short.
TEST_F(GfxTest, PaletteAndFontFileErrors) {
  WriteFile("short.pal", Bytes(767, 0));
  std::vector<uint8_t> font;
  PutU16(font, 4);
  PutU16(font, 6);
  font.resize(4 + 256 * 4 * 6 - 1, 0);
  WriteFile("short.fon", font);
  WriteFile("header.fon", std::vector<uint8_t>{8, 0, 8});
  std::filesystem::create_directory("folder.pal");
  const struct {
    bool palette;
    const char* file;
    ErrorKind kind;
    const char* message;
    int systemError;
  } cases[] = {
      {true, "missing.pal", ErrorKind::Open, "Error opening file 'missing.pal'.", ENOENT},
      {true, "folder.pal", ErrorKind::Open, "Error opening file 'folder.pal'.", 0},
      {true, "short.pal", ErrorKind::Read, "Error reading from file 'short.pal'.", 0},
      {false, "missing.fon", ErrorKind::Open, "Error opening file 'missing.fon'.", ENOENT},
      {false, "header.fon", ErrorKind::Read, "Error reading from file 'header.fon'.", 0},
      {false, "short.fon", ErrorKind::Read, "Error reading from file 'short.fon'.", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Error error;
    if (c.palette) {
      const auto read = ReadPaletteFile(c.file);
      ASSERT_FALSE(read);
      error = read.error();
    } else {
      const auto read = ReadFontFile(c.file);
      ASSERT_FALSE(read);
      error = read.error();
    }
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(error.file, c.file);
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.systemError, c.systemError);
  }
  EXPECT_EQ(script::Transcript(), "");
}

} // namespace
