// The first-person view: the ray against a model that lists every grid-line
// crossing, the faces seen the right way round, billboards, and the
// walker's steps against walls.
#include "render/walk_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// A picture whose pixel (x, y) is x.
WalkPicture ColumnNumbers() {
  WalkPicture picture{WalkPictureKind::Wall, 64, 64, 1, std::vector<uint8_t>(64 * 64)};
  for (size_t x = 0; x < 64; ++x)
    for (size_t y = 0; y < 64; ++y) picture.columns[x * 64 + y] = static_cast<uint8_t>(x);
  return picture;
}

const WalkPicture kWall = ColumnNumbers();

WalkScene OpenScene() {
  WalkScene scene;
  scene.solid.assign(kPlaneCells, nullptr);
  scene.outside = 200;
  scene.ceiling = 201;
  scene.floor = 202;
  return scene;
}

void SetSolid(WalkScene& scene, int cx, int cy) {
  scene.solid[static_cast<size_t>(cy) * kPlaneSide + static_cast<size_t>(cx)] = &kWall;
}

// Walls around the cells [1, 1 + side) x [1, 1 + side).
WalkScene Room(int side) {
  WalkScene scene = OpenScene();
  for (int i = 0; i <= side + 1; ++i) {
    SetSolid(scene, i, 0);
    SetSolid(scene, i, side + 1);
    SetSolid(scene, 0, i);
    SetSolid(scene, side + 1, i);
  }
  return scene;
}

struct Crossing {
  double t;
  int cx;
  int cy;
  WalkFace face;
};

// Every crossing of a vertical or horizontal grid line within 200 cells,
// in order of distance (a vertical line first at a tie), and the first
// whose cell is solid.
Crossing ModelRay(const WalkScene& scene, double px, double py, double rx, double ry) {
  std::vector<Crossing> crossings;
  for (int i = 1; i < 200; ++i) {
    if (rx != 0) {
      const double line = rx > 0 ? std::floor(px) + i : std::floor(px) + 1 - i;
      const double t = (line - px) / rx;
      const int cx = rx > 0 ? static_cast<int>(line) : static_cast<int>(line) - 1;
      crossings.push_back({t, cx, static_cast<int>(std::floor(py + t * ry)),
                           rx > 0 ? WalkFace::West : WalkFace::East});
    }
    if (ry != 0) {
      const double line = ry > 0 ? std::floor(py) + i : std::floor(py) + 1 - i;
      const double t = (line - py) / ry;
      const int cy = ry > 0 ? static_cast<int>(line) : static_cast<int>(line) - 1;
      crossings.push_back({t, static_cast<int>(std::floor(px + t * rx)), cy,
                           ry > 0 ? WalkFace::North : WalkFace::South});
    }
  }
  std::stable_sort(crossings.begin(), crossings.end(),
                   [](const Crossing& a, const Crossing& b) { return a.t < b.t; });
  for (const Crossing& crossing : crossings) {
    if (IsSolidCell(scene, crossing.cx, crossing.cy)) return crossing;
  }
  return {};
}

TEST(WalkRay, MeetsTheFirstSolidCellThatTheModelFinds) {
  std::mt19937 random(28);
  for (int map = 0; map < 40; ++map) {
    WalkScene scene = Room(20);
    std::bernoulli_distribution wall(0.3);
    for (int cy = 1; cy <= 20; ++cy)
      for (int cx = 1; cx <= 20; ++cx)
        if (wall(random)) SetSolid(scene, cx, cy);
    std::uniform_int_distribution<int32_t> at(100, 2100);
    std::uniform_int_distribution<int32_t> heading(0, 359);
    std::uniform_int_distribution<int> column(0, walk::kViewWidth - 1);
    for (int ray = 0; ray < 100; ++ray) {
      Walker walker{at(random), at(random), heading(random)};
      if (!WalkerFits(scene, walker.x, walker.y)) continue;
      const auto [rx, ry] = WalkRayOf(walker, column(random));
      const double px = walker.x / 100.0;
      const double py = walker.y / 100.0;
      const WalkRayHit hit = CastWalkRay(scene, px, py, rx, ry);
      const Crossing model = ModelRay(scene, px, py, rx, ry);
      ASSERT_NEAR(hit.distance, model.t, 1e-9) << px << "," << py << " " << rx << "," << ry;
      ASSERT_EQ(hit.cx, model.cx);
      ASSERT_EQ(hit.cy, model.cy);
      ASSERT_EQ(hit.face, model.face);
      ASSERT_GE(hit.distance * std::hypot(rx, ry), 0.25); // the walker's square fits
    }
  }
}

// From the centre of a 5 x 5 room the wall ahead is 2.5 away in every
// heading and fills the screen's width; its picture column grows from the
// viewer's left to right whichever face it is, so the four pictures are
// the same one.
TEST(WalkView, FacesOfTheRoomAreNotMirroredInAnyHeading) {
  const WalkScene scene = Room(5);
  std::vector<uint8_t> expected(walk::kViewPixels);
  constexpr double kTan33 = 0.6494075931975106;
  for (int x = 0; x < walk::kViewWidth; ++x) {
    const double c = (2.0 * x + 1) / 320 - 1;
    const double along = 3.5 + c * kTan33 * 2.5;
    const auto u = static_cast<uint8_t>(std::floor(64 * (along - std::floor(along))));
    for (int y = 0; y < walk::kViewHeight; ++y) {
      const double fromHorizon = y + 0.5 - 96;
      expected[static_cast<size_t>(y * 320 + x)] = std::abs(fromHorizon) < 96 / 2.5 ? u
                                                   : y < 96                         ? 201
                                                                                    : 202;
    }
  }
  for (const int heading : {0, 90, 180, 270}) {
    std::vector<uint8_t> picture(walk::kViewPixels);
    ComposeWalkView(scene, {350, 350, heading}, std::span<uint8_t, walk::kViewPixels>(picture));
    int wrong = 0;
    for (size_t i = 0; i < picture.size(); ++i) wrong += picture[i] != expected[i] ? 1 : 0;
    EXPECT_EQ(wrong, 0) << "heading " << heading;
    // Left to right on the middle row: 0 ... 63 once at least.
    EXPECT_LT(picture[96 * 320 + 100], picture[96 * 320 + 110]) << "heading " << heading;
  }
}

TEST(WalkView, BillboardsAreTransparentAndHiddenBehindNearerWalls) {
  // A 64 x 64 shape: colour 250 on its left half, transparent on the right.
  WalkPicture shape{WalkPictureKind::Shape, 64, 64, 1, std::vector<uint8_t>(64 * 64, 255)};
  std::fill(shape.columns.begin(), shape.columns.begin() + 32 * 64, 250);
  WalkScene scene = Room(9);
  scene.billboards.push_back({6.5, 5.5, &shape}); // 3 cells east of the walker
  const Walker walker{350, 550, 0};
  std::vector<uint8_t> picture(walk::kViewPixels);
  const std::span<uint8_t, walk::kViewPixels> view(picture);
  ComposeWalkView(scene, walker, view);
  // One picture pixel is 1 screen pixel at z = 3: 32 columns of 250 left of
  // the centre, the wall to its right; it stands from row 64 to 128.
  EXPECT_EQ(picture[100 * 320 + 140], 250);
  EXPECT_EQ(picture[100 * 320 + 159], 250);
  EXPECT_NE(picture[100 * 320 + 161], 250);
  EXPECT_NE(picture[60 * 320 + 150], 250);
  EXPECT_EQ(picture[127 * 320 + 150], 250);
  EXPECT_NE(picture[129 * 320 + 150], 250);
  // Behind the walker: left out.
  ComposeWalkView(scene, {350, 550, 180}, view);
  EXPECT_EQ(std::count(picture.begin(), picture.end(), 250), 0);
  // A wall between: hidden.
  SetSolid(scene, 5, 5);
  ComposeWalkView(scene, walker, view);
  EXPECT_EQ(std::count(picture.begin(), picture.end(), 250), 0);
}

TEST(Walker, StopsAQuarterCellFromAWallAndSlidesAlongIt) {
  WalkScene scene = Room(20);
  for (int cy = 1; cy <= 20; ++cy) SetSolid(scene, 5, cy); // the wall x = 5 .. 6
  // Straight at it in steps of 4 that reach 4.75 exactly.
  Walker walker{251, 1000, 0};
  for (int tick = 0; tick < 100; ++tick) walker = StepWalker(scene, walker, {1, 0, false});
  EXPECT_EQ(walker, (Walker{475, 1000, 0}));
  // At 30 degrees a step is (3, 2): x stops within a step of 4.75 while y
  // goes on.
  walker = {251, 1000, 30};
  for (int tick = 0; tick < 200; ++tick) {
    walker = StepWalker(scene, walker, {1, 0, false});
    ASSERT_TRUE(WalkerFits(scene, walker.x, walker.y));
  }
  EXPECT_EQ(walker.x, 473);
  EXPECT_EQ(walker.y, 1400);
  // Shift doubles the step; back moves the other way; turns wrap.
  EXPECT_EQ(StepWalker(scene, {300, 1000, 0}, {1, 1, true}), (Walker{308, 1000, 4}));
  // Twice the slow step (3, 2) at 30 degrees, not a step of 8 rounded.
  EXPECT_EQ(StepWalker(scene, {300, 1000, 30}, {1, 0, true}), (Walker{306, 1004, 30}));
  EXPECT_EQ(StepWalker(scene, {300, 1000, 0}, {-1, -1, false}), (Walker{296, 1000, 358}));
  EXPECT_EQ(TurnWalker({0, 0, 359}, 3).heading, 2);
  EXPECT_EQ(WalkStatusText({475, 1005, 30}), "Walk 4.75, 10.05 facing 30");
}

TEST(Walker, StartsInTheNearestOpenCell) {
  WalkScene scene = OpenScene();
  std::fill(scene.solid.begin(), scene.solid.end(), &kWall);
  const auto open = [&scene](int cx, int cy) {
    scene.solid[static_cast<size_t>(cy) * kPlaneSide + static_cast<size_t>(cx)] = nullptr;
  };
  EXPECT_FALSE(WalkerStart(scene, {5, 5}));
  open(6, 5);
  open(4, 5);
  EXPECT_EQ(WalkerStart(scene, {5, 5}), (Walker{450, 550, 0})); // the smaller x
  open(5, 6);
  open(4, 7);
  EXPECT_EQ(WalkerStart(scene, {5, 5}), (Walker{450, 550, 0})); // y 5 before y 6
  open(5, 4);
  EXPECT_EQ(WalkerStart(scene, {5, 5}), (Walker{550, 450, 0})); // the smaller y
  open(5, 5);
  EXPECT_EQ(WalkerStart(scene, {5, 5}), (Walker{550, 550, 0})); // the cell itself
}

} // namespace
