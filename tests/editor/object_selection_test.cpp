// Painting and picking under the pointer, and the object list of F7.
#include <functional>

#include "tests/support/editor_fixture.h"

namespace editor_test {
namespace {

// These tests detect drawing by filling the screen with colour 201 first: a square that is drawn
// loses that colour, and one that is left alone keeps it.
class SelectionTest : public EditorTest {
 protected:
  // Rows are cut off at the bottom of the screen but columns are not checked, so x must be between
  // 0 and 304.
  void Poison(int x, int y) {
    for (int j = 0; j < 16 && y + j < 200; ++j)
      for (int i = 0; i < 16; ++i) gGraphics.screen[(y + j) * 320 + x + i] = 201;
  }
};

TEST_F(SelectionTest, PaintingRedrawsOnlyTheChangedCell) {
  EnterDirectly();
  DrawMap(state());
  // A direct write does not go through SetCell and leaves no mark. The cell now holds 44 while the
  // screen still shows 0, so a redraw of the whole map would give itself away at pixel (96, 96).
  Cell(PlaneId::Walls, 6, 6) = 44; // changed behind the display's back
  state().currentValue = 9;
  state().statusDirty = false;
  PointAt(CellX(2), CellY(3));
  PaintAtCursor(state());
  ShowChangedCells(state());
  EXPECT_EQ(Cell(PlaneId::Walls, 2, 3), 9);
  // No catalogue is set and the other planes are empty here, so wall 9 fills its square with plain
  // colour 9.
  EXPECT_EQ(Square(32, 48), std::vector<uint8_t>(256, 9));
  EXPECT_EQ(Pixel(6 * 16, 6 * 16), 0) << "another cell was redrawn";
  EXPECT_TRUE(state().statusDirty);
  EXPECT_GE(script::ShowCount(), 0);

  // The same value again changes and redraws nothing.
  Poison(32, 48);
  state().statusDirty = false;
  PaintAtCursor(state());
  ShowChangedCells(state());
  EXPECT_EQ(Pixel(32, 48), 201);
  EXPECT_FALSE(state().statusDirty);
}

TEST_F(SelectionTest, PaintingWhereNothingOrNoCellIsShown) {
  EnterDirectly();
  state().currentValue = 0x77;
  // At y 195 the pointer is in view row 12, behind the status line. With origin 10 that is level
  // row 22, which is written but not shown. With origin 116 it is row 128, past the end, and
  // nothing may change. A hidden plane is still written.
  const struct {
    const char* what;
    int16_t originY;
    PlaneId plane;
    bool showSprites;
    int x, y;
    int cx, cy; // the cell written, or cx = -1 for none
  } cases[] = {
      {"status line: view row 12, not drawn", 10, PlaneId::Walls, true, 40, 195, 2, 22},
      {"status line below the level", 116, PlaneId::Walls, true, 40, 195, -1, 0},
      {"hidden sprites plane", 0, PlaneId::Sprites, false, 40, 40, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    state().originY = c.originY;
    state().activePlane = c.plane;
    state().showSprites = c.showSprites;
    // A copy is taken for each case, so what an earlier case painted is part of the starting point
    // and does not count as a change.
    const Plane before = PlaneOf(c.plane);
    ClearScreen(201);
    DrawMap(state());
    const std::vector<uint8_t> shown = ScreenCopy();
    PointAt(c.x, c.y);
    PaintAtCursor(state());
    ShowChangedCells(state());
    EXPECT_EQ(ScreenCopy(), shown);
    Plane expected = before;
    // Cells are stored row by row, 128 to a row. The cases without a target have cx = -1 and
    // expect the plane exactly as it was.
    if (c.cx >= 0) expected.cells[static_cast<size_t>(c.cy * 128 + c.cx)] = 0x77;
    EXPECT_EQ(PlaneOf(c.plane).cells, expected.cells);
  }
}

// Every change goes through SetCell, which marks the cell in the record of
// changed cells; the map display then draws the marked cells that are on
// screen, each once, and nothing else.
TEST_F(SelectionTest, ChangedCellsAreRedrawnOnceWhereTheyShow) {
  EnterDirectly();
  state().originX = 10;
  state().originY = 20;
  // Written directly before the map is drawn, so that the later SetCell with the same 33 finds
  // nothing to change.
  Cell(PlaneId::Walls, 15, 25) = 33;
  const Plane walls = PlaneOf(PlaneId::Walls);
  const Plane sprites = PlaneOf(PlaneId::Sprites);
  const Plane info = PlaneOf(PlaneId::Info);
  DrawMap(state());
  // Covers just the map area. From here on a pixel other than 201 was drawn by ShowChangedCells.
  std::fill_n(gGraphics.screen, 190 * 320, 201);
  state().statusDirty = false;
  const struct {
    PlaneId plane;
    int16_t cx, cy;
    uint16_t value;
    bool shows; // its square is drawn
  } changes[] = {
      {PlaneId::Walls, 10, 20, 5, true},     // view cell (0, 0)
      {PlaneId::Sprites, 29, 31, 7, true},   // (19, 11), the bottom band
      {PlaneId::Info, 12, 22, 0x4321, true}, // (2, 2): no object, no pixels of its own
      {PlaneId::Walls, 15, 25, 33, false},   // holds that value already
      {PlaneId::Walls, 30, 20, 9, false},    // view column 20, beyond the screen
      {PlaneId::Walls, 10, 32, 9, false},    // view row 12, under the status line
      {PlaneId::Walls, 9, 21, 9, false},     // left of the view
      {PlaneId::Walls, 200, 5, 9, false},    // outside the level
  };
  // All changes are made before a single display call, so the marks must survive several edits on
  // different planes.
  for (const auto& c : changes) SetCell(state(), c.plane, {c.cx, c.cy}, c.value);
  EXPECT_TRUE(state().statusDirty);
  ShowChangedCells(state());
  EXPECT_GE(script::ShowCount(), 0);

  Plane expectWalls = walls, expectSprites = sprites, expectInfo = info;
  for (const auto& c : changes) {
    // Leaves out the cell outside the level. Its index, 5 * 128 + 200 = 840, would otherwise fall
    // on column 72 of row 6.
    if (c.cx >= 128) continue;
    Plane& plane = c.plane == PlaneId::Walls     ? expectWalls
                   : c.plane == PlaneId::Sprites ? expectSprites
                                                 : expectInfo;
    plane.cells[static_cast<size_t>(c.cy * 128 + c.cx)] = c.value;
  }
  EXPECT_EQ(PlaneOf(PlaneId::Walls).cells, expectWalls.cells);
  EXPECT_EQ(PlaneOf(PlaneId::Sprites).cells, expectSprites.cells);
  EXPECT_EQ(PlaneOf(PlaneId::Info).cells, expectInfo.cells);

  // Drawn squares hold their cells; every other map pixel is untouched.
  std::vector<uint8_t> want(190 * 320, 201);
  for (const auto& c : changes) {
    if (!c.shows) continue;
    const int i = c.cx - 10, j = c.cy - 20;
    for (int y = 0; y < 16 && j * 16 + y < 190; ++y)
      for (int x = 0; x < 16; ++x) {
        // Without a catalogue, sprite 7 is a square from pixel 4 to 12 over wall 0. The info cell
        // shows wall colour 0 throughout, which still differs from 201 and so proves that it was
        // redrawn.
        const bool square = c.plane == PlaneId::Sprites && x >= 4 && x <= 12 && y >= 4 && y <= 12;
        want[static_cast<size_t>((j * 16 + y) * 320 + i * 16 + x)] = c.plane == PlaneId::Walls ? 5
                                                                     : square                  ? 7
                                                                                               : 0;
      }
  }
  EXPECT_EQ(std::vector<uint8_t>(script::Screen(), script::Screen() + 190 * 320), want);

  // The marks are gone once drawn.
  std::fill_n(gGraphics.screen, 190 * 320, 201);
  // With nothing changed since the last call, the fresh fill must stay untouched.
  ShowChangedCells(state());
  EXPECT_EQ(std::vector<uint8_t>(script::Screen(), script::Screen() + 190 * 320),
            std::vector<uint8_t>(190 * 320, 201));
}

TEST_F(SelectionTest, PickingTakesTheCellOfTheActivePlane) {
  EnterDirectly();
  // The same cell gets a different value on the walls plane, so picking from the wrong plane would
  // give 12.
  Cell(PlaneId::Info, 3, 1) = 0xB0F0;
  Cell(PlaneId::Walls, 3, 1) = 12;
  state().activePlane = PlaneId::Info;
  state().currentValue = 5;
  PointAt(CellX(3), CellY(1));
  PickAtCursor(state());
  EXPECT_EQ(state().currentValue, 0xB0F0);
  EXPECT_TRUE(state().statusDirty);
  PointAt(CellX(4), CellY(1)); // an empty cell gives 0
  PickAtCursor(state());
  EXPECT_EQ(state().currentValue, 0);
  state().currentValue = 5;
  state().originY = 116;
  // Pixel row 196 is view row 12, so with origin 116 the pointer is at level row 128 and there is
  // no cell to pick from.
  PointAt(CellX(3), 196); // below the level: no change
  PickAtCursor(state());
  EXPECT_EQ(state().currentValue, 5);
}

// ---- Object list --------------------------------------------------------------
std::vector<ObjectEntry> Objects(int count, uint16_t firstId) {
  // Ids rise in steps of 3, so a row number cannot pass for an id. Each fifth object has no name
  // and the third of each four has no icon, which brings both gaps into the list.
  std::vector<ObjectEntry> entries;
  for (int n = 0; n < count; ++n) {
    std::optional<std::string> name;
    if (n % 5 != 4) name = "Object " + std::to_string(n + 1);
    const IconKind kinds[] = {IconKind::Brick, IconKind::Ball, IconKind::None, IconKind::Arrow};
    entries.push_back({static_cast<uint16_t>(firstId + 3 * n), name, kinds[n % 4],
                       static_cast<uint8_t>(16 + 8 * (n % 12))});
  }
  return entries;
}

uint16_t IdOf(int n, uint16_t firstId = 100) {
  // Counts objects from 1, as their names do, while Objects counts from 0. Object 7 has id 100 + 3
  // * 6 = 118.
  return static_cast<uint16_t>(firstId + 3 * (n - 1));
}

void Rest(int passes, int y) {
  // Each queued entry is one pass with no button held, so the number of passes decides how long
  // the pointer rests.
  for (int n = 0; n < passes; ++n) Mouse(0, 100, y);
}

void ClickAt(int y) {
  // The pointer first arrives with the button up, so that the press that follows is a new one.
  Mouse(0, 100, y);
  Mouse(1, 100, y);
}

TEST_F(SelectionTest, ObjectListSessions) {
  const struct {
    const char* what;
    int objects;
    // Only queues input. It runs after the key that opens the list has been queued, and before
    // RunEditor reads anything.
    std::function<void()> script;
    uint16_t value; // currentValue afterwards; 77 is the value before
  } cases[] = {
      {"resting on the bottom row moves until the last object is on top", 30,
       [] {
         // Reaching object 30 takes 29 steps. The 160 passes allow about 34, so the list also has
         // to stop at its end. Pixel row 199 is in row 12, the bottom one.
         Rest(160, 199); // 2.2 s: one at once, then 15 a second
         ClickAt(5);
       },
       IdOf(30)},
      {"resting on the top row moves back and stops at the first", 30,
       [] {
         Rest(10, 199);
         // Twice as many passes go up as went down, so the list reaches its first object and has
         // to stop there. The click at y 40 is in row 2 and picks object 3.
         Rest(20, 0);
         ClickAt(40);
       },
       IdOf(3)},
      {"a click on a row after scrolling", 30,
       [] {
         Rest(11, 199); // one at once, two more in 10 passes of 14 ms
         // After three steps object 4 is on top. Pixel row 63 is the last line of row 3, which
         // shows object 7.
         ClickAt(16 * 3 + 15);
       },
       IdOf(7)},
      {"y 195 selects row 12, shown only in part", 30, [] { ClickAt(195); }, IdOf(13)},
      {"a click below the last row", 3, [] { ClickAt(5 * 16 + 3); }, 77},
      {"a click in an empty list", 0, [] { ClickAt(5); }, 77},
      {"Esc", 30, [] { Keys("\x1b"); }, 77},
      {"other keys and buttons do not end the list", 30,
       [] {
         Keys("a\r");
         Extended(0x41);
         Mouse(0, 100, 20);
         Mouse(2, 100, 20);
         Mouse(0, 100, 20);
         // Row 1 still holds object 2, so none of the input before this click closed or moved the
         // list.
         ClickAt(20);
       },
       IdOf(2)},
      {"F7 again starts at the first object", 30,
       [] {
         // Scrolls at least one step, so a list that kept its old position would not give object 1
         // for the click in the top row.
         Rest(5, 199);
         Keys("\x1b");
         Mouse(0, 100, 100);
         Extended(0x41);
         ClickAt(5);
       },
       IdOf(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one test body, so the fixture has to be reset and set up by hand before
    // each.
    testing_support::ResetAll();
    SetUp();
    wallCatalogue = MakeCatalogue(Objects(c.objects, 100));
    // Types 77 as the current value, so that a session that selects nothing can be told from one
    // that picks an id.
    Extended(0x42);
    Keys("77\r");
    Extended(0x41);
    c.script();
    ASSERT_TRUE(RunEditor(NewState()));
    EXPECT_EQ(state().currentValue, c.value);
    // The list has gone: the map (every wall 0, colour 0) is drawn again.
    int lit = 0;
    // Looks at the 190 map rows alone, since the status line below has text of its own.
    for (int k = 0; k < 190 * 320; ++k) lit += script::Screen()[k] != 0;
    EXPECT_EQ(lit, 0);
  }
}

TEST_F(SelectionTest, ObjectListUsesTheActivePlanesCatalogue) {
  wallCatalogue = MakeCatalogue(Objects(5, 100));
  spriteCatalogue = MakeCatalogue(Objects(5, 500));
  Extended(0x40); // sprites
  Extended(0x41);
  // Pixel row 18 is in row 1, the second object, whose id on the sprites plane is 500 + 3 = 503.
  ClickAt(16 + 2);
  Mouse(0, 100, 16 + 2); // the release, seen by the main loop
  // Painting with the picked value shows that it goes to the sprites plane and leaves the walls at
  // 0.
  Click(CellX(3), CellY(3));
  ASSERT_TRUE(RunEditor(NewState()));
  EXPECT_EQ(state().currentValue, IdOf(2, 500));
  EXPECT_EQ(Cell(PlaneId::Sprites, 3, 3), IdOf(2, 500));
  EXPECT_EQ(Cell(PlaneId::Walls, 3, 3), 0);
}

TEST_F(SelectionTest, ListRowsShowIconIdAndName) {
  wallCatalogue = MakeCatalogue(Objects(30, 100));
  EnterDirectly();
  ObjectList list;
  list.catalogue = wallCatalogue.get();
  // NthObject counts from 0. The row on top therefore has id 100 + 3 * 2 = 106.
  list.firstShown = NthObject(*wallCatalogue, 2); // object 3 on top
  list.redraw = true;
  ClearScreen(201);
  DrawObjectList(list);
  EXPECT_FALSE(list.redraw);
  // Thirteen rows of 16 pixels make 208, so the last one shows only its upper 8 lines on a screen
  // of 200.
  for (int k = 0; k < 13; ++k) {
    SCOPED_TRACE(k);
    const ObjectDef* object = NthObject(*wallCatalogue, 2 + k);
    for (int j = 0; j < 16 && 16 * k + j < 200; ++j)
      for (int i = 0; i < 16; ++i) {
        const std::optional<IconView> icon = ObjectIcon(*object);
        // An object without icon gets a square in its id's low byte, much as a wall does on the
        // map.
        const uint8_t want =
            icon ? icon->pixels[static_cast<size_t>(j * 16 + i)] : static_cast<uint8_t>(object->id);
        ASSERT_EQ(Pixel(i, 16 * k + j), want) << i << "," << j;
      }
    // Skips the text checks for a row whose characters would run past the bottom of the screen.
    if (16 * k + 4 + kGlyphH > 200) continue;
    EXPECT_EQ(ReadText(20, 16 * k + 4, 5), "  " + std::to_string(106 + 3 * k)); // ids 100 + 3n
    const std::string name(ObjectName(*object).value_or(""));
    // The padding proves that the rest of the field is blank. Names must not exceed 12 characters,
    // or the unsigned subtraction wraps around.
    EXPECT_EQ(ReadText(44, 16 * k + 4, 12), name + std::string(12 - name.size(), ' '));
    // Column 17 lies between the icon and the id at x 20, so it turns from 201 to 0 only if the
    // row's background is filled as well.
    EXPECT_EQ(Pixel(17, 16 * k + 8), 0) << "row not cleared";
  }
  SavePicture("editor_object_list.png");
}

} // namespace
} // namespace editor_test
