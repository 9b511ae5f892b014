// vexlan-icon DIR: writes the program's icon into the icon theme folders
// below DIR (DIR/hicolor/NxN/apps/org.example.vexlan.png) at the sizes a
// desktop asks for.
//
// Design notes:
// - The icon is a small top-down map as the editor's overview shows one, a
//   pixel per cell: a stone outer wall, brick rooms, a door, water and the
//   player in gold, in the shades of the demo's palette. It is drawn once
//   at 16 x 16 and every larger size is that picture with each pixel
//   repeated, so the sizes look alike and stay sharp.
// - The PNGs are the render layer's indexed ones, through the palette as
//   the editor loads it from vexlan.pal.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "gfx/gfx.h"
#include "platform/replacement_file.h"
#include "programs/demo/demo_internal.h"
#include "render/png_file.h"

namespace {

// One row a line, one cell a character: S stone, B brick, D door, W water,
// G the player, . floor.
constexpr const char* kMap[] = {
    "SSSSSSSSSSSSSSSS", //
    "S..............S", //
    "S.BBBB....WWWW.S", //
    "S.B..B....WWWW.S", //
    "S.B..D....WWWW.S", //
    "S.BBBB.........S", //
    "S..............S", //
    "S....BBBDBBB...S", //
    "S....B.....B...S", //
    "S....B..G..B...S", //
    "S....B.GGG.B...S", //
    "S....B.....B...S", //
    "S....BBBBBBB...S", //
    "S.WW...........S", //
    "S.WW...........S", //
    "SSSSSSSSSSSSSSSS", //
};
constexpr int kSide = 16;

uint8_t CellColour(char cell) {
  switch (cell) {
    case 'S':
      return demo::Shade(demo::kStone, 10);
    case 'B':
      return demo::Shade(demo::kBrick, 8);
    case 'D':
      return demo::Shade(demo::kWood, 9);
    case 'W':
      return demo::Shade(demo::kWater, 9);
    case 'G':
      return demo::Shade(demo::kGold, 11);
    default:
      return demo::Shade(demo::kGrey, 3);
  }
}

Image IconAt(int size) {
  const int scale = size / kSide;
  Image image;
  image.width = static_cast<uint16_t>(size);
  image.height = static_cast<uint16_t>(size);
  image.pixels.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      image.pixels[demo::At(x, y, size)] = CellColour(kMap[y / scale][x / scale]);
    }
  }
  return image;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vexlan-icon DIR\n";
    return 2;
  }
  Palette palette;
  const std::vector<uint8_t> colours = demo::MakePalette();
  for (size_t i = 0; i < palette.rgb.size(); ++i) {
    palette.rgb[i] = static_cast<uint8_t>(colours[i] / 4); // as vexlan.pal is loaded
  }
  for (const int size : {16, 32, 48, 256}) {
    char theme[16];
    std::snprintf(theme, sizeof theme, "%dx%d", size, size);
    const std::filesystem::path folder =
        std::filesystem::path(argv[1]) / "hicolor" / theme / "apps";
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    const std::string file = (folder / "org.example.vexlan.png").string();
    const std::optional<std::string> png =
        EncodeIndexedPng(IconAt(size), palette, Colour255::Opaque);
    ReplacementFile out;
    if (failed || !png || !out.Create(file, Backups::kNone) ||
        !out.WriteAt(0, std::span(reinterpret_cast<const uint8_t*>(png->data()), png->size())) ||
        !out.Commit()) {
      std::cerr << "vexlan-icon: " << file << ": cannot be written\n";
      return 1;
    }
  }
  return 0;
}
