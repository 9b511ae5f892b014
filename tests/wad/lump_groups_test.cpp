// Grouping of lumps by marker and the picture kind of each lump.
#include <gtest/gtest.h>

#include "tests/support/wad_fixture.h"

namespace {

using K = PictureKind;

struct Row {
  const char* name;
  int32_t size;
  int32_t marker; // expected FindGroupMarker
  PictureKind kind;
};

// One directory that walks through every group; each row gives the entry
// and what it must come out as.
const Row kRows[] = {
    {"SDOOR4A", 4096, -1, K::NoPicture}, // 0: before the first marker
    {"BRICK1", 4096, -1, K::NoPicture},
    {"WALLSTRT", 0, 2, K::Wall}, // 2
    {"BRICK2", 4096, 2, K::Wall},
    {"ODDSIZE", 10, 2, K::Wall},
    {"SDOOR4A", 4096, 2, K::Wall}, // the wall group wins over the shape name
    {"DOORSTRT", 0, 6, K::Shape},  // 6: size 0 is not 4096
    {"DOOR1", 4096, 6, K::Wall},
    {"SDOOR4A", 4096, 6, K::Shape},
    {"sdoor4a", 4096, 6, K::Wall},
    {"DOORSIDE", 4095, 6, K::Shape},
    {"EXITSTRT", 0, 11, K::MaskedWall}, // 11
    {"EXIT1", 4096, 11, K::Wall},
    {"EXIT2", 4097, 11, K::MaskedWall},
    {"HMSKSTRT", 0, 14, K::MaskedWall}, // 14
    {"HSWITCH3", 300, 14, K::Shape},    // shape and masked wall: shape first
    {"HSWTICH4", 300, 14, K::Shape},
    {"HSWITCH", 300, 14, K::NoPicture},
    {"HSWITCH4", 300, 14, K::MaskedWall}, // not the misspelt name
    {"HSWITCH1", 300, 14, K::MaskedWall},
    {"hswitch", 300, 14, K::MaskedWall},
    {"UPDNSTRT", 0, 21, K::Floor}, // 21
    {"FLOOR1", 16392, 21, K::Floor},
    {"HSWITCH3", 16392, 21, K::Floor},
    {"SKYSTART", 0, 24, K::Sky}, // 24
    {"SKY1", 51200, 24, K::Sky},
    {"ABVMSTRT", 0, 26, K::Shape},
    {"GUNSTART", 0, 27, K::Shape},
    {"GUN1", 900, 27, K::Shape},
    {"SHAPSTRT", 0, 29, K::Shape},
    {"LAMP", 200, 29, K::Shape},
    {"MASKSTRT", 0, 31, K::MaskedWall},
    {"GRATE", 4096, 31, K::MaskedWall},
    {"ANIMSTRT", 0, 33, K::Wall},
    {"ABVWSTRT", 0, 34, K::Wall},
    {"ELEVSTRT", 0, 35, K::Wall},
    {"SIDESTRT", 0, 36, K::Wall},
    {"SIDE1", 1, 36, K::Wall},
    {"WALLEND", 0, 38, K::NoPicture}, // an end marker starts a group of its own
    {"STRAY", 4096, 38, K::NoPicture},
    {"SDOOR4A", 10, 38, K::Shape},
    {"HSWTICH4", 10, 38, K::Shape},
    {"HSWITCH3", 10, 38, K::Shape},
    {"HSWITCH", 10, 38, K::NoPicture},
    {"wallstrt", 0, 44, K::NoPicture}, // 44: markers are case-sensitive
    {"BRICK3", 4096, 44, K::NoPicture},
};

class LumpGroupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ResetAll();
    std::vector<wad_fixture::EntrySpec> specs;
    for (const auto& row : kRows) specs.push_back({row.name, row.size});
    wad_fixture::SetDirectory(specs);
  }
};

TEST_F(LumpGroupsTest, MarkersAndKindsFollowTheTable) {
  for (int32_t k = 0; k < static_cast<int32_t>(std::size(kRows)); ++k) {
    const Row& row = kRows[k];
    SCOPED_TRACE(std::to_string(k) + " " + row.name);
    EXPECT_EQ(FindGroupMarker(*gProgram.wadDirectory, k), row.marker);
    EXPECT_EQ(ClassifyLump(*gProgram.wadDirectory, k), row.kind);
  }
}

TEST_F(LumpGroupsTest, OverlappingTestsAreDecidedByOrder) {
  // HSWITCH3 in HMSKSTRT passes both the shape and the masked-wall test.
  EXPECT_TRUE(IsShapePicture(*gProgram.wadDirectory, 15));
  EXPECT_TRUE(IsMaskedWallPicture(*gProgram.wadDirectory, 15));
  // HSWTICH4 in HMSKSTRT is a shape and, by name, no masked wall.
  EXPECT_TRUE(IsShapePicture(*gProgram.wadDirectory, 16));
  EXPECT_FALSE(IsMaskedWallPicture(*gProgram.wadDirectory, 16));
  // SDOOR4A in WALLSTRT is a wall and also carries a shape name.
  EXPECT_TRUE(IsWallPicture(*gProgram.wadDirectory, 5));
  EXPECT_TRUE(IsShapePicture(*gProgram.wadDirectory, 5));
  // HSWITCH3 in UPDNSTRT passes the floor and the shape test.
  EXPECT_TRUE(IsFloorPicture(*gProgram.wadDirectory, 23));
  EXPECT_TRUE(IsShapePicture(*gProgram.wadDirectory, 23));
  // HSWITCH in HMSKSTRT passes none.
  EXPECT_FALSE(
      IsWallPicture(*gProgram.wadDirectory, 17) || IsFloorPicture(*gProgram.wadDirectory, 17) ||
      IsSkyPicture(*gProgram.wadDirectory, 17) || IsShapePicture(*gProgram.wadDirectory, 17) ||
      IsMaskedWallPicture(*gProgram.wadDirectory, 17));
}

TEST_F(LumpGroupsTest, IndexesOutsideTheDirectoryAreNoPicture) {
  const int32_t count = static_cast<int32_t>(std::size(kRows));
  for (int32_t index : {-1, count, count + 100}) {
    EXPECT_EQ(FindGroupMarker(*gProgram.wadDirectory, index), -1) << index;
    EXPECT_EQ(ClassifyLump(*gProgram.wadDirectory, index), K::NoPicture) << index;
  }
}

} // namespace
