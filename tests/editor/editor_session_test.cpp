// Whole editor sessions through RunEditor: queued mouse states and keys,
// then the planes, EditorState and the screen as the session left them.
// When the queue runs out the input has ended and reads Escape, which
// ends the session.
#include "tests/support/editor_fixture.h"

namespace editor_test {
namespace {

// Walls whose values are plain colours (no objects), so that view cell
// (i, j) shows colour WallColour(originX + i, originY + j).
uint16_t WallColour(int cx, int cy) { return static_cast<uint16_t>(1 + (cx * 3 + cy * 5) % 100); }

class SessionTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    for (int cy = 0; cy < 128; ++cy)
      for (int cx = 0; cx < 128; ++cx) Cell(PlaneId::Walls, cx, cy) = WallColour(cx, cy);
  }

  // A session on a fresh state, which stays for the test to look at.
  void Run() {
    ASSERT_TRUE(RunEditor(NewState()));
    EXPECT_EQ(script::VideoMode(), 0x03);
    EXPECT_LT(script::ShowCount(), 0) << "pointer left shown";
  }

  // True when every visible view cell shows its level cell's wall colour.
  bool ViewShowsWalls() {
    for (int j = 0; j < 11; ++j)
      for (int i = 0; i < 20; ++i)
        if (Pixel(i * 16 + 1, j * 16 + 1) != WallColour(state().originX + i, state().originY + j))
          return false;
    return true;
  }

  static void SetValue(const std::string& digits) {
    Extended(0x42);
    Keys(digits + "\r");
  }
};

TEST_F(SessionTest, EntryStateGraphicsAndEscInTheFirstPass) {
  const Plane before = PlaneOf(PlaneId::Walls);
  Keys("\x1b");
  Run();
  EXPECT_EQ(script::GraphicsEntries(), 1);
  EXPECT_EQ(state().cellsAcross, 21);
  EXPECT_EQ(state().cellsDown, 13);
  EXPECT_EQ(state().activePlane, PlaneId::Walls);
  EXPECT_EQ(state().currentValue, 0);
  EXPECT_EQ(state().savedValue[0], 0);
  EXPECT_EQ(state().originX, 0);
  EXPECT_TRUE(state().showWalls && state().showSprites && state().showInfo);
  EXPECT_FALSE(state().drawing);
  EXPECT_EQ(PlaneOf(PlaneId::Walls).cells, before.cells);
  EXPECT_TRUE(ViewShowsWalls());
  EXPECT_EQ(script::Dac()[15 * 3], 63) << "palette not loaded";
  EXPECT_EQ(StatusText(48, 1), "W") << "status line not drawn with the font";
  EXPECT_EQ(gGraphics.font, nullptr);
  EXPECT_EQ(gGraphics.palette, nullptr);
}

TEST_F(SessionTest, PaintWithADragAndPickWithTheRightButton) {
  SetValue("7");
  Mouse(0, CellX(2), CellY(2));
  Mouse(1, CellX(2), CellY(2)); // press: paints (2, 2)
  Mouse(1, CellX(3), CellY(2)); // drag: paints (3, 2)
  Mouse(1, CellX(5), CellY(2)); // (4, 2) on the line between is painted too
  Mouse(0, CellX(5), CellY(2)); // release
  Mouse(0, CellX(7), CellY(2)); // moves without painting
  Cell(PlaneId::Walls, 9, 4) = 0x1234;
  Click(CellX(9), CellY(4), 2);  // right button takes 0x1234
  Click(CellX(10), CellY(6), 1); // and paints it
  Run();
  EXPECT_EQ(Cell(PlaneId::Walls, 2, 2), 7);
  EXPECT_EQ(Cell(PlaneId::Walls, 3, 2), 7);
  EXPECT_EQ(Cell(PlaneId::Walls, 4, 2), 7);
  EXPECT_EQ(Cell(PlaneId::Walls, 5, 2), 7);
  EXPECT_EQ(Cell(PlaneId::Walls, 7, 2), WallColour(7, 2));
  EXPECT_EQ(Cell(PlaneId::Walls, 10, 6), 0x1234);
  EXPECT_EQ(state().currentValue, 0x1234);
  EXPECT_EQ(Cell(PlaneId::Sprites, 2, 2), 0);
  for (const auto& [i, j, colour] :
       {std::tuple{2, 2, 7}, {3, 2, 7}, {4, 2, 7}, {5, 2, 7}, {10, 6, 0x34}})
    EXPECT_EQ(Square(i * 16, j * 16), std::vector<uint8_t>(256, colour)) << i << "," << j;
  EXPECT_EQ(Pixel(6 * 16, 2 * 16), WallColour(6, 2));
  // The status line follows the pointer: cell (10, 6) holding 0x1234.
  EXPECT_EQ(StatusText(16, 7), " 10,  6");
  EXPECT_EQ(StatusText(56, 5), " 4660");
}

TEST_F(SessionTest, VisibilitySwitchesAndTheActivePlane) {
  Cell(PlaneId::Sprites, 1, 1) = 0x42;
  Extended(0x3D); // F3: walls hidden
  Extended(0x3F); // F5: info hidden
  Extended(0x3E); // F4
  Extended(0x3E); // F4 again: sprites shown
  Run();
  EXPECT_FALSE(state().showWalls);
  EXPECT_TRUE(state().showSprites);
  EXPECT_FALSE(state().showInfo);
  EXPECT_EQ(Pixel(16, 16), 0) << "hidden walls are cleared";
  EXPECT_EQ(Pixel(16 + 8, 16 + 8), 0x42) << "sprites drawn over the cleared cell";
  EXPECT_EQ(StatusText(0, 3), " S ");

  // F6 keeps one current value per plane.
  testing_support::ResetAll();
  SetUp();
  SetValue("5");
  Extended(0x40); // sprites: 0
  SetValue("9");
  Extended(0x40); // info: 0
  Extended(0x40); // walls: 5 again
  Extended(0x40); // sprites: 9 again
  Run();
  EXPECT_EQ(state().activePlane, PlaneId::Sprites);
  EXPECT_EQ(state().currentValue, 9);
  EXPECT_EQ(state().savedValue[0], 5);
  EXPECT_EQ(state().savedValue[2], 0);
}

// The cursor keys scroll now (see the editing tests); End and Insert, F9
// to F11, Shift-F1 and Ctrl-A stay unbound.
TEST_F(SessionTest, KeysAndButtonsWithoutBindingDoNothing) {
  const Plane walls = PlaneOf(PlaneId::Walls);
  Keys("a5 \r\b\x01");
  for (uint8_t scan : {0x4F, 0x52, 0x43, 0x44, 0x85, 0x3B + 0x19}) Extended(scan);
  Click(CellX(4), CellY(4), 4); // middle press and release
  Mouse(2, CellX(4), CellY(4)); // right press picks from (4, 4) ...
  Mouse(0, CellX(4), CellY(4)); // ... and its release is nothing
  Run();
  EXPECT_EQ(PlaneOf(PlaneId::Walls).cells, walls.cells);
  EXPECT_EQ(state().currentValue, WallColour(4, 4));
  EXPECT_EQ(state().activePlane, PlaneId::Walls);
  EXPECT_TRUE(state().showWalls && state().showSprites && state().showInfo);
  EXPECT_EQ(state().originX, 0);
  EXPECT_EQ(state().originY, 0);
}

// The pointer rests at (x, y) for a pass and then `milliseconds` more, one
// pass per clock step.
struct Rest {
  int milliseconds, x, y;
  bool onPicture = true;
};

void QueueRests(const std::vector<Rest>& rests, uint32_t step) {
  for (const Rest& r : rests) {
    for (int n = 0; n <= r.milliseconds / static_cast<int>(step); ++n) {
      if (r.onPicture) {
        Mouse(0, r.x, r.y);
      } else {
        script::PushMouseOffPicture(0, r.x, r.y);
      }
    }
  }
  Mouse(0, 160, 100); // off the edges for the last pass
}

// The first cell moves at once, then 15 cells a second: 1 + 15 t cells
// after t seconds on an edge, whatever the pace of the passes.
TEST_F(SessionTest, EdgeScrollingMovesFifteenCellsASecondWithinTheClamp) {
  const struct {
    const char* what;
    std::vector<Rest> rests;
    int16_t x, y;
  } cases[] = {
      {"right edge", {{2000, 319, 100}}, 31, 0},
      {"bottom edge", {{500, 160, 199}}, 0, 8},
      {"bottom-right corner to the clamp", {{8000, 319, 199}}, 108, 116},
      {"then up and left diagonally", {{8000, 319, 199}, {2000, 0, 0}}, 77, 85},
      {"back to the top-left clamp", {{8000, 319, 199}, {8000, 0, 0}}, 0, 0},
      {"left edge at origin 0", {{1000, 0, 100}}, 0, 0},
      {"right edge twice", {{1000, 319, 100}, {200, 160, 100}, {1000, 319, 100}}, 32, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ResetAll();
    SetUp();
    script::SetClockStep(20);
    QueueRests(c.rests, 20);
    Run();
    EXPECT_EQ(state().originX, c.x);
    EXPECT_EQ(state().originY, c.y);
    EXPECT_TRUE(ViewShowsWalls());
  }
}

TEST_F(SessionTest, EdgeScrollingKeepsItsPaceAtAnyPollingPace) {
  for (const uint32_t step : {5u, 20u, 50u, 100u}) {
    SCOPED_TRACE(testing::Message() << step << " ms a pass");
    testing_support::ResetAll();
    SetUp();
    script::SetClockStep(step);
    QueueRests({{2000, 319, 199}}, step);
    Run();
    EXPECT_EQ(state().originX, 31);
    EXPECT_EQ(state().originY, 31);
  }
}

TEST_F(SessionTest, NoEdgeScrollingWhileThePointerIsOffThePicture) {
  const struct {
    const char* what;
    std::vector<Rest> rests;
    int16_t x;
  } cases[] = {
      {"off, on the right edge", {{2000, 319, 100, false}}, 0},
      {"off, then on", {{1000, 319, 100, false}, {1000, 319, 100}}, 16},
      {"on, off, on again", {{1000, 319, 100}, {1000, 319, 100, false}, {1000, 319, 100}}, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ResetAll();
    SetUp();
    script::SetClockStep(20);
    QueueRests(c.rests, 20);
    Run();
    EXPECT_EQ(state().originX, c.x);
    EXPECT_EQ(state().originY, 0);
  }
}

// A pass after a long pause (a dialogue, a stalled machine) moves the view
// as after a short one.
TEST_F(SessionTest, ALongPauseOnTheEdgeDoesNotJumpTheView) {
  EnterDirectly();
  PointAt(160, 100);
  EdgeScroll(state());
  PointAt(319, 100);
  EdgeScroll(state()); // arriving: one cell at once
  EXPECT_EQ(state().originX, 1);
  script::AdvanceClock(60'000);
  EdgeScroll(state());
  EXPECT_LE(state().originX, 3);
  EXPECT_GT(state().originX, 1);
}

// A run that leaves the info plane active with a value, the walls hidden
// and the view moved; the next run paints 0 into the walls plane of a
// view at (0, 0) with every plane shown.
TEST_F(SessionTest, EveryEntryStartsAfresh) {
  Extended(0x40);
  Extended(0x40); // info
  SetValue("9");
  Extended(0x3D); // walls hidden
  QueueRests({{500, 319, 199}}, script::kDefaultClockStep);
  ASSERT_TRUE(RunEditor(planes, TheCatalogues()));
  ASSERT_EQ(script::PendingInput(), 0u);
  Click(CellX(2), CellY(3));
  Mouse(0, CellX(6), CellY(3));
  ASSERT_TRUE(RunEditor(planes, TheCatalogues()));
  EXPECT_EQ(script::GraphicsEntries(), 2);
  EXPECT_EQ(Cell(PlaneId::Walls, 2, 3), 0);
  EXPECT_EQ(Cell(PlaneId::Info, 2, 3), 0);
  EXPECT_EQ(Square(2 * 16, 3 * 16), std::vector<uint8_t>(256, 0));
  EXPECT_EQ(Pixel(16 * 6, 16 * 3), WallColour(6, 3)) << "view not at (0, 0) or walls hidden";
  EXPECT_EQ(StatusText(0, 3), "WSI");
  EXPECT_EQ(StatusText(48, 1), "W");
}

TEST_F(SessionTest, AClickShorterThanAPassPaints) {
  SetValue("7");
  Mouse(0, CellX(3), CellY(3));
  script::PushMouseChanges({1, 0}, CellX(3), CellY(3)); // press and release between two passes
  Mouse(0, CellX(8), CellY(3));
  Run();
  EXPECT_EQ(Cell(PlaneId::Walls, 3, 3), 7);
  EXPECT_FALSE(state().drawing);
  EXPECT_EQ(Cell(PlaneId::Walls, 4, 3), WallColour(4, 3));
  EXPECT_EQ(Cell(PlaneId::Walls, 8, 3), WallColour(8, 3)) << "the release was lost";
}

// The origin is clamped to 0..108 and 0..116; the map and the status line
// are marked for redrawing only when the origin changes.
TEST_F(SessionTest, ViewOriginClampsAndMarksOnlyChanges) {
  EnterDirectly();
  const struct {
    int16_t fromX, fromY; // origin before
    int16_t x, y;         // asked for
    int16_t originX, originY;
    bool redraw;
  } cases[] = {
      {0, 0, 200, -5, 108, 0, true},
      {0, 0, 50, 300, 50, 116, true},
      {0, 0, -1, -1, 0, 0, false},
      {108, 116, 109, 117, 108, 116, false},
      {5, 7, 5, 7, 5, 7, false},
      {5, 7, 6, 7, 6, 7, true},
      {5, 7, 5, 6, 5, 6, true},
      {3, 3, 108, 116, 108, 116, true},
      {0, 0, -32768, 32767, 0, 116, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " from " << c.fromX << "," << c.fromY);
    state().originX = c.fromX;
    state().originY = c.fromY;
    state().mapDirty = state().statusDirty = false;
    SetViewOrigin(state(), c.x, c.y);
    EXPECT_EQ(state().originX, c.originX);
    EXPECT_EQ(state().originY, c.originY);
    EXPECT_EQ(state().mapDirty, c.redraw);
    EXPECT_EQ(state().statusDirty, c.redraw);
  }
}

// F3 to F5 mark the map and the status line; F6 only the status line.
TEST_F(SessionTest, SwitchesMarkWhatTheyChange) {
  EnterDirectly();
  const struct {
    const char* what;
    void (*action)(EditorState&);
    bool EditorState::*shown; // the switch it inverts, or none
    bool map;
  } cases[] = {
      {"F3", ToggleWalls, &EditorState::showWalls, true},
      {"F4", ToggleSprites, &EditorState::showSprites, true},
      {"F5", ToggleInfo, &EditorState::showInfo, true},
      {"F6", NextPlane, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool expected : {false, true}) { // twice: hidden, then shown again
      state().mapDirty = state().statusDirty = false;
      c.action(state());
      if (c.shown != nullptr) {
        EXPECT_EQ(state().*c.shown, expected);
      }
      EXPECT_EQ(state().mapDirty, c.map);
      EXPECT_TRUE(state().statusDirty);
    }
  }
  EXPECT_TRUE(state().showWalls && state().showSprites && state().showInfo);
  EXPECT_EQ(state().activePlane, PlaneId::Info); // two presses of F6 from walls
}

TEST_F(SessionTest, OverviewClickMovesTheViewWithinTheClamp) {
  const struct {
    int x, y;
    int16_t originX, originY;
  } cases[] = {
      {146, 96, 40, 54},    // clicked cell in view column 10, row 6
      {96, 36, 0, 0},       // top-left of the square
      {223, 163, 108, 116}, // bottom-right, clamped
      {50, 50, 5, 0},       // outside: the view stays
      {224, 100, 5, 0},     // just right of the square
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "click " << c.x << "," << c.y);
    testing_support::ResetAll();
    SetUp();
    QueueRests({{280, 319, 100}}, script::kDefaultClockStep); // view at (5, 0)
    Extended(0x3C);
    Mouse(0, c.x, c.y); // the move is flushed when the overview opens
    Mouse(0, c.x, c.y);
    Mouse(2, c.x, c.y); // a right press and its release are ignored
    Mouse(0, c.x, c.y);
    Mouse(1, c.x, c.y); // the left press ends it
    Run();
    EXPECT_EQ(state().originX, c.originX);
    EXPECT_EQ(state().originY, c.originY);
    EXPECT_TRUE(ViewShowsWalls()) << "map not redrawn after the overview";
  }
}

TEST_F(SessionTest, WithoutDisplayTheEditorDoesNotRun) {
  script::SetDisplayAvailable(false);
  Keys("\x1b");
  EXPECT_FALSE(RunEditor(planes, TheCatalogues()));
  EXPECT_EQ(script::VideoMode(), 0x03);
  EXPECT_EQ(script::PendingInput(), 1u);
  EXPECT_NE(script::Transcript().find("No graphics display available."), std::string::npos);
}

TEST_F(SessionTest, WithoutPaletteAndFontFilesTheEditorStillRuns) {
  std::filesystem::remove("vexlan.pal");
  std::filesystem::remove("vexlan.fon");
  SetValue("3");
  Click(CellX(1), CellY(1));
  Run();
  EXPECT_EQ(Cell(PlaneId::Walls, 1, 1), 3);
  for (int k = 0; k < 768; ++k) ASSERT_EQ(script::Dac()[k], 0);
  EXPECT_EQ(StatusText(0, 80), std::string(80, ' ')) << "text drawn without a font";
}

// A level with icons in every plane, painted in a session, for a person to
// look at.
TEST_F(SessionTest, PictureOfTheMap) {
  wallCatalogue = MakeCatalogue({{1, "Red brick", IconKind::Brick, 16},
                                 {2, "Stone", IconKind::Holes, 48},
                                 {3, "Wood", IconKind::Brick, 32}});
  spriteCatalogue = MakeCatalogue({{10, "Green ball", IconKind::Ball, 64}});
  infoCatalogue = MakeCatalogue({{20, "Go east", IconKind::Arrow, 96}});
  for (int cy = 0; cy < 128; ++cy)
    for (int cx = 0; cx < 128; ++cx) {
      const bool wall = cx % 8 == 0 || cy % 6 == 0;
      Cell(PlaneId::Walls, cx, cy) = wall ? static_cast<uint16_t>(1 + (cx / 8 + cy / 6) % 3) : 5;
      Cell(PlaneId::Sprites, cx, cy) = (cx % 8 == 4 && cy % 6 == 3) ? 10 : 0;
      Cell(PlaneId::Info, cx, cy) = (cx % 8 == 2 && cy % 6 == 2) ? 20 : 0;
    }
  SetValue("2");
  Mouse(0, CellX(5), CellY(4));
  for (int i = 5; i < 12; ++i) Mouse(1, CellX(i), CellY(4));
  Mouse(0, CellX(11), CellY(4));
  Mouse(0, CellX(8), CellY(3));
  Run();
  EXPECT_EQ(Cell(PlaneId::Walls, 9, 4), 2);
  EXPECT_EQ(StatusText(80, 5), "Stone");
  SavePicture("editor_map.png");
}

} // namespace
} // namespace editor_test
