// The map area, the status line and the map overview, checked on screen
// pixels against a plain model of the drawing rules.
#include <random>

#include "tests/support/editor_fixture.h"

namespace editor_test {
namespace {

// The first object of that id, walking the catalogue from its head.
const ObjectDef* FirstOfId(const ObjectCatalogue* catalogue, uint16_t id) {
  // A plain linear walk that uses no id index, so it can serve as the reference for FindObject.
  // With a repeated id the earlier object wins, and an unknown id gives null.
  for (const ObjectDef& o : catalogue->objects)
    if (o.id == id) return &o;
  return nullptr;
}

// Gives no icon in two cases: no object has the id, or the first object with it has none. A later
// object of the same id is not consulted, so wall 300 in the mixed catalogues has no icon although
// "late icon" has one.
std::optional<IconView> IconOf(const ObjectCatalogue* catalogue, uint16_t id) {
  const ObjectDef* object = FirstOfId(catalogue, id);
  return object != nullptr ? ObjectIcon(*object) : std::nullopt;
}

// Holds the expected side of the pixel tests. The model methods work out colours from cell values,
// catalogue icons and the visibility switches in state(), and never call the drawing functions
// under test. Set the switches before asking for a model, because they are read at that moment.
class MapDisplayTest : public EditorTest {
 protected:
  // The 256 pixels that a level cell shows, by the layer rules.
  std::vector<uint8_t> ModelCell(uint16_t wall, uint16_t sprite, uint16_t info) {
    // Starting at 0 settles what a cell shows when the walls are hidden: colour 0 wherever info
    // and sprites leave a gap.
    std::vector<uint8_t> px(256, 0);
    // The wall layer is opaque. It has no test for value 0 or for icon pixel 255, so it sets all
    // 256 pixels. A wall without icon fills the cell with its low byte: 261 is 0x105 and gives
    // colour 5.
    if (state().showWalls) {
      const std::optional<IconView> icon = IconOf(wallCatalogue.get(), wall);
      for (int k = 0; k < 256; ++k)
        px[k] = icon ? icon->pixels[k] : static_cast<uint8_t>(wall & 0xFF);
    }
    // Info 0 is skipped before any lookup, so the object of id 0 in the mixed catalogue must not
    // appear. A non-zero value without an icon adds nothing, unlike a wall or sprite.
    if (state().showInfo && info != 0) {
      const std::optional<IconView> icon = IconOf(infoCatalogue.get(), info);
      if (icon)
        for (int k = 0; k < 256; ++k)
          if (icon->pixels[k] != 255) px[k] = icon->pixels[k];
    }
    // Sprites come last and so cover both walls and info. As with info, value 0 means no sprite
    // even when the catalogue has an object of id 0.
    if (state().showSprites && sprite != 0) {
      const std::optional<IconView> icon = IconOf(spriteCatalogue.get(), sprite);
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
          const int k = j * 16 + i;
          if (icon) {
            // Icon colour 255 is transparent here and lets the lower layers through.
            if (icon->pixels[k] != 255) px[k] = icon->pixels[k];
          } else if (i >= 4 && i <= 12 && j >= 4 && j <= 12) {
            // Without an icon the sprite becomes a 9 by 9 square, pixels 4 to 12 inclusive both
            // ways, in its low byte. There is no transparency test on this path, so sprite 0x1FF
            // paints the square in colour 255.
            px[k] = static_cast<uint8_t>(sprite & 0xFF);
          }
        }
    }
    return px;
  }

  // Every pixel of the screen after drawing cell (cx, cy) at (x, y) over a
  // background of colour `background`: the model inside the cell and inside
  // the map area, the background elsewhere.
  std::vector<uint8_t> ModelScreenWithCell(int x, int y, int cx, int cy, uint8_t background) {
    // The whole screen is modelled, status line included, so that comparing it with a screen copy
    // also catches pixels written outside the cell.
    std::vector<uint8_t> screen(platform::kScreenBytes, background);
    const std::vector<uint8_t> px = ModelCell(
        Cell(PlaneId::Walls, cx, cy), Cell(PlaneId::Sprites, cx, cy), Cell(PlaneId::Info, cx, cy));
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) {
        const int sx = x + i, sy = y + j;
        // x and y may be negative or past the edge, so each pixel is tested before it is indexed.
        // Without the test on sx, a pixel at column 320 would land at the start of the next row.
        // Row 190 is where the status line begins.
        if (sx >= 0 && sx < 320 && sy >= 0 && sy < 190) screen[sy * 320 + sx] = px[j * 16 + i];
      }
    return screen;
  }

  // Catalogues with icons of every kind, objects without icon, a repeated
  // id whose first object has no icon, and objects of id 0.
  void UseMixedCatalogues() {
    // Wall 2 has an object but no icon and must look like a wall with no object at all: plain
    // colour 2. Wall 300 does the same through its first object and shows 300 & 0xFF = 44, not the
    // brick icon.
    wallCatalogue = MakeCatalogue({{0, "floor", IconKind::Solid, 3},
                                   {1, "brick", IconKind::Brick, 16},
                                   {2, "bare", IconKind::None},
                                   {3, "wood", IconKind::Holes, 32},
                                   {300, "late", IconKind::None},
                                   {300, "late icon", IconKind::Brick, 48}});
    // Sprite 7 is repeated with two different icons, so taking the second object would show as a
    // solid square instead of an arrow.
    spriteCatalogue = MakeCatalogue({{0, "nothing", IconKind::Ball, 64},
                                     {1, "ball", IconKind::Ball, 80},
                                     {2, "plain", IconKind::None},
                                     {7, "arrow", IconKind::Arrow, 96},
                                     {7, "second", IconKind::Solid, 99}});
    infoCatalogue = MakeCatalogue({{0, "zero", IconKind::Solid, 5},
                                   {1, "arrow", IconKind::Arrow, 112},
                                   {4, "no icon", IconKind::None},
                                   {0xE205, "holes", IconKind::Holes, 40}});
  }

  // Fills all three planes from a fixed seed. The standard fixes the output of std::mt19937, so a
  // failing cell can be found again under the same seed.
  void FillRandomLevel(uint32_t seed) {
    std::mt19937 random(seed);
    // The values 261, 0x1FF and 77 have no object in the mixed catalogue and test the low-byte
    // colours 5, 255 and 77.
    const uint16_t walls[] = {0, 1, 2, 3, 300, 261, 0x1FF, 77};
    // Zero is listed twice, so about a quarter of the cells have no sprite and leave the lower
    // layers in view. In the info list it stands three times.
    const uint16_t sprites[] = {0, 0, 1, 2, 7, 0x1FF, 0x2AB, 9};
    const uint16_t infos[] = {0, 0, 1, 4, 0xE205, 0xB000, 6, 0};
    // Each cell takes three numbers in the order walls, sprites, info. Changing that order or the
    // list lengths gives a different level for the same seed.
    for (int k = 0; k < kPlaneCells; ++k) {
      planes[PlaneId::Walls]->cells[k] = walls[random() % 8];
      planes[PlaneId::Sprites]->cells[k] = sprites[random() % 8];
      planes[PlaneId::Info]->cells[k] = infos[random() % 8];
    }
  }
};

// Whole-map redraws give the model's pixels for every visible cell, leave
// the status line alone and clear cells beyond the level, for every
// combination of the visibility switches.
TEST_F(MapDisplayTest, DrawMapShowsEveryLayerByTheRules) {
  UseMixedCatalogues();
  FillRandomLevel(11);
  EnterDirectly();
  // Bands of 20, 13 (an odd count of cells inside the level), 8 and no cells.
  const struct {
    int16_t originX, originY;
  } origins[] = {{0, 0}, {37, 61}, {115, 3}, {108, 116}, {120, 125}};
  // Bit 0 shows walls, bit 1 sprites and bit 2 info, so 0 to 7 covers all eight combinations,
  // including everything hidden.
  for (int flags = 0; flags < 8; ++flags) {
    for (const auto& origin : origins) {
      SCOPED_TRACE(testing::Message()
                   << "flags " << flags << " origin " << origin.originX << "," << origin.originY);
      state().showWalls = flags & 1;
      state().showSprites = flags & 2;
      state().showInfo = flags & 4;
      state().originX = origin.originX;
      state().originY = origin.originY;
      // The colour 201 makes an undrawn area visible: cells beyond the level must turn to 0, so
      // leaving them alone would fail.
      ClearScreen(201);
      DrawMap(state());
      EXPECT_FALSE(state().mapDirty);
      int wrong = 0;
      for (int j = 0; j < 12; ++j)
        for (int i = 0; i < 20; ++i) {
          const int cx = origin.originX + i, cy = origin.originY + j;
          // Cells beyond column or row 127 keep this all-zero model. The test below also keeps
          // Cell from being asked for coordinates outside the level.
          std::vector<uint8_t> want(256, 0);
          if (cx < 128 && cy < 128)
            want = ModelCell(Cell(PlaneId::Walls, cx, cy), Cell(PlaneId::Sprites, cx, cy),
                             Cell(PlaneId::Info, cx, cy));
          // Twelve rows of 16 pixels make 192, two more than the map area, so the bottom row is
          // compared over 14 pixel lines.
          for (int y = 0; y < 16 && j * 16 + y < 190; ++y)
            for (int x = 0; x < 16; ++x) wrong += Pixel(i * 16 + x, j * 16 + y) != want[y * 16 + x];
        }
      // Differences are counted and checked once per view, so a broken layer gives one failure
      // rather than tens of thousands.
      EXPECT_EQ(wrong, 0);
      for (int x = 0; x < 320; ++x) ASSERT_EQ(Pixel(x, 190), 201) << "status row touched";
    }
  }
}

// Single cells drawn at positions that cross the screen's edges or the
// status line write exactly the model's pixels inside the map area, and so
// do the single layers drawn one over the other.
TEST_F(MapDisplayTest, DrawMapCellClipsToTheMapArea) {
  UseMixedCatalogues();
  FillRandomLevel(5);
  EnterDirectly();
  // Besides whole cells, these cross the right, left and top edges and then the status line. At y
  // 176 there are 14 lines left, at 183 seven and at 189 one. At y 192 nothing may be drawn, and
  // at (318, 188) a corner of 2 by 2 pixels remains.
  const struct {
    int16_t x, y;
  } places[] = {{0, 0},    {304, 80}, {310, 20},  {-6, 40},   {100, -9},
                {48, 176}, {64, 183}, {200, 189}, {160, 192}, {318, 188}};
  for (const auto& place : places) {
    // Steps of 9 give 15 cells scattered over the level: column 9 pairs with row 63, column 18
    // with row 126, column 27 with row 61. The remainder keeps the row inside the level.
    for (int cx = 0; cx < 128; cx += 9) {
      const int cy = (cx * 7) % 128;
      SCOPED_TRACE(testing::Message()
                   << "at " << place.x << "," << place.y << " cell " << cx << "," << cy);
      const std::vector<uint8_t> want = ModelScreenWithCell(place.x, place.y, cx, cy, 201);
      ClearScreen(201);
      DrawMapCell(state(), place.x, place.y, static_cast<int16_t>(cx), static_cast<int16_t>(cy));
      ASSERT_EQ(ScreenCopy(), want);
      ClearScreen(201);
      // The order walls, info, sprites matters, because each later layer writes over the earlier
      // one. The result must equal that of DrawMapCell above.
      DrawWallCell(state(), place.x, place.y, Cell(PlaneId::Walls, cx, cy));
      DrawInfoCell(state(), place.x, place.y, Cell(PlaneId::Info, cx, cy));
      DrawSpriteCell(state(), place.x, place.y, Cell(PlaneId::Sprites, cx, cy));
      ASSERT_EQ(ScreenCopy(), want) << "layer by layer";
    }
  }
}

TEST_F(MapDisplayTest, CellValuesWithoutObjects) {
  EnterDirectly();
  // The expected colours are written out by hand, so this table checks the low-byte rules
  // independently of ModelCell. For 0x2AB over 261, pixels (4, 4) and (12, 12) show 0xAB, while
  // (13, 8) lies just outside the square and shows wall colour 5.
  const struct {
    const char* what;
    uint16_t wall, sprite, info;
    int i, j;       // pixel inside the cell
    uint8_t colour; // expected there
  } cases[] = {
      {"wall 0 without object is colour 0", 0, 0, 0, 5, 5, 0},
      {"wall 261 is colour 5", 261, 0, 0, 0, 15, 5},
      {"sprite square corner", 261, 0x2AB, 0, 4, 4, 0xAB},
      {"sprite square far corner", 261, 0x2AB, 0, 12, 12, 0xAB},
      {"outside the sprite square", 261, 0x2AB, 0, 13, 8, 5},
      {"sprite 0 leaves the wall", 261, 0, 0, 8, 8, 5},
      {"next-level info draws nothing", 261, 0, 0xE205, 8, 8, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cell(PlaneId::Walls, 3, 2) = c.wall;
    Cell(PlaneId::Sprites, 3, 2) = c.sprite;
    Cell(PlaneId::Info, 3, 2) = c.info;
    // No case expects 99, so a cell that was not drawn at all cannot pass, not even wall 0 with
    // its colour 0.
    ClearScreen(99);
    DrawMapCell(state(), 48, 32, 3, 2);
    EXPECT_EQ(Pixel(48 + c.i, 32 + c.j), c.colour);
  }
}

// A paste's preview is drawn from its values alone, whatever the level and
// the clipboard hold, by the layer rules and clipped to the map area: here
// across the right edge and under the status line.
TEST_F(MapDisplayTest, AStampPreviewIsDrawnFromItsValues) {
  UseMixedCatalogues();
  FillRandomLevel(3);
  EnterDirectly();
  const uint16_t walls[] = {0, 1, 2, 3, 300, 261};
  const uint16_t sprites[] = {0, 1, 7, 0x2AB};
  const uint16_t infos[] = {0, 1, 4, 0xE205, 6};
  // The rectangle's corners are inclusive: columns 18 to 21 and rows 10 to 12 make 4 by 3 cells.
  // Columns 20 and 21 fall past the right edge and row 12 under the status line.
  StampPreview preview{{18, 10, 21, 12}, {}};
  // Values are stored row by row, with plane 0 for walls, 1 for sprites and 2 for info. The level
  // itself holds other, random values, so reading cells from it would change the picture.
  for (int k = 0; k < 4 * 3; ++k) {
    preview.planes[0].push_back(walls[k % 6]);
    preview.planes[1].push_back(sprites[k % 4]);
    preview.planes[2].push_back(infos[k % 5]);
  }
  std::vector<uint8_t> want(platform::kScreenBytes, 201);
  for (int k = 0; k < 4 * 3; ++k) {
    // Turns the running number back into a cell: k = 5 is column 19, row 11, at pixel (304, 176).
    // That cell has its last two lines cut off at row 190.
    const int x = (18 + k % 4) * 16, y = (10 + k / 4) * 16;
    const std::vector<uint8_t> px = ModelCell(preview.planes[0][static_cast<size_t>(k)],
                                              preview.planes[1][static_cast<size_t>(k)],
                                              preview.planes[2][static_cast<size_t>(k)]);
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i)
        if (x + i < 320 && y + j < 190)
          want[static_cast<size_t>((y + j) * 320 + x + i)] = px[j * 16 + i];
  }
  ClearScreen(201);
  DrawStampPreview(state(), preview);
  EXPECT_EQ(ScreenCopy(), want);
}

TEST_F(MapDisplayTest, FindObjectGivesTheFirstOfAnIdInCatalogueOrder) {
  // Ids 5 and 3 occur twice, out of numeric order, and 0 and 65535 are the ends of the 16-bit
  // range.
  const std::vector<ObjectEntry> entries = {{5, "A"}, {3, "B"},     {5, "C"}, {9, "D"},
                                            {0, "E"}, {65535, "F"}, {3, "G"}};
  auto indexed = MakeCatalogue(entries);
  // The same objects without their index are searched in order.
  auto chainOnly = MakeCatalogue(entries);
  chainOnly->idIndex.clear();
  const struct {
    uint16_t id;
    const char* name; // none: no object
  } cases[] = {{5, "A"}, {3, "B"}, {9, "D"}, {0, "E"}, {65535, "F"}, {4, nullptr}, {6, nullptr}};
  for (const ObjectCatalogue* catalogue : {indexed.get(), chainOnly.get()}) {
    for (const auto& c : cases) {
      const ObjectDef* found = FindObject(catalogue, c.id);
      if (c.name == nullptr) {
        EXPECT_EQ(found, nullptr) << c.id;
      } else {
        // This must stop the test on failure, because the next line dereferences the pointer.
        ASSERT_NE(found, nullptr) << c.id;
        EXPECT_EQ(ObjectName(*found), c.name);
        // Compares addresses, which proves that the very first object was returned and not an
        // equal copy or a later one.
        EXPECT_EQ(found, FirstOfId(catalogue, c.id));
      }
    }
  }
  // Both an empty catalogue and a null one must answer with null, even for id 0.
  ObjectCatalogue empty;
  EXPECT_EQ(FindObject(&empty, 0), nullptr);
  EXPECT_EQ(FindObject(nullptr, 0), nullptr);
}

// ---- Status line --------------------------------------------------------------
using StatusLineTest = MapDisplayTest;

TEST_F(StatusLineTest, CommonFieldsDescribeThePointerCell) {
  wallCatalogue = MakeCatalogue({{1234, "Grey stone"}, {77, std::nullopt}});
  EnterDirectly();
  state().originX = 30;
  state().originY = 100;
  Cell(PlaneId::Walls, 30 + 7, 100 + 3) = 1234;
  // Pixel (115, 63) lies in view cell (7, 3). Adding the origin (30, 100) gives level cell (37,
  // 103), whose wall was just set to 1234.
  PointAt(7 * 16 + 3, 3 * 16 + 15);
  DrawStatusLine(state());
  EXPECT_FALSE(state().statusDirty);
  EXPECT_EQ(StatusText(0, 3), "WSI");
  // Characters are 4 pixels apart, so three digits from x 16 end where the comma starts at x 28,
  // and the second number follows at x 32.
  EXPECT_EQ(StatusText(16, 3), " 37");
  EXPECT_EQ(StatusText(28, 1), ",");
  EXPECT_EQ(StatusText(32, 3), "103");
  EXPECT_EQ(StatusText(48, 1), "W");
  EXPECT_EQ(StatusText(56, 5), " 1234");
  EXPECT_EQ(StatusText(80, 12), "Grey stone  ");

  // Hidden planes lose their letters; an object without a name shows none;
  // the sprites plane shows no info form.
  state().showWalls = false;
  state().showInfo = false;
  Cell(PlaneId::Walls, 37, 103) = 77;
  // The previous call cleared statusDirty, yet this one must draw the new contents: the flag does
  // not gate DrawStatusLine itself.
  DrawStatusLine(state());
  EXPECT_EQ(StatusText(0, 3), " S ");
  EXPECT_EQ(StatusText(56, 5), "   77");
  // Blanks are expected where "Grey stone" stood, so the old name has to be erased.
  EXPECT_EQ(StatusText(80, 20), std::string(20, ' '));
  NextPlane(state());
  Cell(PlaneId::Sprites, 37, 103) = 0xFFFF;
  DrawStatusLine(state());
  EXPECT_EQ(StatusText(48, 1), "S");
  EXPECT_EQ(StatusText(56, 5), "65535");
  EXPECT_EQ(StatusText(80, 30), std::string(30, ' '));
}

TEST_F(StatusLineTest, InfoValuesWithoutObjectShowTheirForms) {
  infoCatalogue = MakeCatalogue({{0xE201, "Exit sign"}});
  EnterDirectly();
  state().activePlane = PlaneId::Info;
  // An object's name comes before any special form: 0xE201 shows "Exit sign", not level 1. For
  // heights, 0xB0F0 to 0xB0FF count as negative, 0xF0 - 256 = -16, while 0xB0EF is still 239. The
  // last form splits the value into bytes: 10 * 256 + 20 gives 10 and 20.
  const struct {
    uint16_t value;
    std::vector<std::pair<int, std::string>> fields; // x, text
  } cases[] = {
      {0xE200 + 5, {{80, "Next level:"}, {128, "    5"}}},
      {0xE200 + 255, {{80, "Next level:"}, {128, "  255"}}},
      {0xE201, {{80, "Exit sign"}}},
      {0xB100 - 1, {{80, "Height:"}, {112, "   -1"}}},
      {0xB0F0, {{80, "Height:"}, {112, "  -16"}}},
      {0xB000, {{80, "Height:"}, {112, "0    "}}},
      {0xB000 + 239, {{80, "Height:"}, {112, "239  "}}},
      {0xB100 + 5, {{80, "Height:"}, {112, "    5"}}},
      {10 * 256 + 20, {{80, "XY position or delay time:"}, {188, " 10"}, {200, ","}, {204, " 20"}}},
      {0, {{80, "XY position or delay time:"}, {188, "  0"}, {204, "  0"}}},
      {0xAFFF, {{188, "175"}, {204, "255"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Cell(PlaneId::Info, 2, 2) = c.value;
    PointAt(40, 40);
    DrawStatusLine(state());
    EXPECT_EQ(StatusText(48, 1), "I");
    // The width read is that of the expected text, so its padding counts too: "0    " is aligned
    // left and "    5" right.
    for (const auto& [x, text] : c.fields)
      EXPECT_EQ(StatusText(x, static_cast<int>(text.size())), text) << "at x " << x;
  }
}

TEST_F(StatusLineTest, PointerBeyondTheLevelLeavesTheLineBlankAndDirty) {
  EnterDirectly();
  state().originY = 116;
  // Fills the status line's ten rows with colour 7, so the blank line must come from the call and
  // not from an empty screen.
  std::fill_n(gGraphics.screen + 190 * 320, 320 * 10, 7);
  PointAt(100, 195); // view row 12: level row 128
  DrawStatusLine(state());
  EXPECT_TRUE(StatusLineBlank());
  // The flag stays set so that the line is still due for drawing once the pointer is back on a
  // cell.
  EXPECT_TRUE(state().statusDirty);
  // Pixel row 180 is view row 11, and 116 + 11 = 127 is the last level row.
  PointAt(100, 180);
  DrawStatusLine(state());
  EXPECT_FALSE(state().statusDirty);
  EXPECT_EQ(StatusText(32, 3), "127");
}

// ---- Overview -------------------------------------------------------------------
TEST_F(MapDisplayTest, OverviewShowsTheWallsPlaneAndTheViewFrame) {
  UseMixedCatalogues();
  for (int cy = 0; cy < 128; ++cy)
    for (int cx = 0; cx < 128; ++cx) {
      const bool border = cx == 0 || cy == 0 || cx == 127 || cy == 127;
      const bool room = (cx / 16 + cy / 16) % 2 == 0 && cx % 16 > 2 && cy % 16 > 2;
      // Border walls of 0x110 must appear as their low byte, 16. Elsewhere the colours 36 to 38
      // change from column to column, so a picture shifted by one pixel would show.
      Cell(PlaneId::Walls, cx, cy) = border ? 0x110 : room ? 0 : static_cast<uint16_t>(36 + cx % 3);
      Cell(PlaneId::Sprites, cx, cy) = 7;
    }
  EnterDirectly();
  state().originX = 40;
  state().originY = 50;
  DrawMap(state());
  state().statusDirty = false;
  // Input is queued beforehand because ShowMapOverview takes its key from the script while it
  // runs. The check for no pending input below proves that the key was used up.
  Keys("x"); // ends the overview
  ShowMapOverview(state());
  EXPECT_FALSE(state().statusDirty) << "the view did not move";
  EXPECT_EQ(script::PendingInput(), 0u);
  const uint8_t white = NearestColor(63, 63, 63);
  EXPECT_EQ(white, 15);
  // The level takes one pixel per cell from (96, 36) to (223, 163). This outline of 130 by 130
  // pixels lies just outside it, from 95 to 224 and from 35 to 164.
  for (int i = 0; i < 130; ++i) {
    EXPECT_EQ(Pixel(95 + i, 35), white);
    EXPECT_EQ(Pixel(95 + i, 164), white);
    EXPECT_EQ(Pixel(95, 35 + i), white);
    EXPECT_EQ(Pixel(224, 35 + i), white);
  }
  int wrong = 0;
  for (int cy = 0; cy < 128; ++cy)
    for (int cx = 0; cx < 128; ++cx) {
      // The view frame runs from the origin (40, 50) to (40 + 20, 50 + 12), both ends included,
      // and covers the wall colours beneath it.
      const bool frame = ((cx == 40 || cx == 60) && cy >= 50 && cy <= 62) ||
                         ((cy == 50 || cy == 62) && cx >= 40 && cx <= 60);
      const uint8_t want = frame ? white : static_cast<uint8_t>(Cell(PlaneId::Walls, cx, cy));
      wrong += Pixel(96 + cx, 36 + cy) != want;
    }
  EXPECT_EQ(wrong, 0);
  // The overview has painted over the map area, so the map must be marked for a redraw even though
  // the origin is unchanged.
  EXPECT_TRUE(state().mapDirty);
  EXPECT_EQ(state().originX, 40);
  EXPECT_GE(script::ShowCount(), 0);
  SavePicture("editor_overview.png");
}

} // namespace
} // namespace editor_test
