// The screen picture helper: what it writes must decode to the screen's
// pixels seen through the DAC.
#include <png.h>

#include "tests/gfx/gfx_fixture.h"

namespace {

struct DecodedPng {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;
};

bool ReadPng(const std::string& path, DecodedPng& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = image.width;
  out.height = image.height;
  out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
  const bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

TEST_F(GfxTest, ScreenPngDecodesToTheScreenThroughTheDac) {
  Palette palette;
  for (size_t j = 0; j < 256; ++j) {
    palette.rgb[j * 3] = static_cast<uint8_t>(j % 64);
    palette.rgb[j * 3 + 1] = static_cast<uint8_t>((j / 4) % 64);
    palette.rgb[j * 3 + 2] = static_cast<uint8_t>(63 - j % 64);
  }
  palette.rgb[1 * 3] = 63;
  palette.rgb[1 * 3 + 1] = 63;
  palette.rgb[1 * 3 + 2] = 63;
  SetPalette(&palette);
  // A screen with a pixel of every colour index on the top rows, an
  // outline and a block.
  for (int k = 0; k < 256; ++k) gGraphics.screen[k] = static_cast<uint8_t>(k);
  DrawFrame(-1, 10, 322, 180, 1);
  auto block = NewImage(40, 30);
  std::fill(block->pixels.begin(), block->pixels.end(), 200);
  DrawImage(280, 170, block.get());

  const std::string path = testing_support::PictureDir() + "/gfx_screen.png";
  ASSERT_TRUE(testing_support::WriteScreenPng(path));
  DecodedPng png;
  ASSERT_TRUE(ReadPng(path, png));
  ASSERT_EQ(png.width, 320u);
  ASSERT_EQ(png.height, 200u);
  ASSERT_EQ(png.rgb.size(), 320u * 200u * 3u);
  const uint8_t* screen = script::Screen();
  for (size_t p = 0; p < 64000; ++p)
    for (size_t c = 0; c < 3; ++c) {
      // Each 8-bit component carries the DAC's 6-bit value in its top bits.
      ASSERT_EQ(png.rgb[p * 3 + c] >> 2, palette.rgb[screen[p] * 3 + c])
          << "pixel " << p % 320 << ", " << p / 320 << " component " << c;
    }
  // Full DAC white is full white and zero stays zero.
  const size_t white = (10 * 320 + 5) * 3;
  EXPECT_EQ(png.rgb[white], 255);
  EXPECT_EQ(png.rgb[white + 1], 255);
  EXPECT_EQ(png.rgb[white + 2], 255);
  EXPECT_EQ(png.rgb[0], 0);

  EXPECT_FALSE(testing_support::WriteScreenPng(dir_.path().string() + "/no/such/dir/x.png"));
}

} // namespace
