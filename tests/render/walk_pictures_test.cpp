// Where the walk view's pictures come from: the lump a definition line
// names when it is a picture of the plane's kind, else the object's icon,
// else the flat colour of the id's low byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/objects.h"
#include "render/walk_view.h"
#include "tests/support/test_support.h"
#include "tests/support/wad_builder.h"
#include "wad/wad.h"

namespace {

// Builds a small WAD and catalogues of objects with and without icons, then checks which source
// each id's picture comes from. The fixture writes and reads back walk.wad before each test; the
// test hands it to LoadWalkPictures with the catalogues and a table of lump names per plane, and
// looks single ids up with WalkPictureOf. The WAD has one lump in each marker section, so a name
// can suit one plane and not another.
constexpr uint16_t kIconSide = 16;

struct Object {
  uint16_t id;
  bool icon;
};

std::unique_ptr<ObjectCatalogue> MakeCatalogue(const std::vector<Object>& objects) {
  auto catalogue = std::make_unique<ObjectCatalogue>();
  for (const Object& entry : objects) {
    ObjectDef& object = catalogue->objects.emplace_back();
    object.id = entry.id;
    if (!entry.icon) continue;
    // One colour throughout, so the first pixel alone shows that a picture came from an icon; no
    // flat colour expected below is 77.
    const std::vector<uint8_t> pixels(size_t{kIconSide} * kIconSide, 77);
    EXPECT_TRUE(SetObjectIcon(*catalogue, object, kIconSide, kIconSide, pixels));
  }
  BuildCatalogueIndex(*catalogue);
  return catalogue;
}

class WalkPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    using wad_builder::PostLump;
    testing_support::WriteFile(
        "walk.wad",
        wad_builder::BuildWad({{"WALLSTRT", {}},
                               {"BRICK", wad_builder::ColumnLump(64, 64, 0)},
                               {"SHAPSTRT", {}},
                               {"LAMP", PostLump(2, 3, false, {{0, 3, 4, 5, 6, 255}, {255}})},
                               {"MASKSTRT", {}},
                               {"GRATE", PostLump(1, 2, true, {{0, 2, 254, 255}})}}));
    Result<std::unique_ptr<WadDirectory>> read = ReadWadDirectory("walk.wad");
    // A failure here leaves SetUp before read is dereferenced, and GoogleTest then skips the test
    // body, so no test runs with wad unset.
    ASSERT_TRUE(read);
    wad = std::move(*read);
  }

  testing_support::TempDir dir;
  std::unique_ptr<WadDirectory> wad;
  std::unique_ptr<ObjectCatalogue> walls =
      MakeCatalogue({{1, true}, {2, true}, {3, false}, {4, false}, {0x0207, true}});
  std::unique_ptr<ObjectCatalogue> sprites = MakeCatalogue({{1, false}, {2, false}, {3, true}});
  std::unique_ptr<ObjectCatalogue> info = MakeCatalogue({});
  // Must stay declared after the three catalogues: members are initialised in the order of
  // declaration, and get() needs them built.
  Catalogues catalogues{walls.get(), sprites.get(), info.get()};
};

TEST_F(WalkPicturesTest, EachObjectTakesItsLumpOrItsIconOrItsColour) {
  PerPlane<WalkLumpNames> names;
  // Wall 2 and sprite 2 name lumps that exist but are of the wrong kind. Wall 2 falls back to its
  // icon; sprite 2 has none and ends as a flat colour. Wall 0x0207 is left out of the table, so
  // only its icon can serve.
  names[PlaneId::Walls] = std::unordered_map<uint16_t, std::string>{
      {1, "BRICK"}, {2, "LAMP"}, {3, "NOSUCH"}, {4, "GRATE"}};
  names[PlaneId::Sprites] =
      std::unordered_map<uint16_t, std::string>{{1, "LAMP"}, {2, "BRICK"}, {3, "GRATE"}};
  const WalkPictures pictures = LoadWalkPictures(wad.get(), catalogues, names);

  const struct {
    const char* what;
    PlaneId plane;
    uint16_t id;
    WalkPictureKind kind;
    // The width helps to tell the sources apart: 64 for BRICK, 16 for an icon, 2 for LAMP. GRATE
    // and a flat colour are both 1 wide, so there the kind has to decide.
    uint16_t width;
  } cases[] = {
      {"a wall picture", PlaneId::Walls, 1, WalkPictureKind::Wall, 64},
      {"a shape named for a wall: the icon", PlaneId::Walls, 2, WalkPictureKind::Icon, 16},
      {"a lump not in the WAD, no icon: the colour", PlaneId::Walls, 3, WalkPictureKind::Flat, 1},
      {"a masked wall for a wall", PlaneId::Walls, 4, WalkPictureKind::MaskedWall, 1},
      {"no lump named: the icon", PlaneId::Walls, 0x0207, WalkPictureKind::Icon, 16},
      {"a shape for a sprite", PlaneId::Sprites, 1, WalkPictureKind::Shape, 2},
      {"a wall picture named for a sprite: the colour", PlaneId::Sprites, 2, WalkPictureKind::Flat,
       1},
      {"a masked wall for a sprite", PlaneId::Sprites, 3, WalkPictureKind::MaskedWall, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const WalkPicture& picture = WalkPictureOf(pictures, c.plane, c.id);
    EXPECT_EQ(picture.kind, c.kind);
    EXPECT_EQ(picture.width, c.width);
    if (c.kind == WalkPictureKind::Icon) {
      // At scale 4 the 16 pixels of an icon span 64, as wide as the BRICK picture.
      EXPECT_EQ(picture.scale, 4);
      EXPECT_EQ(picture.columns.front(), 77);
    }
    if (c.kind == WalkPictureKind::Flat) {
      EXPECT_EQ(picture.columns.front(), c.id & 0xFF);
    }
  }
  // A value that no object has is drawn in its low byte's colour.
  const WalkPicture& unknown = WalkPictureOf(pictures, PlaneId::Walls, 0x0399);
  EXPECT_EQ(unknown.kind, WalkPictureKind::Flat);
  // 0x0399 & 0xFF is 0x99; the high byte plays no part in the colour.
  EXPECT_EQ(unknown.columns.front(), 0x99);
}

TEST_F(WalkPicturesTest, WithoutDefinitionFilesOrWadIconsStandIn) {
  for (const bool withWad : {true, false}) {
    SCOPED_TRACE(withWad ? "no definition files" : "no WAD");
    PerPlane<WalkLumpNames> names;
    // Each pass takes away one of the two things a lump needs: with the WAD the table stays empty,
    // and without it BRICK is named but cannot be read. Wall 1, a 64-wide wall picture in the test
    // above, must therefore show its icon both times.
    if (!withWad) names[PlaneId::Walls] = std::unordered_map<uint16_t, std::string>{{1, "BRICK"}};
    const WalkPictures pictures =
        LoadWalkPictures(withWad ? wad.get() : nullptr, catalogues, names);
    EXPECT_EQ(WalkPictureOf(pictures, PlaneId::Walls, 1).kind, WalkPictureKind::Icon);
    EXPECT_EQ(WalkPictureOf(pictures, PlaneId::Walls, 3).kind, WalkPictureKind::Flat);
    EXPECT_EQ(WalkPictureOf(pictures, PlaneId::Sprites, 3).kind, WalkPictureKind::Icon);
  }
}

} // namespace
