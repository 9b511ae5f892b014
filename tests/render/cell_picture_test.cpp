// The picture of a level cell composed from catalogues and planes alone:
// the layer rules, cells that show nothing, and the writing into a buffer.
#include "render/cell_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 16;
constexpr uint8_t kSee = 255; // transparent in the info and sprite layers

using Icon = std::array<uint8_t, kSide * kSide>;
using PixelRule = std::function<uint8_t(int i, int j)>;

Icon IconOf(const PixelRule& rule) {
  Icon icon;
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) icon[static_cast<size_t>(j * kSide + i)] = rule(i, j);
  return icon;
}

// A wall icon with colour 255 in its corner, which the wall layer keeps.
uint8_t WallIcon(int i, int j) { return i == 0 && j == 0 ? kSee : static_cast<uint8_t>(100 + i); }
// An info icon drawn on its left half only.
uint8_t InfoIcon(int i, int /*j*/) { return i < 8 ? 40 : kSee; }
// A sprite icon drawn on its top half only.
uint8_t SpriteIcon(int /*i*/, int j) { return j < 8 ? 60 : kSee; }
bool InSquare(int i, int j) { return i >= 4 && i <= 12 && j >= 4 && j <= 12; }

struct Object {
  uint16_t id;
  PixelRule icon; // none: no icon
  int side = kSide;
};

std::unique_ptr<ObjectCatalogue> MakeCatalogue(const std::vector<Object>& objects) {
  auto catalogue = std::make_unique<ObjectCatalogue>();
  for (const Object& entry : objects) {
    ObjectDef& object = catalogue->objects.emplace_back();
    object.id = entry.id;
    if (!entry.icon) continue;
    std::vector<uint8_t> pixels(static_cast<size_t>(entry.side * entry.side));
    for (int j = 0; j < entry.side; ++j)
      for (int i = 0; i < entry.side; ++i)
        pixels[static_cast<size_t>(j * entry.side + i)] = entry.icon(i, j);
    const auto side = static_cast<uint16_t>(entry.side);
    EXPECT_TRUE(SetObjectIcon(*catalogue, object, side, side, pixels));
  }
  BuildCatalogueIndex(*catalogue);
  return catalogue;
}

class CellPictureTest : public ::testing::Test {
 protected:
  // Objects of id 0 with icons, which values 0 of sprites and info never
  // show; a repeated id whose first object has no icon; an icon smaller
  // than a cell, which counts as none.
  std::unique_ptr<ObjectCatalogue> walls =
      MakeCatalogue({{1, WallIcon}, {2, {}}, {3, {}}, {3, WallIcon}, {4, WallIcon, 8}});
  std::unique_ptr<ObjectCatalogue> sprites =
      MakeCatalogue({{0, SpriteIcon}, {1, SpriteIcon}, {2, {}}, {2, SpriteIcon}});
  std::unique_ptr<ObjectCatalogue> info =
      MakeCatalogue({{0, InfoIcon}, {1, InfoIcon}, {5, {}}, {6, InfoIcon, 8}});
  IconTables icons = BuildIconTables(Catalogues{walls.get(), sprites.get(), info.get()});
  std::unique_ptr<Plane> wallPlane = std::make_unique<Plane>();
  std::unique_ptr<Plane> spritePlane = std::make_unique<Plane>();
  std::unique_ptr<Plane> infoPlane = std::make_unique<Plane>();

  CellLayers Layers(bool showWalls = true, bool showSprites = true, bool showInfo = true) const {
    return {{wallPlane.get(), spritePlane.get(), infoPlane.get()},
            &icons,
            showWalls,
            showSprites,
            showInfo};
  }

  static Icon Picture(const CellSources& sources) {
    Icon picture;
    DrawCellPicture(sources, picture, kSide);
    return picture;
  }
};

// Walls at the bottom (icon or square of the value's low byte, colour 255
// kept), info over them and sprites on top (icon or the square of pixels 4
// to 12, 255 transparent in icons), each layer hidden by its switch. The
// same picture whether the values come from the planes or are given.
TEST_F(CellPictureTest, LayersComposeByTheRules) {
  const struct {
    const char* what;
    uint16_t wall, sprite, info;
    bool showWalls, showSprites, showInfo;
    PixelRule want;
  } cases[] = {
      {"wall value without object: square of its low byte", 0x1A7, 0, 0, true, true, true,
       [](int, int) { return uint8_t{0xA7}; }},
      {"wall icon, its colour 255 kept", 1, 0, 0, true, true, true, WallIcon},
      {"first object of an id decides: no icon", 0x203, 0, 0, true, true, true,
       [](int, int) { return uint8_t{3}; }},
      {"icon smaller than a cell is none", 4, 0, 0, true, true, true,
       [](int, int) { return uint8_t{4}; }},
      {"info icon over a wall square", 9, 0, 1, true, true, true,
       [](int i, int) { return i < 8 ? uint8_t{40} : uint8_t{9}; }},
      {"info object without icon draws nothing", 9, 0, 5, true, true, true,
       [](int, int) { return uint8_t{9}; }},
      {"info value without object draws nothing", 9, 0, 0x77, true, true, true,
       [](int, int) { return uint8_t{9}; }},
      {"info of a small icon draws nothing", 9, 0, 6, true, true, true,
       [](int, int) { return uint8_t{9}; }},
      {"info and sprite 0 draw nothing despite their objects", 9, 0, 0, true, true, true,
       [](int, int) { return uint8_t{9}; }},
      {"sprite icon over info over wall icon", 1, 1, 1, true, true, true,
       [](int i, int j) { return j < 8   ? uint8_t{60}
                                 : i < 8 ? uint8_t{40}
                                         : WallIcon(i, j); }},
      {"sprite without icon: square of its low byte over info", 9, 0x3C2, 1, true, true, true,
       [](int i, int j) {
         return InSquare(i, j) ? uint8_t{0xC2} : i < 8 ? uint8_t{40} : uint8_t{9};
       }},
      {"sprite square of colour 255 drawn over info", 9, 0x1FF, 1, true, true, true,
       [](int i, int j) { return InSquare(i, j) ? kSee
                                 : i < 8        ? uint8_t{40}
                                                : uint8_t{9}; }},
      {"first sprite of an id without icon: square", 9, 2, 0, true, true, true,
       [](int i, int j) { return InSquare(i, j) ? uint8_t{2} : uint8_t{9}; }},
      {"hidden walls are colour 0", 1, 0, 1, false, true, true,
       [](int i, int) { return i < 8 ? uint8_t{40} : uint8_t{0}; }},
      {"hidden sprites", 1, 0x1FF, 0, true, false, true, WallIcon},
      {"hidden info", 9, 1, 1, true, true, false,
       [](int, int j) { return j < 8 ? uint8_t{60} : uint8_t{9}; }},
      {"everything hidden", 1, 1, 1, false, false, false, [](int, int) { return uint8_t{0}; }},
  };
  const CellPosition cell{77, 5};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    wallPlane->cells[5 * kPlaneSide + 77] = c.wall;
    spritePlane->cells[5 * kPlaneSide + 77] = c.sprite;
    infoPlane->cells[5 * kPlaneSide + 77] = c.info;
    const CellLayers layers = Layers(c.showWalls, c.showSprites, c.showInfo);
    const Icon want = IconOf(c.want);
    EXPECT_EQ(Picture(CellSourcesAt(layers, cell)), want) << "from the planes";
    EXPECT_EQ(Picture(CellSourcesOf(layers, c.wall, c.sprite, c.info)), want) << "given";
  }
}

// Cells beyond the level, and every cell while a plane or the icon tables
// are missing, are colour 0 whatever the values.
TEST_F(CellPictureTest, NothingToShowIsColourZero) {
  for (Plane* plane : {wallPlane.get(), spritePlane.get(), infoPlane.get()}) plane->cells.fill(1);
  const Icon black = IconOf([](int, int) { return uint8_t{0}; });
  for (const CellPosition cell : {CellPosition{-1, 0}, CellPosition{0, -1}, CellPosition{128, 3},
                                  CellPosition{3, 128}, CellPosition{-32768, 32767}}) {
    SCOPED_TRACE(std::to_string(cell.column) + ", " + std::to_string(cell.row));
    EXPECT_EQ(Picture(CellSourcesAt(Layers(), cell)), black);
  }
  for (size_t missing = 0; missing <= kPlaneCount; ++missing) { // a plane, then the icons
    SCOPED_TRACE(missing);
    CellLayers layers = Layers();
    if (missing < kPlaneCount)
      layers.planes[missing] = nullptr;
    else
      layers.icons = nullptr;
    EXPECT_EQ(Picture(CellSourcesAt(layers, {0, 0})), black);
  }
  CellLayers noIcons = Layers();
  noIcons.icons = nullptr;
  EXPECT_EQ(Picture(CellSourcesOf(noIcons, 1, 1, 1)), black);
}

// Row j lands at target[j * stride], 16 bytes of it, and the bytes between
// the rows are left as they were; each row is CellPictureRow's.
TEST_F(CellPictureTest, DrawingWritesSixteenBytesAStride) {
  const CellSources sources = CellSourcesOf(Layers(), 1, 1, 1);
  constexpr size_t kStride = 21;
  std::vector<uint8_t> target(15 * kStride + kSide, 7);
  DrawCellPicture(sources, target, kStride);
  for (size_t k = 0; k < target.size(); ++k) {
    const size_t j = k / kStride, i = k % kStride;
    if (i >= kSide) {
      ASSERT_EQ(target[k], 7) << "between rows at " << k;
      continue;
    }
    ASSERT_EQ(target[k], CellPictureRow(sources, static_cast<int>(j))[i]) << k;
  }
  EXPECT_EQ(target[kStride], 60); // row 1 starts one stride in: the sprite's top half
}

} // namespace
