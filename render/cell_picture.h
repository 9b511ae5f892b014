// The picture of one level cell: 16 x 16 pixels composed from the three
// planes by the rules of the map display, written into any buffer.
//
// Design notes:
// - A picture is laid from three 16 x 16 sources, bottom to top: the wall
//   layer (opaque), then info, then sprites (colour 255 transparent in
//   both). The icon tables give the source of every value of every plane,
//   so that composing is one branch-free loop for every cell: a layer that
//   draws nothing is a source of 255 only, a hidden wall layer the square
//   of colour 0. The loop is plain C++ over 16 bytes, which the compiler
//   turns into vector instructions.
// - Pictures are handed out a row at a time (CellPictureRow). A caller that
//   draws many cells writes its buffer row by row in address order (the map
//   area, a whole level row of a PNG), and a caller that scales picks the
//   rows and columns it shows: a magnified picture repeats each pixel, a
//   reduced one at zoom z shows pixel (a * 16 / z, b * 16 / z) at (a, b).
// - The sources of a cell are chosen apart from the planes (CellSources),
//   so that one plane's value alone can be drawn as a tile: its layer's
//   source over the source of nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "core/planes.h"
#include "level/level.h"
#include "level/plane_cells.h"
#include "objects/objects.h"

constexpr int kCellSide = 16;
using PixelRow = std::array<uint8_t, kCellSide>;

namespace cell_picture {
constexpr uint8_t kTransparent = 255; // in the info and sprite layers
constexpr int kSquareFirst = 4;       // the sprite square: pixels 4 to 12 both ways
constexpr int kSquareLast = 12;
} // namespace cell_picture

// For every value of each plane, the 256 pixels that the value's layer
// draws in a cell: an icon of the catalogue, a square of the value's
// colour or nothing (all pixels 255); 255 is transparent in the sprites and
// info layers. None stands for a sprite square of colour 255, which could
// not be told from nothing. The pixels are the catalogues' icons and
// squares kept for the program's life; the catalogues must not change
// while the tables are used.
struct IconTables {
  PerPlane<std::vector<const uint8_t*>> layers; // by PlaneId, 65536 entries each
};
IconTables BuildIconTables(const Catalogues& catalogues);

// What the pictures of a level's cells are made from: the planes (none
// when absent), the icon tables and the layers shown.
struct CellLayers {
  PlaneViews planes{};
  const IconTables* icons = nullptr;
  bool showWalls = true;
  bool showSprites = true;
  bool showInfo = true;
};

// The three sources of one picture, each 256 pixels row after row.
struct CellSources {
  const uint8_t* wall;
  const uint8_t* info;
  const uint8_t* sprite;
  bool whiteSquare; // a sprite square of colour 255, laid over the rest
};

// The sources of a level cell. A cell beyond the level, or any cell while
// a plane is absent, shows colour 0 only.
CellSources CellSourcesAt(const CellLayers& layers, CellPosition cell);
// The sources of a cell that holds these values, the layers shown as
// `layers` says (its planes are not read).
CellSources CellSourcesOf(const CellLayers& layers, uint16_t wall, uint16_t sprite, uint16_t info);

// Row `row` (0 to 15) of the picture. Inline, so that a caller's loop over
// cells keeps it in registers. The rows are copied first, so that the loop
// works on values of its own and the compiler may compose them 16 bytes at
// once.
inline PixelRow CellPictureRow(const CellSources& sources, int row) {
  using cell_picture::kSquareFirst, cell_picture::kSquareLast, cell_picture::kTransparent;
  const size_t offset = static_cast<size_t>(row) * kCellSide;
  PixelRow composed;
  PixelRow infoRow;
  PixelRow spriteRow;
  std::memcpy(composed.data(), sources.wall + offset, kCellSide);
  std::memcpy(infoRow.data(), sources.info + offset, kCellSide);
  std::memcpy(spriteRow.data(), sources.sprite + offset, kCellSide);
  for (int i = 0; i < kCellSide; ++i) {
    composed[i] = infoRow[i] != kTransparent ? infoRow[i] : composed[i];
    composed[i] = spriteRow[i] != kTransparent ? spriteRow[i] : composed[i];
  }
  if (sources.whiteSquare && row >= kSquareFirst && row <= kSquareLast) {
    std::memset(composed.data() + kSquareFirst, kTransparent, kSquareLast - kSquareFirst + 1);
  }
  return composed;
}

// The whole picture, its row j at target[j * stride]; the target holds at
// least 15 * stride + 16 bytes.
void DrawCellPicture(const CellSources& sources, std::span<uint8_t> target, size_t stride);
