// The demo palette, the drawing canvas and the encoders of the five lump
// picture formats.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/little_endian.h"
#include "tools/demo_internal.h"

namespace demo {
namespace {

// Builds a 256-entry RGB palette from colour ramps, and turns drawings made on a canvas of palette
// indexes into lump bytes. Shade picks an index inside a ramp, the drawing methods place it
// through Canvas::Set, and an encoder then reads the finished canvas column by column. Walls,
// floors and skies become raw columns, while shapes and masked walls become posts that leave out
// transparent pixels.
struct Rgb {
  int r, g, b;
};

// Sixteen shades (or `count`) running dark -> mid -> light.
void PutRamp(std::vector<uint8_t>& palette, int first, int count, Rgb dark, Rgb mid, Rgb light) {
  for (int i = 0; i < count; ++i) {
    // The ramp bends at entry `half`, which holds exactly `mid`. With 16 entries half is 7, so 0
    // to 7 run dark to mid in 7 steps and 8 to 15 run on to light in 8. Grey entry 8 is 124 + 131
    // * 1 / 8 = 140. A count below 3 would make a span 0 and divide by it.
    const int half = (count - 1) / 2;
    const Rgb& from = i <= half ? dark : mid;
    const Rgb& to = i <= half ? mid : light;
    const int span = i <= half ? half : count - 1 - half;
    const int step = i <= half ? i : i - half;
    const size_t at = static_cast<size_t>(first + i) * 3;
    palette[at] = static_cast<uint8_t>(from.r + (to.r - from.r) * step / span);
    palette[at + 1] = static_cast<uint8_t>(from.g + (to.g - from.g) * step / span);
    palette[at + 2] = static_cast<uint8_t>(from.b + (to.b - from.b) * step / span);
  }
}

void PutU16(std::vector<uint8_t>& out, uint16_t value) { little_endian::AppendU16(out, value); }

void SetU16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
  little_endian::PutU16(out, at, value);
}

// Shapes and masked walls: header, column offset table from `tableStart`,
// then each column's posts and its 255 end byte. A masked wall writes every
// run of the fill colour as a fill post (top, length, 254).
std::vector<uint8_t> EncodePosts(const Canvas& picture, size_t tableStart, bool masked) {
  std::vector<uint8_t> out;
  PutU16(out, 0);
  PutU16(out, static_cast<uint16_t>(picture.width));
  PutU16(out, static_cast<uint16_t>(picture.height));
  // Reserves the offset table before any post is written, since the offsets are known only as the
  // columns are appended. Header bytes between the height and the table stay 0.
  out.resize(tableStart + 2 * static_cast<size_t>(picture.width), 0);
  for (int x = 0; x < picture.width; ++x) {
    // Offsets count from the start of the lump and are stored in 16 bits, so every column must
    // start below byte 65536.
    SetU16(out, tableStart + 2 * static_cast<size_t>(x), static_cast<uint16_t>(out.size()));
    int y = 0;
    while (y < picture.height) {
      if (picture.At(x, y) == kTransparent) {
        ++y;
        continue;
      }
      const bool fill = masked && picture.At(x, y) == kFillColour;
      int end = y;
      // A run ends at a transparent pixel, at 254 pixels, or, when masked, where fill and other
      // colours meet. A masked column of transparent, fill, fill, 7 becomes 1 2 254, then 3 1 7,
      // then 255.
      while (end < picture.height && end - y < 254 && picture.At(x, end) != kTransparent &&
             (!masked || (picture.At(x, end) == kFillColour) == fill)) {
        ++end;
      }
      // The top row takes one byte and 255 there ends the column, so opaque pixels must lie above
      // row 255.
      out.push_back(static_cast<uint8_t>(y));
      out.push_back(static_cast<uint8_t>(end - y));
      if (fill) {
        out.push_back(254);
      } else {
        for (int row = y; row < end; ++row) out.push_back(picture.At(x, row));
      }
      y = end;
    }
    out.push_back(255);
  }
  return out;
}

// Pixel (x, y) lands at headerBytes + x * height + y; in a floor 128 high, (2, 3) is byte 8 + 256
// + 3 = 267.
std::vector<uint8_t> ColumnMajor(const Canvas& picture, size_t headerBytes) {
  std::vector<uint8_t> out(headerBytes, 0);
  out.reserve(headerBytes + picture.pixels.size());
  for (int x = 0; x < picture.width; ++x) {
    for (int y = 0; y < picture.height; ++y) out.push_back(picture.At(x, y));
  }
  return out;
}

} // namespace

// Clamping keeps a shade from spilling into a neighbouring ramp: kFire has 8 entries, so shade 12
// gives kFire + 7.
uint8_t Shade(Ramp ramp, int shade) {
  const int top = ramp == kFire ? 7 : 15;
  return static_cast<uint8_t>(ramp + std::clamp(shade, 0, top));
}

std::vector<uint8_t> MakePalette() {
  std::vector<uint8_t> palette(768, 0);
  PutRamp(palette, kGrey, 16, {0, 0, 0}, {124, 124, 124}, {255, 255, 255});
  PutRamp(palette, kStone, 16, {24, 22, 20}, {122, 116, 106}, {222, 216, 202});
  PutRamp(palette, kBrick, 16, {44, 10, 8}, {152, 52, 36}, {242, 156, 124});
  PutRamp(palette, kWood, 16, {30, 16, 6}, {124, 74, 32}, {224, 174, 112});
  PutRamp(palette, kSand, 16, {60, 36, 10}, {192, 122, 52}, {252, 224, 164});
  PutRamp(palette, kGold, 16, {70, 50, 0}, {222, 182, 22}, {255, 255, 204});
  PutRamp(palette, kLeaf, 16, {6, 30, 6}, {52, 142, 40}, {192, 250, 152});
  PutRamp(palette, kBlue, 16, {4, 8, 52}, {40, 90, 192}, {172, 212, 255});
  PutRamp(palette, kSky, 16, {72, 122, 202}, {152, 192, 242}, {255, 255, 255});
  PutRamp(palette, kSkin, 16, {82, 40, 24}, {202, 132, 96}, {255, 222, 192});
  PutRamp(palette, kPurple, 16, {30, 6, 42}, {132, 60, 172}, {232, 192, 255});
  PutRamp(palette, kSteel, 16, {16, 20, 28}, {92, 106, 126}, {212, 224, 238});
  PutRamp(palette, kRed, 16, {62, 0, 0}, {212, 22, 22}, {255, 172, 152});
  PutRamp(palette, kMoss, 16, {24, 28, 6}, {102, 112, 30}, {212, 222, 122});
  PutRamp(palette, kWater, 16, {0, 30, 36}, {22, 122, 132}, {162, 242, 242});
  PutRamp(palette, kFire, 8, {122, 12, 0}, {232, 122, 0}, {255, 250, 162});
  // Fills 248 to 253, stopping just short of the two reserved entries.
  PutRamp(palette, 248, 6, {40, 40, 60}, {160, 160, 200}, {240, 240, 255});
  // 254 and 255 are never drawn as colours: 255 is transparent, and 254
  // would read as a fill marker at the start of a masked-wall post.
  const std::array<uint8_t, 6> unused = {255, 0, 128, 255, 0, 255};
  std::copy(unused.begin(), unused.end(), palette.begin() + 254 * 3);
  return palette;
}

Canvas::Canvas(int w, int h, uint8_t fill)
    : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}

// Pixels off the canvas are dropped, so the shapes below may overlap its edges.
void Canvas::Set(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  // The qualification is needed because a plain At would find the member of Canvas.
  pixels[demo::At(x, y, width)] = colour;
}

void Canvas::FillRect(int x, int y, int w, int h, uint8_t colour) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) Set(i, j, colour);
  }
}

void Canvas::FillCircle(int cx, int cy, int radius, uint8_t colour) {
  for (int j = -radius; j <= radius; ++j) {
    for (int i = -radius; i <= radius; ++i) {
      // The extra radius / 2 widens the tips: for radius 3 the limit is 10, so (3, 1) is drawn
      // too.
      if (i * i + j * j <= radius * radius + radius / 2) Set(cx + i, cy + j, colour);
    }
  }
}

// Bresenham's algorithm with both ends included. Both tests use the error saved in `twice`, so one
// pass can step diagonally. From (0, 0) to (3, 1) it draws (0, 0), (1, 0), (2, 1), (3, 1).
void Canvas::Line(int x0, int y0, int x1, int y1, uint8_t colour) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

// No size is stored, so the canvas must have the 64x64 pixels that the decoder assumes.
std::vector<uint8_t> EncodeWall(const Canvas& picture) { return ColumnMajor(picture, 0); }

std::vector<uint8_t> EncodeFloor(const Canvas& picture) {
  std::vector<uint8_t> out = ColumnMajor(picture, 8);
  SetU16(out, 0, static_cast<uint16_t>(picture.width)); // the header is not read; a size note
  SetU16(out, 2, static_cast<uint16_t>(picture.height));
  return out;
}

// As for walls, the size is implied: the decoder expects 256x200.
std::vector<uint8_t> EncodeSky(const Canvas& picture) { return ColumnMajor(picture, 0); }

std::vector<uint8_t> EncodeShape(const Canvas& picture) { return EncodePosts(picture, 10, false); }

std::vector<uint8_t> EncodeMaskedWall(const Canvas& picture) {
  return EncodePosts(picture, 12, true);
}

} // namespace demo
