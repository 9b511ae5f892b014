// The sources of cell pictures and their composition.
#include "render/cell_picture.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr int kIconBytes = kCellSide * kCellSide;
using cell_picture::kSquareFirst;
using cell_picture::kSquareLast;
using cell_picture::kTransparent;

// The squares and the empty source that the icon tables point to, made once.
struct FixedBlocks {
  // A wall square fills the whole cell, while a sprite square leaves a transparent border. Row j
  // of the sprite square starts at j * 16 + 4 and is 9 bytes long, so row 4 covers bytes 68 to 76.
  FixedBlocks() {
    for (int colour = 0; colour < 256; ++colour) {
      std::memset(wallSquares[colour], colour, kIconBytes);
      uint8_t* square = spriteSquares[colour];
      std::memset(square, kTransparent, kIconBytes);
      for (int j = kSquareFirst; j <= kSquareLast; ++j) {
        std::memset(square + j * kCellSide + kSquareFirst, colour, kSquareLast - kSquareFirst + 1);
      }
    }
    std::memset(nothing, kTransparent, kIconBytes);
  }
  // Indexed by colour. Each square is 256 bytes, a multiple of 64, so aligning the array aligns
  // every square in it.
  alignas(64) uint8_t wallSquares[256][kIconBytes];
  alignas(64) uint8_t spriteSquares[256][kIconBytes];
  alignas(64) uint8_t nothing[kIconBytes];
};

// Built on the first call and kept until the program ends, so icon tables and cell sources may
// hold pointers into it.
const FixedBlocks& Fixed() {
  static const FixedBlocks blocks;
  return blocks;
}

// The 256 pixels of an object's icon, or none when the object has no icon.
const uint8_t* IconPixels(const ObjectDef* object) {
  const std::optional<IconView> icon = object != nullptr ? ObjectIcon(*object) : std::nullopt;
  // An icon with fewer than 256 pixels counts as none, because the drawing code reads full rows
  // without knowing the icon's length.
  if (!icon || icon->pixels.size() < static_cast<size_t>(kIconBytes)) return nullptr;
  return icon->pixels.data();
}

// Sets the entries of the catalogue's objects that have icons; the first
// object of an id decides, with or without icon.
void EnterIcons(std::vector<const uint8_t*>& layer, const ObjectCatalogue* catalogue) {
  // Without a catalogue the layer keeps the entries it already has.
  if (catalogue == nullptr) return;
  std::vector<bool> seen(65536);
  for (const ObjectDef* object = FirstObject(catalogue); object != nullptr;
       object = NextObject(catalogue, object)) {
    if (seen[object->id]) continue;
    // Marked before the icon is looked up: if the first object of an id has no icon, a later one
    // with the same id cannot supply it, and the value keeps its default.
    seen[object->id] = true;
    const uint8_t* icon = IconPixels(object);
    if (icon != nullptr) layer[object->id] = icon;
  }
}

} // namespace

// The order matters: every value first gets a default, icons then replace defaults, and value 0 is
// cleared last so that no icon can bring it back.
IconTables BuildIconTables(const Catalogues& catalogues) {
  const FixedBlocks& fixed = Fixed();
  IconTables tables;
  auto& walls = tables.layers[PlaneId::Walls];
  auto& sprites = tables.layers[PlaneId::Sprites];
  auto& info = tables.layers[PlaneId::Info];
  walls.resize(65536);
  sprites.resize(65536);
  // Info values have no coloured squares, so one without an icon draws nothing.
  info.assign(65536, fixed.nothing);
  for (size_t value = 0; value < 65536; ++value) {
    // The low byte alone picks the colour: value 0x0103 gets the square of colour 3.
    const size_t colour = value & 0xFF;
    walls[value] = fixed.wallSquares[colour];
    // Every value whose low byte is 255 gets null here, 511 as well as 255, unless EnterIcons
    // later puts an icon in its place.
    sprites[value] = colour == kTransparent ? nullptr : fixed.spriteSquares[colour];
  }
  for (size_t plane = 0; plane < kPlaneCount; ++plane)
    EnterIcons(tables.layers[plane], catalogues[plane]);
  // Value 0 draws nothing in the sprites and info layers, whatever object
  // has id 0.
  sprites[0] = fixed.nothing;
  // The walls entry for 0 is left alone: it shows the icon of a wall object with id 0, or else the
  // square of colour 0.
  info[0] = fixed.nothing;
  return tables;
}

CellSources CellSourcesAt(const CellLayers& layers, CellPosition cell) {
  const FixedBlocks& fixed = Fixed();
  // All three planes must be there, even those whose layer is hidden.
  const bool present =
      layers.icons != nullptr &&
      std::ranges::none_of(layers.planes, [](const Plane* plane) { return plane == nullptr; });
  if (!present || !InsideLevel(cell)) {
    return {fixed.wallSquares[0], fixed.nothing, fixed.nothing, false};
  }
  // The same as CellSourcesOf, written out: this runs for every cell of
  // every map drawn.
  const auto& tables = layers.icons->layers;
  // Dereferences the plane without a test, which is allowed only after the return above.
  const auto value = [&](PlaneId plane) { return CellValue(*layers.planes[plane], cell); };
  CellSources sources;
  sources.wall =
      layers.showWalls ? tables[PlaneId::Walls][value(PlaneId::Walls)] : fixed.wallSquares[0];
  sources.info = layers.showInfo ? tables[PlaneId::Info][value(PlaneId::Info)] : fixed.nothing;
  const uint8_t* sprite =
      layers.showSprites ? tables[PlaneId::Sprites][value(PlaneId::Sprites)] : fixed.nothing;
  // Null marks a sprite square of colour 255. The flag carries that on, and the pointer is
  // replaced by the empty source because CellPictureRow reads it regardless. A hidden sprite layer
  // is not null, so it sets no flag.
  sources.whiteSquare = sprite == nullptr;
  sources.sprite = sprite != nullptr ? sprite : fixed.nothing;
  return sources;
}

// Must stay in step with CellSourcesAt, or a value drawn alone would differ from the same value on
// the map. Any 16-bit value is a valid index into the 65536 entries.
CellSources CellSourcesOf(const CellLayers& layers, uint16_t wall, uint16_t sprite, uint16_t info) {
  const FixedBlocks& fixed = Fixed();
  if (layers.icons == nullptr) return {fixed.wallSquares[0], fixed.nothing, fixed.nothing, false};
  const auto& tables = layers.icons->layers;
  CellSources sources;
  sources.wall = layers.showWalls ? tables[PlaneId::Walls][wall] : fixed.wallSquares[0];
  sources.info = layers.showInfo ? tables[PlaneId::Info][info] : fixed.nothing;
  const uint8_t* spritePixels =
      layers.showSprites ? tables[PlaneId::Sprites][sprite] : fixed.nothing;
  sources.whiteSquare = spritePixels == nullptr;
  sources.sprite = spritePixels != nullptr ? spritePixels : fixed.nothing;
  return sources;
}

// With a stride above 16 the bytes between rows are left untouched, so a cell can be drawn into a
// wider picture; below 16 the rows would overwrite each other.
void DrawCellPicture(const CellSources& sources, std::span<uint8_t> target, size_t stride) {
  for (int j = 0; j < kCellSide; ++j) {
    const PixelRow row = CellPictureRow(sources, j);
    std::memcpy(target.subspan(static_cast<size_t>(j) * stride, kCellSide).data(), row.data(),
                kCellSide);
  }
}
