// ClearScreen, DrawFrame and DrawImage, with clipping at the screen's edges
// and far beyond them.
#include <climits>

#include "tests/gfx/gfx_fixture.h"

namespace {

// Each test draws into the script backend's screen and compares every byte with an ExpectedScreen,
// whose Plot drops coordinates off the screen, so a missing pixel and a stray one both fail. The
// frame and image suites run one body over a table of positions; the remaining tests cover the
// clip rectangle and the creation, drawing and freeing of images. ClearScreen has to come before
// the drawing, because the expected picture starts as plain background. DacAllZero then catches
// writes past the last screen byte, which works only while no test here loads a palette.
constexpr uint8_t kBackground = 7;
constexpr uint8_t kInk = 42;

// The name becomes part of the generated test's name, so it must be unique in its table and hold
// only letters, digits and underscores.
struct FrameCase {
  const char* name;
  int16_t x, y, width, height;
};

// Each loop plots two opposite edges, so a zero size removes only one pair. With x 50 and width 0
// the first loop does nothing, but the second still plots columns 50 and 49. Negative sizes run
// neither loop.
void PlotFrame(ExpectedScreen& expected, const FrameCase& c) {
  // The sums need more than 16 bits: 32767 + 32767 - 1 is 65533, which must stay off the screen
  // and not wrap back onto it.
  const long x = c.x, y = c.y;
  for (long i = 0; i < c.width; ++i) {
    expected.Plot(x + i, y, kInk);
    expected.Plot(x + i, y + c.height - 1, kInk);
  }
  for (long j = 0; j < c.height; ++j) {
    expected.Plot(x, y + j, kInk);
    expected.Plot(x + c.width - 1, y + j, kInk);
  }
}

class FrameClipTest : public GfxTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameClipTest, WritesExactlyTheOutlinePixelsOnScreen) {
  const FrameCase& c = GetParam();
  ClearScreen(kBackground);
  DrawFrame(c.x, c.y, c.width, c.height, kInk);
  ExpectedScreen expected(kBackground);
  PlotFrame(expected, c);
  EXPECT_EQ(ScreenBytes(), expected.Pixels());
  EXPECT_TRUE(DacAllZero());
}

// The huge cases still have exact edges: from x -32000 a width of 32200 puts the right edge at
// column 199, in view, while -32768 with size 32767 ends at -2, out of view.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameClipTest,
    ::testing::Values(FrameCase{"inside", 10, 20, 30, 15},
                      FrameCase{"whole_screen", 0, 0, 320, 200},
                      FrameCase{"one_by_one", 5, 5, 1, 1}, FrameCase{"height_one", 3, 9, 12, 1},
                      FrameCase{"width_one", 3, 9, 1, 12},
                      FrameCase{"zero_width_keeps_side_edges", 50, 60, 0, 10},
                      FrameCase{"zero_height_keeps_top_and_bottom", 50, 60, 10, 0},
                      FrameCase{"negative_sizes", 50, 60, -5, -5},
                      FrameCase{"across_left_and_top", -5, -3, 20, 10},
                      FrameCase{"across_right_and_bottom", 310, 195, 20, 10},
                      FrameCase{"last_column_and_row", 319, 199, 1, 1},
                      FrameCase{"at_x_320", 320, 10, 5, 5}, FrameCase{"at_y_200", 10, 200, 5, 5},
                      FrameCase{"wholly_left", -30, 10, 30, 5},
                      FrameCase{"larger_than_screen", -1, -1, 322, 202},
                      FrameCase{"most_negative_huge", INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX},
                      FrameCase{"huge_from_left", -32000, 50, 32200, 40},
                      FrameCase{"end_past_16_bits", 32767, 32767, 32767, 32767},
                      FrameCase{"huge_from_origin", 0, 0, INT16_MAX, INT16_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GfxTest, DrawingHonoursTheClipRectButClearScreenIgnoresIt) {
  gGraphics.clip = ClipRect{10, 20, 30, 40};
  ClearScreen(kBackground);
  EXPECT_EQ(ScreenBytes(), std::vector<uint8_t>(platform::kScreenBytes, kBackground));

  DrawFrame(0, 0, 320, 200, kInk); // wholly outside the clip
  DrawFrame(5, 25, 100, 10, kInk); // crosses it
  ExpectedScreen expected(kBackground);
  // The clip covers columns 10 to 39 and rows 20 to 59. The second frame's sides, at columns 5 and
  // 104, fall outside it, so only its top row 25 and bottom row 34 show.
  for (int x = 10; x < 40; ++x) {
    expected.Plot(x, 25, kInk);
    expected.Plot(x, 34, kInk);
  }
  EXPECT_EQ(ScreenBytes(), expected.Pixels());

  // A clip larger than the screen still never lets a pixel off the screen.
  gGraphics.clip = ClipRect{-100, -100, 1000, 1000};
  ClearScreen(kBackground);
  // The outline lies on rows -50 and 349 and columns -50 and 449, so the screen must stay all
  // background.
  DrawFrame(-50, -50, 500, 400, kInk);
  ExpectedScreen whole(kBackground);
  PlotFrame(whole, FrameCase{"", -50, -50, 500, 400});
  EXPECT_EQ(ScreenBytes(), whole.Pixels());
  EXPECT_TRUE(DacAllZero());
}

// A 19 x 3 image, wide enough to be copied several pixels at a time, with
// transparent pixels scattered among values that differ from 255 in one bit
// (254, 127) or lie next to it in other ways (128, 0).
constexpr int kImageWidth = 19;
constexpr int kImageHeight = 3;

std::unique_ptr<Image> PatternImage() {
  auto image = NewImage(kImageWidth, kImageHeight);
  // The remainder by 255 is at most 254, so a pixel meant to be opaque never becomes 255 by
  // accident.
  for (int j = 0; j < kImageHeight; ++j)
    for (int i = 0; i < kImageWidth; ++i)
      image->pixels[j * kImageWidth + i] =
          (i + j) % 3 == 0 ? 255 : static_cast<uint8_t>((i * 37 + j * 101) % 255);
  const uint8_t nearValues[] = {254, 127, 128, 0};
  // Indexes 1, 4, 7 and 10 of the top row are not multiples of 3, so these values replace opaque
  // pixels and leave the transparent ones in place.
  for (int k = 0; k < 4; ++k) image->pixels[1 + 3 * k] = nearValues[k];
  return image;
}

struct ImageCase {
  const char* name;
  int16_t x, y;
};

class ImageClipTest : public GfxTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ImageClipTest, WritesTheOpaquePixelsThatFallOnScreen) {
  const ImageCase& c = GetParam();
  const auto image = PatternImage();
  ClearScreen(kBackground);
  DrawImage(c.x, c.y, image.get());
  ExpectedScreen expected(kBackground);
  for (int j = 0; j < kImageHeight; ++j)
    for (int i = 0; i < kImageWidth; ++i) {
      const uint8_t value = image->pixels[j * kImageWidth + i];
      if (value != 255) expected.Plot(long{c.x} + i, long{c.y} + j, value);
    }
  EXPECT_EQ(ScreenBytes(), expected.Pixels());
  EXPECT_TRUE(DacAllZero());
}

// The image is 19 wide: at x 307 its first 13 columns show, at 318 only two, and at -19 its last
// column lands on -1, just out of view.
INSTANTIATE_TEST_SUITE_P(
    Images, ImageClipTest,
    ::testing::Values(ImageCase{"inside", 100, 50}, ImageCase{"origin", 0, 0},
                      ImageCase{"across_left", -2, 10}, ImageCase{"across_left_unaligned", -5, 10},
                      ImageCase{"across_top", 10, -1}, ImageCase{"across_right", 318, 10},
                      ImageCase{"across_right_unaligned", 307, 10},
                      ImageCase{"across_bottom", 10, 199},
                      ImageCase{"bottom_right_corner", 310, 198}, ImageCase{"at_x_320", 320, 10},
                      ImageCase{"at_y_200", 10, 200}, ImageCase{"wholly_left", -19, 10},
                      ImageCase{"far_negative", INT16_MIN, INT16_MIN},
                      ImageCase{"far_positive", INT16_MAX, INT16_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GfxTest, ImagesStartTransparentAndDrawNothingUntilFilled) {
  ClearScreen(kBackground);
  auto image = NewImage(320, 200);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 320);
  EXPECT_EQ(image->height, 200);
  EXPECT_EQ(image->pixels, std::vector<uint8_t>(64000, 255));
  DrawImage(0, 0, image.get());
  // A null image must be accepted and draw nothing.
  DrawImage(0, 0, nullptr);
  EXPECT_EQ(ScreenBytes(), std::vector<uint8_t>(platform::kScreenBytes, kBackground));

  // Sizes past 16 bits keep every pixel; a wide image clips on the right.
  auto wide = NewImage(1000, 100);
  EXPECT_EQ(wide->pixels.size(), 100000u);
  std::fill(wide->pixels.begin(), wide->pixels.end(), kInk);
  DrawImage(-300, 150, wide.get());
  ExpectedScreen expected(kBackground);
  // Image columns 300 to 619 land on screen columns 0 to 319, and the 50 image rows below row 199
  // are cut off, which leaves a full-width band.
  for (int y = 150; y < 200; ++y)
    for (int x = 0; x < 320; ++x) expected.Plot(x, y, kInk);
  EXPECT_EQ(ScreenBytes(), expected.Pixels());
  EXPECT_TRUE(DacAllZero());

  // FreeImage must reset the caller's pointer, and must also accept one that is already empty.
  FreeImage(wide);
  EXPECT_EQ(wide, nullptr);
  std::unique_ptr<Image> none;
  FreeImage(none);
}

} // namespace
