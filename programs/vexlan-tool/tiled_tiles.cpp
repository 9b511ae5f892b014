// The tiles of the exported tilesets: each value drawn from the map display's
// icon tables,
// and the tileset pictures as RGBA PNGs through libpng.
#include <png.h>

#include <cstring>

#include "gfx/gfx.h"
#include "programs/vexlan-tool/tiled.h"
#include "render/cell_picture.h"

namespace vexlan_tool {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

} // namespace

// The value's source in its layer's icon table: walls are opaque, sprites
// and info draw what is not colour 255, and a sprite square of colour 255
// (no source) draws its 9 x 9 square.
TilePicture TilePixels(size_t plane, uint16_t value, const IconTables& icons) {
  const uint8_t* source = icons.layers[plane][value];
  TilePicture tile;
  if (source == nullptr) {
    using cell_picture::kSquareFirst, cell_picture::kSquareLast;
    for (int j = kSquareFirst; j <= kSquareLast; ++j) {
      for (int i = kSquareFirst; i <= kSquareLast; ++i) {
        const size_t at = static_cast<size_t>(j) * kTilePixels + static_cast<size_t>(i);
        tile.pixels[at] = cell_picture::kTransparent;
        tile.drawn[at] = true;
      }
    }
    return tile;
  }
  std::memcpy(tile.pixels.data(), source, tile.pixels.size());
  for (size_t i = 0; i < tile.drawn.size(); ++i) {
    tile.drawn[i] =
        plane == static_cast<size_t>(PlaneId::Walls) || source[i] != cell_picture::kTransparent;
  }
  return tile;
}

std::optional<std::string> EncodeTilesetPng(const std::vector<TilePicture>& tiles, int columns,
                                            const Palette& palette) {
  if (tiles.empty() || columns < 1) return std::nullopt;
  const size_t across = static_cast<size_t>(columns);
  const size_t width = across * kTilePixels;
  const size_t height = (tiles.size() + across - 1) / across * kTilePixels;
  // Everything that the error jump could skip is made before setjmp.
  std::string bytes;
  std::vector<png_byte> rgba(width * height * 4, 0);
  for (size_t k = 0; k < tiles.size(); ++k) {
    const size_t left = k % across * kTilePixels;
    const size_t top = k / across * kTilePixels;
    for (size_t i = 0; i < tiles[k].pixels.size(); ++i) {
      if (!tiles[k].drawn[i]) continue;
      png_byte* pixel =
          rgba.data() + ((top + i / kTilePixels) * width + left + i % kTilePixels) * 4;
      for (size_t c = 0; c < 3; ++c) {
        const uint8_t six = palette.rgb[size_t{tiles[k].pixels[i]} * 3 + c];
        pixel[c] = static_cast<png_byte>((six << 2) | (six >> 4));
      }
      pixel[3] = 255;
    }
  }
  std::vector<png_bytep> rows(height);
  for (size_t y = 0; y < height; ++y) rows[y] = rgba.data() + y * width * 4;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return std::nullopt;
  }
  png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

} // namespace vexlan_tool
