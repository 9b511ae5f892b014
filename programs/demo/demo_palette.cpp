// The demo palette, the drawing canvas and the encoders of the five lump
// picture formats.
//
// Palette layout. The map overview draws every walls cell as one pixel in
// the colour of its value, and the demo's wall ids all lie below 64, so
// entries 1..63 hold bright shades that stand apart, the most distinct of
// them at the wall ids. Every other shade of the ramps follows from entry 64
// on, so the pictures keep their colours wherever their shades live. Entry 0
// is black, 254 is never drawn (it would read as a fill marker at the start
// of a masked-wall post) and 255, transparent in every picture and glyph,
// shows only behind icons in the object list and for values whose low byte
// is 255: a neutral dark grey.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/little_endian.h"
#include "programs/demo/demo_internal.h"

namespace demo {
namespace {

struct Rgb {
  int r, g, b;
};

// Shades run dark -> mid -> light, evenly on each half.
struct RampColours {
  Rgb dark, mid, light;
  int count;
};

constexpr std::array<RampColours, kRampCount> kRamps = {{
    {{0, 0, 0}, {124, 124, 124}, {255, 255, 255}, 16},      // kGrey
    {{24, 22, 20}, {122, 116, 106}, {222, 216, 202}, 16},   // kStone
    {{44, 10, 8}, {152, 52, 36}, {242, 156, 124}, 16},      // kBrick
    {{30, 16, 6}, {124, 74, 32}, {224, 174, 112}, 16},      // kWood
    {{60, 36, 10}, {192, 122, 52}, {252, 224, 164}, 16},    // kSand
    {{70, 50, 0}, {222, 182, 22}, {255, 255, 204}, 16},     // kGold
    {{6, 30, 6}, {52, 142, 40}, {192, 250, 152}, 16},       // kLeaf
    {{4, 8, 52}, {40, 90, 192}, {172, 212, 255}, 16},       // kBlue
    {{72, 122, 202}, {152, 192, 242}, {255, 255, 255}, 16}, // kSky
    {{82, 40, 24}, {202, 132, 96}, {255, 222, 192}, 16},    // kSkin
    {{30, 6, 42}, {132, 60, 172}, {232, 192, 255}, 16},     // kPurple
    {{16, 20, 28}, {92, 106, 126}, {212, 224, 238}, 16},    // kSteel
    {{62, 0, 0}, {212, 22, 22}, {255, 172, 152}, 16},       // kRed
    {{24, 28, 6}, {102, 112, 30}, {212, 222, 122}, 16},     // kMoss
    {{0, 30, 36}, {22, 122, 132}, {162, 242, 242}, 16},     // kWater
    {{122, 12, 0}, {232, 122, 0}, {255, 250, 162}, 8},      // kFire
}};

// Six unused blue-greys at 248..253.
constexpr RampColours kSpare = {{40, 40, 60}, {160, 160, 200}, {240, 240, 255}, 6};
constexpr int kSpareFirst = 248;

Rgb RampColour(const RampColours& ramp, int i) {
  const int half = (ramp.count - 1) / 2;
  const Rgb& from = i <= half ? ramp.dark : ramp.mid;
  const Rgb& to = i <= half ? ramp.mid : ramp.light;
  const int span = i <= half ? half : ramp.count - 1 - half;
  const int step = i <= half ? i : i - half;
  return {from.r + (to.r - from.r) * step / span, from.g + (to.g - from.g) * step / span,
          from.b + (to.b - from.b) * step / span};
}

struct ShadeOf {
  Ramp ramp;
  int shade;
};

// Entries 1..63 in order, each with the demo wall whose id it colours.
constexpr std::array<ShadeOf, 63> kLowEntries = {{
    {kRed, 7},     // 1 red brick
    {kStone, 10},  // 2 grey stone
    {kLeaf, 8},    // 3 mossy stone
    {kSkin, 4},    // 4 wooden planks
    {kBlue, 14},   // 5 steel panel
    {kFire, 3},    // 6 copper panel
    {kMoss, 11},   // 7
    {kPurple, 7},  // 8
    {kWater, 14},  // 9
    {kSky, 1},     // 10
    {kLeaf, 14},   // 11
    {kRed, 11},    // 12
    {kRed, 4},     // 13
    {kSand, 10},   // 14
    {kGold, 4},    // 15
    {kWater, 8},   // 16 water
    {kSkin, 15},   // 17
    {kSteel, 9},   // 18
    {kPurple, 10}, // 19
    {kSand, 6},    // 20
    {kSteel, 13},  // 21
    {kBrick, 9},   // 22
    {kFire, 5},    // 23
    {kGold, 15},   // 24
    {kSkin, 7},    // 25
    {kSand, 14},   // 26
    {kFire, 2},    // 27
    {kFire, 4},    // 28
    {kMoss, 14},   // 29
    {kGold, 10},   // 30
    {kWater, 11},  // 31
    {kBlue, 7},    // 32 wooden door; the fill colour of masked walls
    {kPurple, 14}, // 33 metal door
    {kGrey, 15},   // 34 door frame
    {kLeaf, 11},   // 35
    {kStone, 14},  // 36
    {kRed, 13},    // 37
    {kFire, 1},    // 38
    {kBlue, 12},   // 39
    {kSky, 12},    // 40
    {kRed, 9},     // 41
    {kBlue, 5},    // 42
    {kSkin, 11},   // 43
    {kPurple, 12}, // 44
    {kWood, 11},   // 45
    {kFire, 6},    // 46
    {kBrick, 12},  // 47
    {kGold, 7},    // 48 lift wall
    {kRed, 15},    // 49 archway
    {kFire, 7},    // 50 exit sign
    {kBlue, 8},    // 51
    {kRed, 5},     // 52
    {kSteel, 11},  // 53
    {kGrey, 10},   // 54
    {kGold, 5},    // 55
    {kGrey, 13},   // 56
    {kSky, 10},    // 57
    {kPurple, 15}, // 58
    {kSand, 12},   // 59
    {kBrick, 15},  // 60
    {kSand, 8},    // 61
    {kGold, 6},    // 62
    {kGold, 14},   // 63
}};

struct Layout {
  std::array<std::array<uint8_t, 16>, kRampCount> entry{}; // [ramp][shade]
  int end = 64; // the entry after the last one that the other shades took
};

constexpr Layout MakeLayout() {
  Layout layout;
  std::array<std::array<bool, 16>, kRampCount> placed{};
  placed[kGrey][0] = true; // black, entry 0
  for (size_t i = 0; i < kLowEntries.size(); ++i) {
    const ShadeOf& low = kLowEntries[i];
    if (placed[low.ramp][static_cast<size_t>(low.shade)]) throw "a shade listed twice";
    placed[low.ramp][static_cast<size_t>(low.shade)] = true;
    layout.entry[low.ramp][static_cast<size_t>(low.shade)] = static_cast<uint8_t>(i + 1);
  }
  for (size_t ramp = 0; ramp < kRamps.size(); ++ramp) {
    for (size_t shade = 0; shade < static_cast<size_t>(kRamps[ramp].count); ++shade) {
      if (placed[ramp][shade]) continue;
      layout.entry[ramp][shade] = static_cast<uint8_t>(layout.end++);
    }
  }
  return layout;
}

constexpr Layout kLayout = MakeLayout();
static_assert(kLayout.end <= kSpareFirst, "the ramps overrun the spare entries");
static_assert(kLayout.entry[kBlue][7] == kFillColour, "the fill colour moved");

void PutColour(std::vector<uint8_t>& palette, int entry, Rgb colour) {
  const size_t at = static_cast<size_t>(entry) * 3;
  palette[at] = static_cast<uint8_t>(colour.r);
  palette[at + 1] = static_cast<uint8_t>(colour.g);
  palette[at + 2] = static_cast<uint8_t>(colour.b);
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
  out.resize(tableStart + 2 * static_cast<size_t>(picture.width), 0);
  for (int x = 0; x < picture.width; ++x) {
    SetU16(out, tableStart + 2 * static_cast<size_t>(x), static_cast<uint16_t>(out.size()));
    int y = 0;
    while (y < picture.height) {
      if (picture.At(x, y) == kTransparent) {
        ++y;
        continue;
      }
      const bool fill = masked && picture.At(x, y) == kFillColour;
      int end = y;
      while (end < picture.height && end - y < 254 && picture.At(x, end) != kTransparent &&
             (!masked || (picture.At(x, end) == kFillColour) == fill)) {
        ++end;
      }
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

std::vector<uint8_t> ColumnMajor(const Canvas& picture, size_t headerBytes) {
  std::vector<uint8_t> out(headerBytes, 0);
  out.reserve(headerBytes + picture.pixels.size());
  for (int x = 0; x < picture.width; ++x) {
    for (int y = 0; y < picture.height; ++y) out.push_back(picture.At(x, y));
  }
  return out;
}

} // namespace

uint8_t Shade(Ramp ramp, int shade) {
  const int top = kRamps[ramp].count - 1;
  return kLayout.entry[ramp][static_cast<size_t>(std::clamp(shade, 0, top))];
}

std::vector<uint8_t> MakePalette() {
  std::vector<uint8_t> palette(768, 0);
  for (size_t ramp = 0; ramp < kRamps.size(); ++ramp) {
    for (int shade = 0; shade < kRamps[ramp].count; ++shade) {
      PutColour(palette, kLayout.entry[ramp][static_cast<size_t>(shade)],
                RampColour(kRamps[ramp], shade));
    }
  }
  for (int i = 0; i < kSpare.count; ++i) PutColour(palette, kSpareFirst + i, RampColour(kSpare, i));
  PutColour(palette, 254, {255, 0, 128});
  PutColour(palette, 255, {72, 72, 72});
  return palette;
}

Canvas::Canvas(int w, int h, uint8_t fill)
    : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}

void Canvas::Set(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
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
      if (i * i + j * j <= radius * radius + radius / 2) Set(cx + i, cy + j, colour);
    }
  }
}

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

std::vector<uint8_t> EncodeWall(const Canvas& picture) { return ColumnMajor(picture, 0); }

std::vector<uint8_t> EncodeFloor(const Canvas& picture) {
  std::vector<uint8_t> out = ColumnMajor(picture, 8);
  SetU16(out, 0, static_cast<uint16_t>(picture.width)); // the header is not read; a size note
  SetU16(out, 2, static_cast<uint16_t>(picture.height));
  return out;
}

std::vector<uint8_t> EncodeSky(const Canvas& picture) { return ColumnMajor(picture, 0); }

std::vector<uint8_t> EncodeShape(const Canvas& picture) { return EncodePosts(picture, 10, false); }

std::vector<uint8_t> EncodeMaskedWall(const Canvas& picture) {
  return EncodePosts(picture, 12, true);
}

} // namespace demo
