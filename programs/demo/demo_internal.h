// Pieces of the demo data maker shared by its source files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// Palette ramps, 16 shades each (8 for kFire), dark to light. A ramp names a
// run of colours, not of palette entries: Shade() finds where each shade
// lives in the palette (see demo_palette.cpp).
enum Ramp : uint8_t {
  kGrey,   // black .. white
  kStone,  // warm greys
  kBrick,  // dark maroon .. light brick red
  kWood,   // browns
  kSand,   // tans and oranges
  kGold,   // yellows for lamps and metal trim
  kLeaf,   // greens
  kBlue,   // deep to light blue
  kSky,    // sky blue to cloud white
  kSkin,   // skin tones
  kPurple, // violets
  kSteel,  // blue-grey metal
  kRed,    // bright reds
  kMoss,   // olive greens
  kWater,  // teals
  kFire,   // eight shades of flame
};
constexpr int kRampCount = kFire + 1;

constexpr uint8_t kTransparent = 255;

// Position of (x, y) in a row-after-row array `width` wide.
inline size_t At(int x, int y, int width) {
  return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
}
// Masked walls draw their fill runs in this entry, a deep blue.
constexpr uint8_t kFillColour = 32;

// The palette entry of a ramp's shade, the shade clamped to 0..15 (0..7 for
// kFire). Never 254 or 255.
uint8_t Shade(Ramp ramp, int shade);

std::vector<uint8_t> MakePalette(); // 768 bytes of 8-bit r, g, b

// A picture being drawn: pixel (x, y), every pixel starts as `fill`.
struct Canvas {
  int width;
  int height;
  std::vector<uint8_t> pixels; // row after row

  Canvas(int w, int h, uint8_t fill);
  uint8_t At(int x, int y) const { return pixels[demo::At(x, y, width)]; }
  void Set(int x, int y, uint8_t colour); // ignores pixels outside
  void FillRect(int x, int y, int w, int h, uint8_t colour);
  void FillCircle(int cx, int cy, int radius, uint8_t colour);
  void Line(int x0, int y0, int x1, int y1, uint8_t colour);
};

// Lump encoders of the five picture formats.
std::vector<uint8_t> EncodeWall(const Canvas& picture);  // 64x64
std::vector<uint8_t> EncodeFloor(const Canvas& picture); // 128x128
std::vector<uint8_t> EncodeSky(const Canvas& picture);   // 256x200
std::vector<uint8_t> EncodeShape(const Canvas& picture);
std::vector<uint8_t> EncodeMaskedWall(const Canvas& picture);

// The composed info values that the info catalogue lists with an icon. The
// arrows, clockwise from north an eighth of a turn apart, stand for cells
// just inside the outer wall in the direction (dx, dy) from the middle of the
// level.
struct CompassPoint {
  const char* name;
  const char* word;
  int dx, dy;
};
inline constexpr std::array<CompassPoint, 8> kCompass = {{
    {"N", "north", 0, -1},
    {"NE", "north-east", 1, -1},
    {"E", "east", 1, 0},
    {"SE", "south-east", 1, 1},
    {"S", "south", 0, 1},
    {"SW", "south-west", -1, 1},
    {"W", "west", -1, 0},
    {"NW", "north-west", -1, -1},
}};
inline constexpr int kLastHeightMarker = 9;                       // heights 0..9
inline constexpr std::array<int, 4> kNextLevels = {1, 2, 3, 255}; // 255 ends the game

// The lumps of their icons, named in the WAD and in info.def alike.
inline std::string ArrowLump(const CompassPoint& point) {
  return std::string("ARROW") + point.name;
}
inline std::string HeightLump(int height) { return "HEIGHT" + std::to_string(height); }
inline std::string NextLevelLump(int level) { return "LEVEL" + std::to_string(level); }

// One lump of the WAD: a marker when `bytes` is empty.
struct Lump {
  std::string name;
  std::vector<uint8_t> bytes;
};

// Every lump of the demo WAD, markers included, in directory order.
std::vector<Lump> MakeWadLumps();
std::vector<uint8_t> EncodeWad(const std::vector<Lump>& lumps);

// The font file: W = 4, H = kGlyphHeight, one light colour.
constexpr int kGlyphWidth = 4;
constexpr int kGlyphHeight = 6;
std::vector<uint8_t> MakeFont();
// True when glyph `code` has a pixel set at column x (0..2), row y.
bool GlyphPixel(int code, int x, int y);

} // namespace demo
