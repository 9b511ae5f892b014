// Editing power in whole editor sessions: undo and redo, the fill tools,
// the selection and the clipboard, keyboard scrolling, the grid, and the
// frames drawn over the map.
#include <functional>
#include <stdexcept>
#include <tuple>

#include "tests/support/editor_fixture.h"

namespace editor_test {
namespace {

constexpr uint8_t kCtrlC = 3;
constexpr uint8_t kCtrlG = 7;
constexpr uint8_t kCtrlV = 22;
constexpr uint8_t kCtrlX = 24;
constexpr uint8_t kCtrlY = 25;
constexpr uint8_t kCtrlZ = 26;
constexpr uint8_t kScanDelete = 0x53;
constexpr uint8_t kScanUp = 0x48;
constexpr uint8_t kScanDown = 0x50;
constexpr uint8_t kScanLeft = 0x4B;
constexpr uint8_t kScanRight = 0x4D;
constexpr uint8_t kScanPgUp = 0x49;
constexpr uint8_t kScanPgDn = 0x51;
constexpr uint8_t kScanHome = 0x47;

// Values from 1 to 100 that change from a cell to its neighbours, so a shifted copy shows: (2, 2)
// holds 17, (3, 2) 20 and (2, 3) 22. None is 0, so an erased cell differs from an untouched one.
uint16_t WallColour(int cx, int cy) { return static_cast<uint16_t>(1 + (cx * 3 + cy * 5) % 100); }

// Ctrl-Z as typed with a shift key held, the flags let go after it.
constexpr uint16_t kCtrlShiftZ = 0x100 | kCtrlZ;
constexpr uint16_t kCtrlRightShiftZ = 0x200 | kCtrlZ;
void EditKey(uint16_t key) {
  const uint8_t shift = key == kCtrlShiftZ        ? platform::kShiftLeft
                        : key == kCtrlRightShiftZ ? platform::kShiftRight
                                                  : 0;
  if (shift != 0) script::PushShiftFlags(platform::kCtrl | shift);
  script::PushKey(static_cast<uint8_t>(key));
  if (shift != 0) script::PushShiftFlags(0);
}
// Lays the outline of a rectangle of cells over an expected map area.
void AddOutline(std::vector<uint8_t>& map, CellRect rect, int originX, int originY,
                uint8_t colour) {
  const int left = (rect.left - originX) * 16, right = (rect.right - originX + 1) * 16 - 1;
  const int top = (rect.top - originY) * 16, bottom = (rect.bottom - originY + 1) * 16 - 1;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const bool edge = x == left || x == right || y == top || y == bottom;
      if (edge && x >= 0 && x < 320 && y >= 0 && y < 190)
        map[static_cast<size_t>(y * 320 + x)] = colour;
    }
  }
}

// Planes from rows of characters laid at the level's top-left: '.' 0,
// '#' 1, 'o' 5; every other cell holds `rest`.
Plane PlaneFrom(const std::vector<std::string>& rows, uint16_t rest) {
  Plane plane;
  // Filled first and then written over, so a '.' within the rows is a real 0 even when the rest
  // holds something else.
  plane.cells.fill(rest);
  for (size_t j = 0; j < rows.size(); ++j) {
    for (size_t i = 0; i < rows[j].size(); ++i) {
      const char c = rows[j][i];
      plane.cells[j * 128 + i] = c == '#' ? 1 : c == 'o' ? 5 : 0;
    }
  }
  return plane;
}

// Gives each test walls set by WallColour, so that the map area can be worked out from the walls
// plane alone.
class EditingTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    for (int cy = 0; cy < 128; ++cy)
      for (int cx = 0; cx < 128; ++cx) Cell(PlaneId::Walls, cx, cy) = WallColour(cx, cy);
    Mouse(0, 160, 100); // the pointer away from the scrolling edges
  }

  // Makes the start of a table's case the same as the start of a test, so that no case sees
  // planes, input or history of the one before. SetUp builds on the state that ResetAll has
  // cleared, so the order matters.
  void Restart() {
    testing_support::ResetAll();
    SetUp();
  }

  // One pass more after the queued input, with the pointer off the map's
  // edges, so that the screen shows what the last action changed.
  void Run() {
    Mouse(0, 160, 100);
    // NewState makes the state that state() returns afterwards, so the tests can look into it when
    // the session is over.
    ASSERT_TRUE(RunEditor(NewState()));
    // Mode 3 is the text mode: the editor has left graphics again.
    EXPECT_EQ(script::VideoMode(), 0x03);
  }

  // Finds the entry that the nearest-colour search picks in the test palette. The file's
  // components are divided by 4 to the range 0 to 63, so 80 becomes 20. SetPalette gets the
  // address of a local, so it has to be set back to null before the return.
  static uint8_t TestPaletteColour(uint8_t red, uint8_t green, uint8_t blue) {
    Palette palette;
    const std::vector<uint8_t> rgb = PaletteFile();
    for (size_t i = 0; i < 768; ++i) palette.rgb[i] = static_cast<uint8_t>(rgb[i] / 4);
    SetPalette(&palette);
    const uint8_t colour = NearestColor(red, green, blue);
    SetPalette(nullptr);
    return colour;
  }
};

// Two strokes, then undo and redo keys: the walls plane and the view as
// after no stroke (0), the first (1) or both (2).
TEST_F(EditingTest, StrokesUndoneAndRedoneCellForCell) {
  Plane stages[3] = {PlaneOf(PlaneId::Walls), {}, {}};
  stages[1] = stages[0];
  // The first drag below names columns 2, 3 and 5; column 4 must be painted as well, although the
  // pointer jumps over it.
  for (int cx : {2, 3, 4, 5}) stages[1].cells[static_cast<size_t>(2 * 128 + cx)] = 7;
  stages[2] = stages[1];
  // Cell (3, 2) belongs to both strokes: undoing the second must bring back the 7 of the first,
  // not the value at the start.
  for (int cy : {2, 3, 4}) stages[2].cells[static_cast<size_t>(cy * 128 + 3)] = 9;

  const struct {
    std::vector<uint16_t> keys; // kCtrlShiftZ: Ctrl-Z with the left or the right shift key
    int stage;
  } cases[] = {
      {{}, 2},
      {{kCtrlZ}, 1},
      {{kCtrlZ, kCtrlZ}, 0},
      {{kCtrlZ, kCtrlZ, kCtrlZ}, 0}, // nothing more to undo
      {{kCtrlY}, 2},                 // nothing to redo
      {{kCtrlZ, kCtrlZ, kCtrlY}, 1},
      {{kCtrlZ, kCtrlZ, kCtrlY, kCtrlY, kCtrlY}, 2},
      {{kCtrlZ, kCtrlY, kCtrlZ}, 1},
      {{kCtrlZ, kCtrlZ, kCtrlShiftZ}, 1},
      {{kCtrlZ, kCtrlZ, kCtrlShiftZ, kCtrlRightShiftZ}, 2},
      {{kCtrlZ, kCtrlShiftZ, kCtrlZ}, 1}, // the shift key let go again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, stage " << c.stage);
    Restart();
    SetValue("7");
    Drag({{2, 2}, {3, 2}, {5, 2}});
    SetValue("9");
    Drag({{3, 2}, {3, 3}, {3, 4}}); // over a cell of the first stroke
    for (uint16_t key : c.keys) EditKey(key);
    Run();
    EXPECT_EQ(PlaneDifference(PlaneOf(PlaneId::Walls), stages[c.stage]), "");
    // The planes could be right under a stale picture; this shows that undo and redo also draw the
    // changed cells again.
    EXPECT_EQ(MapDifference(ExpectedMap(stages[c.stage], 0, 0)), "");
  }
}

// An action's scope closes its step however the action ends: at its end,
// at an early return or by an exception.
TEST_F(EditingTest, AnEditScopeClosesItsStepOnEveryWayOut) {
  enum class Exit { End, Return, Throw };
  const auto action = [](EditorState& s, Exit exit) {
    // Closing is left to the destructor, so the scope needs a name: an unnamed temporary would be
    // gone before the first SetCell.
    const EditScope step(s);
    SetCell(s, PlaneId::Walls, {1, 1}, 1000);
    if (exit == Exit::Return) return;
    if (exit == Exit::Throw) throw std::runtime_error("stopped");
    SetCell(s, PlaneId::Walls, {2, 1}, 1000);
  };
  const struct {
    const char* what;
    Exit exit;
    uint32_t cells;
  } cases[] = {{"at its end", Exit::End, 2},
               {"at a return", Exit::Return, 1},
               {"by a throw", Exit::Throw, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    NewState();
    try {
      action(state(), c.exit);
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(state().history.open.empty());
    ASSERT_EQ(state().history.steps.size(), 1u);
    // The count shows how far the action came: two cells at its end, one on the early ways out.
    // Cells changed before the exception stay changed and are in the step, so they can be undone.
    EXPECT_EQ(state().history.steps.back().cells, c.cells);
  }
}

// The funnel records every cell it changes, in any plane and whether or not
// the view shows it, with the rectangle around them, and draws nothing;
// undo's writing back is recorded the same way.
TEST_F(EditingTest, TheRecordOfChangedCellsHoldsEveryChangeAndNoOther) {
  EnterDirectly();
  EditorState& s = state();
  DrawMap(s);
  const std::vector<uint8_t> shown = ScreenCopy();
  SetCell(s, PlaneId::Walls, {3, 4}, 1000);             // on screen
  SetCell(s, PlaneId::Sprites, {120, 100}, 7);          // far from the view
  SetCell(s, PlaneId::Info, {3, 4}, 9);                 // the same cell, another plane
  SetCell(s, PlaneId::Walls, {7, 7}, WallColour(7, 7)); // no change
  SetCell(s, PlaneId::Walls, {200, 3}, 1);              // outside the level
  EXPECT_EQ(ScreenCopy(), shown);

  const auto expectMarks = [&](const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(s.changedCells.bounds);
    EXPECT_EQ(*s.changedCells.bounds, (CellRect{3, 4, 120, 100}));
    EXPECT_EQ(s.changedCells.marks.count(), 2u);
    EXPECT_TRUE(s.changedCells.Contains({3, 4}));
    EXPECT_TRUE(s.changedCells.Contains({120, 100}));
    EXPECT_FALSE(s.changedCells.Contains({7, 7}));
    EXPECT_FALSE(s.changedCells.Contains({4, 4}));
  };
  expectMarks("changes");
  s.changedCells.Clear();
  EXPECT_TRUE(s.changedCells.Empty());
  EXPECT_EQ(s.changedCells.marks.count(), 0u);
  EndEditStep(s);
  Undo(s);
  expectMarks("undo");
}

// A stroke's step stays open from the press to the release; an action
// begun meanwhile ends the stroke first, so that each is a step of its own,
// and leaving the editor with the button held closes the stroke.
TEST_F(EditingTest, AStrokeIsOneStepFromPressToItsEnd) {
  NewState();
  BeginStroke(state());
  EXPECT_TRUE(state().drawing);
  SetCell(state(), PlaneId::Walls, {3, 3}, 5);
  SetCell(state(), PlaneId::Walls, {4, 3}, 5);
  // Changes made during the stroke wait in the open step; the list of steps grows when the step is
  // closed.
  EXPECT_TRUE(state().history.steps.empty());
  {
    // Opening a scope while the stroke is on closes the stroke's step before the scope's own
    // begins.
    const EditScope fill(state());
    EXPECT_FALSE(state().drawing);
    SetCell(state(), PlaneId::Walls, {5, 5}, 6);
  }
  SetCell(state(), PlaneId::Walls, {6, 6}, 6); // no stroke, no scope: left open
  EXPECT_EQ(state().stroke, nullptr);
  // The stroke's two cells and the scope's one make two steps. The last SetCell came after both
  // and waits in the open step.
  ASSERT_EQ(state().history.steps.size(), 2u);
  EXPECT_EQ(state().history.steps[0].cells, 2u);
  EXPECT_EQ(state().history.steps[1].cells, 1u);
  EXPECT_EQ(state().history.open.size(), 1u);

  // The input ends, which reads as Esc, with the button still held.
  NewState();
  SetValue("7");
  Mouse(0, CellX(2), CellY(2));
  Mouse(1, CellX(2), CellY(2));
  Mouse(1, CellX(3), CellY(2));
  // Calls RunEditor itself, since Run would queue a pointer move with no button down and so end
  // the stroke in the ordinary way.
  ASSERT_TRUE(RunEditor(state()));
  EXPECT_EQ(Cell(PlaneId::Walls, 3, 2), 7);
  EXPECT_FALSE(state().drawing);
  EXPECT_EQ(state().stroke, nullptr);
  EXPECT_TRUE(state().history.open.empty());
  ASSERT_EQ(state().history.steps.size(), 1u);
  EXPECT_EQ(state().history.steps[0].cells, 2u);
}

// One click a step, brush and eraser in turn on one cell, then one undo
// more than there were steps: the oldest step beyond 1000 is gone.
TEST_F(EditingTest, HistoryKeepsTheLastThousandSteps) {
  // Each of the 1000 steps can be undone, which brings back the value at the start. With 1001 the
  // first one, from that value to 7, has been dropped, and the undo stops at the 7 that it left.
  for (const auto& [steps, kept, cell] :
       {std::tuple{1000, size_t{1000}, WallColour(2, 2)}, {1001, size_t{1000}, uint16_t{7}}}) {
    SCOPED_TRACE(testing::Message() << steps << " steps");
    Restart();
    SetValue("7");
    for (int k = 0; k < steps; ++k) {
      // Brush and eraser take turns so that each click changes the cell; painting the same value
      // again would add no step.
      Keys(k % 2 == 0 ? "b" : "e");
      Click(CellX(2), CellY(2));
    }
    Key(kCtrlZ, steps + 1);
    Run();
    EXPECT_EQ(Cell(PlaneId::Walls, 2, 2), cell);
    EXPECT_EQ(state().history.steps.size(), kept);
    // Undone steps stay in the list for redo, and undone counts them; here it covers the whole
    // list.
    EXPECT_EQ(state().history.undone, kept);
  }
}

// After the click on (2, 2) and the undo, one step waits for redo. A click on (4, 4) must discard
// it: Ctrl-Y then finds nothing, and Ctrl-Z takes back the click on (4, 4).
TEST_F(EditingTest, ANewChangeDropsTheRedoSteps) {
  const struct {
    const char* what;
    std::vector<uint8_t> afterUndo; // keys after the undo and the click on (4, 4)
    bool clickAt44;
    uint16_t at22, at44;
  } cases[] = {
      {"redo without a new change", {kCtrlY}, false, 7, WallColour(4, 4)},
      {"redo after a new change does nothing", {kCtrlY}, true, WallColour(2, 2), 7},
      {"undo then takes the new change",
       {kCtrlY, kCtrlZ},
       true,
       WallColour(2, 2),
       WallColour(4, 4)},
      {"the new change undone", {kCtrlZ}, true, WallColour(2, 2), WallColour(4, 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    SetValue("7");
    Click(CellX(2), CellY(2));
    Key(kCtrlZ);
    if (c.clickAt44) Click(CellX(4), CellY(4));
    for (uint8_t key : c.afterUndo) Key(key);
    Run();
    EXPECT_EQ(Cell(PlaneId::Walls, 2, 2), c.at22);
    EXPECT_EQ(Cell(PlaneId::Walls, 4, 4), c.at44);
  }
}

// Bucket fill with value 5 at a cell of small fixtures; a second run adds
// Ctrl-Z, which takes the whole fill back.
TEST_F(EditingTest, BucketFillFillsTheConnectedRegionOnly) {
  // Cells join over their sides and not over corners, as the diagonal gap shows. Cells beyond the
  // rows belong to the plane too: with no rows at all the fill must reach all of it, so rest turns
  // from 0 to 5.
  const struct {
    const char* what;
    std::vector<std::string> before;
    uint16_t rest; // every cell beyond the rows
    int cx, cy;
    std::vector<std::string> after;
    uint16_t restAfter;
  } cases[] = {
      {"region bounded by walls",
       {"......", ".#####", ".#...#", ".#.#.#", ".#...#", ".#####"},
       0,
       2,
       2,
       {"......", ".#####", ".#ooo#", ".#o#o#", ".#ooo#", ".#####"},
       0},
      {"the walls themselves",
       {"......", ".#####", ".#...#", ".#.#.#", ".#...#", ".#####"},
       0,
       1,
       1,
       {"......", ".ooooo", ".o...o", ".o.#.o", ".o...o", ".ooooo"},
       0},
      {"region at the level's corner", {"..#", "..#", "###"}, 0, 0, 0, {"oo#", "oo#", "###"}, 0},
      {"no way through a diagonal gap", {".#", "#."}, 0, 0, 0, {"o#", "#."}, 0},
      {"the whole plane", {}, 0, 9, 7, {}, 5},
      {"a region holding the value already", {"o#"}, 0, 0, 0, {"o#"}, 0},
  };
  for (const auto& c : cases) {
    for (const bool undo : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (undo ? ", undone" : ""));
      Restart();
      const Plane before = PlaneFrom(c.before, c.rest);
      PlaneOf(PlaneId::Walls) = before;
      SetValue("5");
      // The runs with undo use the capital letter, so both forms of the key are tried.
      Keys(undo ? "F" : "f");
      Click(CellX(c.cx), CellY(c.cy));
      if (undo) Key(kCtrlZ);
      Run();
      const Plane filled = PlaneFrom(c.after, c.restAfter);
      const Plane& want = undo ? before : filled;
      EXPECT_EQ(PlaneDifference(PlaneOf(PlaneId::Walls), want), "");
      EXPECT_EQ(MapDifference(ExpectedMap(want, 0, 0)), "");
      // An undone step still counts in the list, so the number is the same with and without
      // Ctrl-Z. A fill that changes no cell must add no step.
      EXPECT_EQ(state().history.steps.size(), filled.cells == before.cells ? 0u : 1u);
    }
  }
}

// A rectangle dragged in each direction, and a single cell; the frame is
// gone once the rectangle is filled.
TEST_F(EditingTest, ShapeFillFillsTheDraggedRectangle) {
  const struct {
    // Just the two ends of the drag set the rectangle. Some of the points between lie outside it,
    // such as (9, 9) on the way from (5, 4) to (2, 2), and must leave nothing painted.
    std::pair<int, int> from, via, to;
    CellRect filled;
  } cases[] = {
      {{2, 2}, {4, 3}, {5, 4}, {2, 2, 5, 4}}, {{5, 4}, {9, 9}, {2, 2}, {2, 2, 5, 4}},
      {{5, 2}, {3, 3}, {2, 4}, {2, 2, 5, 4}}, {{2, 4}, {3, 1}, {5, 2}, {2, 2, 5, 4}},
      {{3, 3}, {3, 3}, {3, 3}, {3, 3, 3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.first << "," << c.from.second << " to " << c.to.first
                                    << "," << c.to.second);
    Restart();
    Plane want = PlaneOf(PlaneId::Walls);
    for (int cy = c.filled.top; cy <= c.filled.bottom; ++cy)
      for (int cx = c.filled.left; cx <= c.filled.right; ++cx)
        want.cells[static_cast<size_t>(cy * 128 + cx)] = 6;
    SetValue("6");
    Keys("P");
    Drag({c.from, c.via, c.to});
    Run();
    EXPECT_EQ(PlaneDifference(PlaneOf(PlaneId::Walls), want), "");
    EXPECT_EQ(MapDifference(ExpectedMap(want, 0, 0)), "");
    // The rectangle is one step, however many cells it has.
    EXPECT_EQ(state().history.steps.size(), 1u);
  }
}

// What a selection made with R holds shows in what Ctrl-C copies.
TEST_F(EditingTest, SelectionDragsAndClicks) {
  const struct {
    const char* what;
    // A function rather than a list of events, since the events may be queued only after Restart
    // has prepared the case.
    std::function<void()> queue;
    // An empty selection is written {0, 0, -1, -1}: with both ends counted its width is -1 - 0 + 1
    // = 0.
    CellRect copied; // width 0: nothing selected
  } cases[] = {
      {"drag down and right",
       [] {
         Drag({{2, 2}, {5, 4}});
       },
       {2, 2, 5, 4}},
      {"drag up and left",
       [] {
         Drag({{5, 4}, {2, 2}});
       },
       {2, 2, 5, 4}},
      {"drag up and right",
       [] {
         Drag({{2, 4}, {5, 2}});
       },
       {2, 2, 5, 4}},
      {"drag down and left",
       [] {
         Drag({{5, 2}, {2, 4}});
       },
       {2, 2, 5, 4}},
      {"a move inside one cell selects it",
       [] {
         Mouse(0, CellX(3), CellY(3));
         Mouse(1, CellX(3), CellY(3));
         // Two pixels keep the pointer in the same cell. The move alone makes this a drag, while
         // the plain click in the next case selects nothing.
         Mouse(1, CellX(3) + 2, CellY(3));
         Mouse(0, CellX(3) + 2, CellY(3));
       },
       {3, 3, 3, 3}},
      {"a click selects nothing", [] { Click(CellX(3), CellY(3)); }, {0, 0, -1, -1}},
      {"a click outside clears it",
       [] {
         Drag({{2, 2}, {5, 4}});
         Click(CellX(8), CellY(8));
       },
       {0, 0, -1, -1}},
      {"a click inside keeps it",
       [] {
         Drag({{2, 2}, {5, 4}});
         Click(CellX(3), CellY(3));
       },
       {2, 2, 5, 4}},
      {"another drag replaces it",
       [] {
         Drag({{2, 2}, {5, 4}});
         Drag({{7, 7}, {8, 9}});
       },
       {7, 7, 8, 9}},
      {"Esc clears it",
       [] {
         Drag({{2, 2}, {5, 4}});
         Key(27);
       },
       {0, 0, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    // One mark in each of the other planes, at different cells, so that mixed-up planes show. (5,
    // 4) is the last corner of the large rectangle, so the copy has to take in its right and
    // bottom edges.
    Cell(PlaneId::Sprites, 3, 3) = 0x33;
    Cell(PlaneId::Info, 5, 4) = 0x54;
    Keys("r");
    c.queue();
    Key(kCtrlC);
    Run();
    const Clipboard& clipboard = ProgramClipboard();
    EXPECT_EQ(clipboard.width, c.copied.Width());
    EXPECT_EQ(clipboard.height, c.copied.Height());
    // With nothing copied there are no cells to compare; with a wrong width, reported above, the
    // positions below would not match the clipboard's rows.
    if (clipboard.Empty() || clipboard.width != c.copied.Width()) continue;
    for (int j = 0; j < clipboard.height; ++j)
      for (int i = 0; i < clipboard.width; ++i) {
        const size_t k = static_cast<size_t>(j * clipboard.width + i);
        const int cx = c.copied.left + i, cy = c.copied.top + j;
        EXPECT_EQ(clipboard.planes[0][k], WallColour(cx, cy));
        EXPECT_EQ(clipboard.planes[1][k], Cell(PlaneId::Sprites, cx, cy));
        EXPECT_EQ(clipboard.planes[2][k], Cell(PlaneId::Info, cx, cy));
      }
    // The drags pass over (2, 2) with the left button down, which would paint there if the brush
    // were still chosen.
    EXPECT_EQ(PlaneOf(PlaneId::Walls).cells[2 * 128 + 2], WallColour(2, 2)) << "selecting painted";
  }
}

// A 3 x 3 region of all three planes copied, cut or cleared; pasted at the
// level's bottom-right corner, where only what lies inside the level is
// written.
TEST_F(EditingTest, CopyCutDeleteAndPasteAcrossTheLevelsEdge) {
  // At the same cell the two planes differ by 0x100, so an exchange of planes shows. A column
  // counts 16 and a row 1, so a shift by one cell shows as well.
  const auto sprite = [](int cx, int cy) { return static_cast<uint16_t>(0x100 + cx * 16 + cy); };
  const auto info = [](int cx, int cy) { return static_cast<uint16_t>(0x200 + cx * 16 + cy); };
  const CellRect region{1, 1, 3, 3};
  const auto inRegion = [&](int cx, int cy) {
    return region.Contains({static_cast<int16_t>(cx), static_cast<int16_t>(cy)});
  };
  const struct {
    const char* what;
    std::function<void()> queue; // after the selection of the region
    bool cleared[3];             // the region cleared in walls, sprites, info
    // For the case that undoes its paste this is 0, because the table describes the planes at the
    // end of the session.
    int pasteAt;                 // the paste's top-left at (pasteAt, pasteAt), or 0 for none
  } cases[] = {
      {"copy, paste at 126",
       [] {
         Key(kCtrlC);
         // More than enough to reach the last view, with its origin at (108, 116). View cell (18,
         // 10) is then level cell (126, 126), and two rows and two columns of the 3 x 3 paste fit
         // in.
         Scan(kScanPgDn, 10);
         Scan(kScanRight, 108);
         Key(kCtrlV);
         Click(CellX(18), CellY(10));
       },
       {false, false, false},
       126},
      {"copy, paste at 127",
       [] {
         Key(kCtrlC);
         Scan(kScanPgDn, 10);
         Scan(kScanRight, 108);
         Key(kCtrlV);
         // Level cell (127, 127), the last one: a single cell of the paste lies inside.
         Click(CellX(19), CellY(11));
       },
       {false, false, false},
       127},
      {"cut", [] { Key(kCtrlX); }, {true, true, true}, 0},
      {"cut, undo",
       [] {
         Key(kCtrlX);
         Key(kCtrlZ);
       },
       {false, false, false},
       0},
      {"delete in the sprites plane",
       [] {
         // Makes sprites the active plane. Delete clears the selection in that plane alone, while
         // a cut clears it in all three.
         Extended(0x40);
         Scan(kScanDelete);
       },
       {false, true, false},
       0},
      {"delete, undo",
       [] {
         Scan(kScanDelete);
         Key(kCtrlZ);
       },
       {false, false, false},
       0},
      {"cut, paste at 126, undo the paste",
       [] {
         Key(kCtrlX);
         Scan(kScanPgDn, 10);
         Scan(kScanRight, 108);
         Key(kCtrlV);
         Click(CellX(18), CellY(10));
         Key(kCtrlZ);
       },
       {true, true, true},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    for (int cy = 0; cy < 128; ++cy)
      for (int cx = 0; cx < 128; ++cx) {
        Cell(PlaneId::Sprites, cx, cy) = sprite(cx, cy);
        Cell(PlaneId::Info, cx, cy) = info(cx, cy);
      }
    Keys("R");
    Drag({{1, 1}, {2, 2}, {3, 3}});
    c.queue();
    Run();
    const std::function<uint16_t(int, int)> entry[3] = {WallColour, sprite, info};
    for (const PlaneId plane : {PlaneId::Walls, PlaneId::Sprites, PlaneId::Info}) {
      const auto p = static_cast<size_t>(plane);
      Plane want;
      for (int cy = 0; cy < 128; ++cy)
        for (int cx = 0; cx < 128; ++cx) {
          uint16_t value = entry[p](cx, cy);
          if (c.cleared[p] && inRegion(cx, cy)) value = 0;
          const int i = cx - c.pasteAt, j = cy - c.pasteAt;
          // The paste takes the values from the start: for cell (127, 126) and a paste at 126, i
          // is 1 and j is 0, so it expects what (2, 1) held. The region's far end needs no test,
          // as i and j stay below 3 before the level ends.
          if (c.pasteAt > 0 && i >= 0 && j >= 0) value = entry[p](region.left + i, region.top + j);
          want.cells[static_cast<size_t>(cy * 128 + cx)] = value;
        }
      EXPECT_EQ(PlaneDifference(PlaneOf(plane), want), "") << "plane " << p;
    }
  }
}

// Copied in one run of the editor on one level, pasted in the next on
// another.
TEST_F(EditingTest, TheClipboardOutlivesTheEditor) {
  Cell(PlaneId::Sprites, 2, 2) = 0x22;
  Cell(PlaneId::Info, 3, 3) = 0x33;
  Keys("r");
  Drag({{2, 2}, {3, 3}});
  Key(kCtrlC);
  Key(27); // clears the selection
  Key(27); // leaves
  ASSERT_TRUE(RunEditor(planes, TheCatalogues()));
  ASSERT_EQ(script::PendingInput(), 0u) << "the first Esc left the editor";
  script::Reset();
  StartGraphics();

  LevelPlanes other{NewPlane(), NewPlane(), NewPlane()};
  Mouse(0, 160, 100);
  Key(kCtrlV);
  Click(CellX(10), CellY(5));
  ASSERT_TRUE(RunEditor(other, TheCatalogues()));
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const size_t at = static_cast<size_t>((5 + j) * 128 + 10 + i);
      EXPECT_EQ(other[PlaneId::Walls]->cells[at], WallColour(2 + i, 2 + j));
      EXPECT_EQ(other[PlaneId::Sprites]->cells[at], Cell(PlaneId::Sprites, 2 + i, 2 + j));
      EXPECT_EQ(other[PlaneId::Info]->cells[at], Cell(PlaneId::Info, 2 + i, 2 + j));
    }
  EXPECT_EQ(other[PlaneId::Walls]->cells[5 * 128 + 12], 0);
  EXPECT_EQ(other[PlaneId::Walls]->cells[7 * 128 + 10], 0);
}

// Esc, and the right button for a paste, end what is pending before Esc
// leaves; a click on (8, 8) then shows whether the editor still runs and
// what the left button does.
TEST_F(EditingTest, EscEndsAPendingSelectionOrPasteFirst) {
  const struct {
    const char* what;
    std::function<void()> queue;
    bool running; // the click on (8, 8) was seen
    uint16_t at88;
    uint16_t currentValue;
  } cases[] = {
      {"nothing pending: Esc leaves", [] { Key(27); }, false, WallColour(8, 8), 7},
      {"a selection",
       [] {
         Keys("r");
         Drag({{2, 2}, {4, 4}});
         Key(27);
         Keys("b");
       },
       true, 7, 7},
      {"a paste",
       [] {
         Key(kCtrlV);
         Key(27);
       },
       true, 7, 7},
      {"the right button ends a paste and picks nothing",
       [] {
         Key(kCtrlV);
         Click(CellX(9), CellY(9), 2);
       },
       true, 7, 7},
      {"a paste and a selection take two",
       [] {
         Keys("r");
         Drag({{2, 2}, {4, 4}});
         Key(kCtrlV);
         Key(27);
         Key(27);
         Keys("b");
       },
       true, 7, 7},
      {"a paste stamps at every press until Esc",
       [] {
         Key(kCtrlV);
         Click(CellX(1), CellY(1));
       },
       true, 0x55, 7},
      {"a shape fill drag",
       [] {
         Keys("p");
         Mouse(0, CellX(2), CellY(2));
         Mouse(1, CellX(2), CellY(2));
         Mouse(1, CellX(8), CellY(8));
         Key(27);
         Mouse(0, CellX(8), CellY(8));
         Keys("b");
       },
       true, 7, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Clipboard& clipboard = ProgramClipboard();
    clipboard.width = clipboard.height = 1;
    clipboard.planes = {{{{0x55}, {0x56}, {0x57}}}};
    SetValue("7");
    c.queue();
    Click(CellX(8), CellY(8));
    Run();
    EXPECT_EQ(script::PendingInput() == 0, c.running);
    EXPECT_EQ(Cell(PlaneId::Walls, 8, 8), c.at88);
    EXPECT_EQ(state().currentValue, c.currentValue);
    EXPECT_EQ(Cell(PlaneId::Walls, 5, 5), WallColour(5, 5)) << "a drag filled";
    EXPECT_EQ(Cell(PlaneId::Walls, 9, 9), WallColour(9, 9)) << "pasted by the right button";
    const bool pastedOnce = std::string(c.what) == "a paste stamps at every press until Esc";
    EXPECT_EQ(Cell(PlaneId::Walls, 1, 1), pastedOnce ? 0x55 : WallColour(1, 1));
  }
}

TEST_F(EditingTest, KeyboardAndWheelScrollingWithinTheClamp) {
  // No scan code in the table is 0, so it can mark a wheel turn in the same list as the keys.
  constexpr uint8_t kWheel = 0; // a wheel turn of `times` notches, + up
  const struct {
    const char* what;
    // An arrow key moves by one cell, a page by 12 rows and a wheel notch by 3. The view shows 20
    // columns and 12 rows, the last row in part, so the origin stops at 128 - 20 = 108 and 128 -
    // 12 = 116. A move past either end is cut short, not refused.
    std::vector<std::pair<uint8_t, int>> keys; // scan code, times
    int16_t x, y;
  } cases[] = {
      {"right three", {{kScanRight, 3}}, 3, 0},
      {"left at 0", {{kScanLeft, 1}}, 0, 0},
      {"down two, up one", {{kScanDown, 2}, {kScanUp, 1}}, 0, 1},
      {"up at 0", {{kScanUp, 1}}, 0, 0},
      {"page down", {{kScanPgDn, 1}}, 0, 12},
      {"page down to the clamp", {{kScanPgDn, 10}}, 0, 116},
      {"page down at the clamp then up", {{kScanPgDn, 10}, {kScanPgUp, 1}}, 0, 104},
      {"page up past 0", {{kScanDown, 5}, {kScanPgUp, 1}}, 0, 0},
      {"right to the clamp", {{kScanRight, 120}}, 108, 0},
      {"down at the clamp", {{kScanPgDn, 10}, {kScanDown, 1}}, 0, 116},
      {"home", {{kScanPgDn, 3}, {kScanRight, 7}, {kScanHome, 1}}, 0, 0},
      {"wheel down two notches", {{kWheel, -2}}, 0, 6},
      {"wheel up at 0", {{kWheel, 1}}, 0, 0},
      {"wheel down, then up a notch", {{kWheel, -3}, {kWheel, 1}}, 0, 6},
      {"wheel down past the clamp", {{kWheel, -50}}, 0, 116},
      {"wheel up past 0", {{kScanPgDn, 1}, {kWheel, 5}}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    for (const auto& [scan, times] : c.keys) {
      if (scan == kWheel) {
        script::PushWheel(times);
      } else {
        Scan(scan, times);
      }
    }
    Run();
    EXPECT_EQ(state().originX, c.x);
    EXPECT_EQ(state().originY, c.y);
    // The whole map area is compared, so a scroll that moves old pixels and draws just the new
    // edge must give the same picture as a full drawing.
    EXPECT_EQ(MapDifference(ExpectedMap(PlaneOf(PlaneId::Walls), c.x, c.y)), "");
  }
}

// Every map-area pixel whose x or y is a multiple of 16 takes the grid's
// colour, also in cells drawn again and after scrolling.
TEST_F(EditingTest, TheGridsPixels) {
  // Worked out before the first Restart, since the helper leaves no palette set.
  const uint8_t grid = TestPaletteColour(20, 20, 20);
  const struct {
    const char* what;
    std::function<void()> queue;
    bool shown;
    int16_t originY;
  } cases[] = {
      {"hidden on entry", [] {}, false, 0},
      {"Ctrl-G", [] { Key(kCtrlG); }, true, 0},
      {"Ctrl-G twice", [] { Key(kCtrlG, 2); }, false, 0},
      {"a cell painted under it",
       [] {
         Key(kCtrlG);
         SetValue("7");
         Click(CellX(2), CellY(2));
       },
       true, 0},
      {"scrolled",
       [] {
         Key(kCtrlG);
         Scan(kScanDown);
       },
       true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    c.queue();
    Run();
    EXPECT_EQ(state().showGrid, c.shown);
    EXPECT_EQ(MapDifference(ExpectedMap(PlaneOf(PlaneId::Walls), 0, c.originY,
                                        c.shown ? std::optional<uint8_t>(grid) : std::nullopt)),
              "");
  }
  EXPECT_EQ(StatusText(48, 1), "W") << "the status line kept";
}

// A session of every kind of step in every plane; undoing them all gives
// the planes of the entry byte for byte, and redoing them all the planes
// the session made.
TEST_F(EditingTest, UndoingEverythingRestoresThePlanesOfTheEntry) {
  for (int cy = 0; cy < 128; ++cy)
    for (int cx = 0; cx < 128; ++cx)
      Cell(PlaneId::Info, cx, cy) = (cx * cy) % 11 == 0 ? static_cast<uint16_t>(cx + 7) : 0;
  const LevelPlanes entry{std::make_unique<Plane>(PlaneOf(PlaneId::Walls)),
                          std::make_unique<Plane>(PlaneOf(PlaneId::Sprites)),
                          std::make_unique<Plane>(PlaneOf(PlaneId::Info))};
  const auto queueSession = [] {
    SetValue("7");
    Drag({{2, 2}, {3, 2}, {4, 2}});
    Keys("f");
    Click(CellX(6), CellY(6));
    Extended(0x40); // sprites
    SetValue("3");
    Click(CellX(1), CellY(1)); // fills the whole plane
    SetValue("4");
    Keys("p");
    Drag({{2, 5}, {6, 8}});
    Keys("r");
    Drag({{1, 1}, {3, 3}});
    Key(kCtrlX);
    Key(kCtrlV);
    Click(CellX(10), CellY(2));
    Drag({{9, 1}, {12, 4}});
    Scan(kScanDelete);
    Keys("e");
    Drag({{5, 9}, {6, 9}, {7, 9}});
    Extended(0x40); // info
    SetValue("100");
    Keys("b");
    Drag({{1, 10}, {3, 10}});
  };
  queueSession();
  Run();
  const LevelPlanes done{std::make_unique<Plane>(PlaneOf(PlaneId::Walls)),
                         std::make_unique<Plane>(PlaneOf(PlaneId::Sprites)),
                         std::make_unique<Plane>(PlaneOf(PlaneId::Info))};
  EXPECT_EQ(state().history.steps.size(), 9u);

  for (const bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "undone and redone" : "undone");
    *planes[PlaneId::Walls] = *entry[PlaneId::Walls];
    *planes[PlaneId::Sprites] = *entry[PlaneId::Sprites];
    *planes[PlaneId::Info] = *entry[PlaneId::Info];
    script::Reset();
    StartGraphics();
    Mouse(0, 160, 100);
    queueSession();
    Key(kCtrlZ, 12);
    if (redo) Key(kCtrlY, 12);
    Run();
    const LevelPlanes& want = redo ? done : entry;
    EXPECT_EQ(PlaneDifference(*planes[PlaneId::Walls], *want[PlaneId::Walls]), "");
    EXPECT_EQ(PlaneDifference(*planes[PlaneId::Sprites], *want[PlaneId::Sprites]), "");
    EXPECT_EQ(PlaneDifference(*planes[PlaneId::Info], *want[PlaneId::Info]), "");
  }
}

TEST_F(EditingTest, ToolLettersAndTheEraser) {
  // Both forms of each letter are tried. The brush is chosen from the start, so "fb" goes through
  // the fill to show that the letter selects it; "ea" adds a letter that changes no tool.
  const struct {
    std::string keys;
    Tool tool;
  } cases[] = {
      {"", Tool::Brush},      {"f", Tool::BucketFill}, {"F", Tool::BucketFill},
      {"p", Tool::ShapeFill}, {"P", Tool::ShapeFill},  {"r", Tool::Select},
      {"R", Tool::Select},    {"e", Tool::Eraser},     {"E", Tool::Eraser},
      {"fb", Tool::Brush},    {"fB", Tool::Brush},     {"ea", Tool::Eraser},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("keys \"" + c.keys + "\"");
    Restart();
    Keys(c.keys);
    Run();
    EXPECT_EQ(state().tool, c.tool);
  }

  // The eraser paints 0 and leaves currentValue; the right button still
  // picks, and the brush then paints what was picked.
  Restart();
  SetValue("7");
  Keys("e");
  Drag({{2, 2}, {3, 2}});
  // Picks the 49 of cell (6, 6). The click on (4, 2) after it must still erase, as the eraser does
  // not use the current value; the brush then paints the 49 on (5, 2).
  Click(CellX(6), CellY(6), 2);
  Click(CellX(4), CellY(2));
  Keys("b");
  Click(CellX(5), CellY(2));
  Run();
  EXPECT_EQ(Cell(PlaneId::Walls, 2, 2), 0);
  EXPECT_EQ(Cell(PlaneId::Walls, 3, 2), 0);
  EXPECT_EQ(Cell(PlaneId::Walls, 4, 2), 0);
  EXPECT_EQ(Cell(PlaneId::Walls, 5, 2), WallColour(6, 6));
  EXPECT_EQ(state().currentValue, WallColour(6, 6));
}

// The frames over the map, called directly: each change of the frames
// leaves the map area as a fresh map with the wanted outlines on it.
TEST_F(EditingTest, FramesAreDrawnOverTheMapAndErasedWhenTheyMove) {
  EnterDirectly();
  PointAt(160, 100);
  const uint8_t white = NearestColor(63, 63, 63);
  const uint8_t yellow = NearestColor(63, 63, 0);
  ASSERT_NE(white, yellow);
  ProgramClipboard().width = 3;
  ProgramClipboard().height = 2;
  ProgramClipboard().planes = {std::vector<uint16_t>(6), std::vector<uint16_t>(6),
                               std::vector<uint16_t>(6)};
  DrawMap(state());
  const struct {
    const char* what;
    std::function<void(EditorState&)> change;
    int x, y; // the pointer
    std::vector<std::pair<CellRect, uint8_t>> outlines;
  } steps[] = {
      {"shape fill drag",
       [](EditorState& s) {
         s.tool = Tool::ShapeFill;
         s.dragStart = CellPosition{2, 2};
       },
       CellX(5),
       CellY(4),
       {{{2, 2, 5, 4}, white}}},
      {"drag shrinks", [](EditorState&) {}, CellX(3), CellY(3), {{{2, 2, 3, 3}, white}}},
      {"drag turns up and left", [](EditorState&) {}, CellX(0), CellY(1), {{{0, 1, 2, 2}, white}}},
      {"a cell under the frame painted",
       [](EditorState& s) {
         SetCell(s, PlaneId::Walls, {1, 1}, 44);
         ShowChangedCells(s);
       },
       CellX(0),
       CellY(1),
       {{{0, 1, 2, 2}, white}}},
      {"drag over, a selection",
       [](EditorState& s) {
         s.dragStart.reset();
         s.selection = CellRect{4, 4, 7, 6};
       },
       CellX(0),
       CellY(1),
       {{{4, 4, 7, 6}, white}}},
      {"a paste follows the pointer",
       [](EditorState& s) { s.pastePending = true; },
       CellX(10),
       CellY(3),
       {{{4, 4, 7, 6}, white}, {{10, 3, 12, 4}, yellow}}},
      {"over the selection",
       [](EditorState&) {},
       CellX(6),
       CellY(5),
       {{{4, 4, 7, 6}, white}, {{6, 5, 8, 6}, yellow}}},
      {"cut by the screen's edge",
       [](EditorState&) {},
       CellX(19),
       CellY(10),
       {{{4, 4, 7, 6}, white}, {{19, 10, 21, 11}, yellow}}},
      {"paste ended, the selection across the view's edge",
       [](EditorState& s) {
         s.pastePending = false;
         s.selection = CellRect{17, 9, 25, 20};
       },
       CellX(19),
       CellY(10),
       {{{17, 9, 25, 20}, white}}},
      {"a selection drag keeps the selection until it moves",
       [](EditorState& s) {
         s.tool = Tool::Select;
         s.dragStart = CellPosition{2, 2};
         s.dragMoved = false;
       },
       CellX(5),
       CellY(5),
       {{{17, 9, 25, 20}, white}}},
      {"then its own frame takes the selection's place",
       [](EditorState& s) { s.dragMoved = true; },
       CellX(5),
       CellY(5),
       {{{2, 2, 5, 5}, white}}},
      {"scrolled to the level's corner, the paste cut at its edge",
       [](EditorState& s) {
         s.selection.reset();
         s.dragStart.reset();
         s.pastePending = true;
         SetViewOrigin(s, 108, 116);
         DrawMap(s);
       },
       CellX(18),
       CellY(11),
       {{{126, 127, 127, 127}, yellow}}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(state());
    PointAt(step.x, step.y);
    UpdateFrames(state());
    // A paste's frame shows the clipboard's walls (all 0) as pasted.
    Plane shown = PlaneOf(PlaneId::Walls);
    for (const auto& [rect, colour] : step.outlines) {
      if (colour != yellow) continue;
      ForEachCell(rect, [&](CellPosition cell) {
        shown.cells[static_cast<size_t>(cell.row * 128 + cell.column)] = 0;
      });
    }
    std::vector<uint8_t> want = ExpectedMap(shown, state().originX, state().originY);
    for (const auto& [rect, colour] : step.outlines)
      AddOutline(want, rect, state().originX, state().originY, colour);
    EXPECT_EQ(MapDifference(want), "");
    EXPECT_GE(script::ShowCount(), 0);
    if (std::string(step.what) == "over the selection") SavePicture("editor_frames.png");
  }
}

// A closed step keeps each changed cell once, in key order, and takes
// little room where the changes run.
TEST_F(EditingTest, StepsKeepTheirChangesCompactly) {
  EnterDirectly();
  size_t notThree = 0;
  for (int cy = 0; cy < 128; ++cy)
    for (int cx = 0; cx < 128; ++cx) notThree += WallColour(cx, cy) != 3;
  const struct {
    const char* what;
    std::function<void(EditorState&)> edit;
    size_t cells;
    size_t mostBytes;
  } cases[] = {
      {"a whole plane of one value filled",
       [](EditorState& s) {
         s.currentValue = 9;
         BucketFill(s, {5, 5});
       },
       16384, 256},
      {"a whole plane of many values filled",
       [](EditorState& s) {
         FillRect(s, PlaneId::Walls, {0, 0, 127, 127}, 3);
       },
       notThree, 16384 * 4 + 256},
      {"scattered cells of many values",
       [](EditorState& s) {
         for (int k = 0; k < 500; ++k)
           SetCell(s, PlaneId::Info,
                   {static_cast<int16_t>(k * 7 % 128), static_cast<int16_t>(k % 97)},
                   static_cast<uint16_t>(k));
       },
       499, 500 * 6 + 256}, // (0, 0) keeps its 0
      {"one cell changed and changed back",
       [](EditorState& s) {
         SetCell(s, PlaneId::Walls, {4, 4}, 1000);
         SetCell(s, PlaneId::Walls, {4, 4}, WallColour(4, 4));
       },
       0, 0},
      {"one cell changed twice",
       [](EditorState& s) {
         SetCell(s, PlaneId::Sprites, {4, 4}, 1000);
         SetCell(s, PlaneId::Sprites, {4, 4}, 2000);
       },
       1, 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    *planes[PlaneId::Walls] = Plane{};
    *planes[PlaneId::Sprites] = Plane{};
    *planes[PlaneId::Info] = Plane{};
    for (int cy = 0; cy < 128; ++cy)
      for (int cx = 0; cx < 128; ++cx) Cell(PlaneId::Walls, cx, cy) = WallColour(cx, cy);
    const LevelPlanes before{std::make_unique<Plane>(PlaneOf(PlaneId::Walls)),
                             std::make_unique<Plane>(PlaneOf(PlaneId::Sprites)),
                             std::make_unique<Plane>(PlaneOf(PlaneId::Info))};
    state().history = EditHistory{};
    state().activePlane = PlaneId::Sprites;
    c.edit(state());
    EndEditStep(state());
    ASSERT_EQ(state().history.steps.size(), c.cells == 0 ? 0u : 1u);
    if (c.cells == 0) continue;
    const EditStep& step = state().history.steps.back();
    const std::vector<CellChange> changes = StepChanges(step);
    ASSERT_EQ(changes.size(), c.cells);
    EXPECT_EQ(step.cells, c.cells);
    EXPECT_LE(StepBytes(step), c.mostBytes);
    for (size_t k = 0; k < changes.size(); ++k) {
      if (k > 0) {
        EXPECT_LT(changes[k - 1].key, changes[k].key);
      }
      const CellChange& change = changes[k];
      const Plane* const planesBefore[] = {before[PlaneId::Walls].get(),
                                           before[PlaneId::Sprites].get(),
                                           before[PlaneId::Info].get()};
      const Plane* const planesNow[] = {planes[PlaneId::Walls].get(),
                                        planes[PlaneId::Sprites].get(),
                                        planes[PlaneId::Info].get()};
      const size_t plane = change.key / kPlaneCells, cell = change.key % kPlaneCells;
      ASSERT_LT(plane, 3u);
      EXPECT_EQ(change.before, planesBefore[plane]->cells[cell]);
      EXPECT_EQ(change.after, planesNow[plane]->cells[cell]);
    }
    Undo(state());
    EXPECT_EQ(PlaneDifference(*planes[PlaneId::Walls], *before[PlaneId::Walls]), "");
    EXPECT_EQ(PlaneDifference(*planes[PlaneId::Sprites], *before[PlaneId::Sprites]), "");
    EXPECT_EQ(PlaneDifference(*planes[PlaneId::Info], *before[PlaneId::Info]), "");
  }
}

TEST_F(EditingTest, TheTitleNamesLevelPlaneValueAndTool) {
  // Wall 2 has a name and wall 3 has none. The name follows the number in the title when the
  // active plane's own catalogue knows one, so sprite 2 must not be called "Grey stone".
  wallCatalogue = MakeCatalogue({{2, "Grey stone"}, {3, std::nullopt}});
  infoCatalogue = MakeCatalogue({{20, "Go\x01 east\xE9"}});
  // An empty file or level name drops out together with its dash, and with both empty "new level"
  // stands in their place. Bytes outside printable ASCII turn into question marks.
  const struct {
    std::string file, level;
    PlaneId plane;
    uint16_t value;
    Tool tool;
    const char* title;
  } cases[] = {
      {"", "", PlaneId::Walls, 0, Tool::Brush, "Vexlan Editor - new level - walls 0 - brush"},
      {"demo.rtl", "Garden court", PlaneId::Walls, 2, Tool::BucketFill,
       "Vexlan Editor - demo.rtl - Garden court - walls 2 Grey stone - fill"},
      {"demo.rtl", "Garden court", PlaneId::Walls, 3, Tool::ShapeFill,
       "Vexlan Editor - demo.rtl - Garden court - walls 3 - shape fill"},
      {"a.rtl", "Hall", PlaneId::Sprites, 2, Tool::Select,
       "Vexlan Editor - a.rtl - Hall - sprites 2 - select"},
      {"a.rtl", "Bad\x7Fname", PlaneId::Info, 20, Tool::Eraser,
       "Vexlan Editor - a.rtl - Bad?name - info 20 Go? east? - eraser"},
      {"", "Hall", PlaneId::Info, 65535, Tool::Brush, "Vexlan Editor - Hall - info 65535 - brush"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EditorState editor(planes, TheCatalogues(), EditorContext{c.file, c.level, nullptr});
    editor.activePlane = c.plane;
    editor.currentValue = c.value;
    editor.tool = c.tool;
    EXPECT_EQ(EditorTitle(editor), c.title);
  }
}

// The title is set when the plane, the value or the tool changes, and the
// window gets its plain title back when the editor ends.
TEST_F(EditingTest, TheTitleFollowsTheStateAndIsGivenBack) {
  EditorState editor(planes, TheCatalogues(), EditorContext{"demo.rtl", "Hall", nullptr});
  UpdateTitle(editor);
  EXPECT_EQ(script::WindowTitle(), "Vexlan Editor - demo.rtl - Hall - walls 0 - brush");
  const struct {
    const char* what;
    std::function<void(EditorState&)> change;
    const char* title; // nullptr: not set again
  } steps[] = {
      {"nothing", [](EditorState&) {}, nullptr},
      {"the view", [](EditorState& s) { SetViewOrigin(s, 5, 5); }, nullptr},
      {"a cell",
       [](EditorState& s) {
         SetCell(s, PlaneId::Walls, {1, 1}, 9);
       },
       nullptr},
      {"the value", [](EditorState& s) { s.currentValue = 12; },
       "Vexlan Editor - demo.rtl - Hall - walls 12 - brush"},
      {"the plane", NextPlane, "Vexlan Editor - demo.rtl - Hall - sprites 0 - brush"},
      {"the tool", [](EditorState& s) { SelectTool(s, Tool::Select); },
       "Vexlan Editor - demo.rtl - Hall - sprites 0 - select"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // A foreign title is put up before each step. Where nothing in the title changes it must still
    // be there afterwards, which shows that UpdateTitle did not set the same text again.
    platform::SetWindowTitle("elsewhere");
    step.change(editor);
    UpdateTitle(editor);
    EXPECT_EQ(script::WindowTitle(), step.title != nullptr ? step.title : "elsewhere");
  }

  Keys("f");
  Run();
  EXPECT_EQ(script::WindowTitle(), "Vexlan Editor");
}

} // namespace
} // namespace editor_test

namespace editor_test {
namespace {

// The title's "*" follows whether the planes differ from those at entry:
// it comes with the first change and goes when undo, or a cell painted back
// by hand, brings every cell back to its entry value.
TEST_F(EditingTest, TheTitleMarksChangesSinceEntry) {
  // Not 0, so that painting 0 here later is a change and painting 5 is none.
  Cell(PlaneId::Sprites, 3, 3) = 5;
  const uint16_t wall = Cell(PlaneId::Walls, 1, 1);
  EditorState editor(planes, TheCatalogues(), EditorContext{"demo.rtl", "Hall", nullptr});
  const std::string plain = "Vexlan Editor - demo.rtl - Hall - walls 0 - brush";
  const std::string marked = "Vexlan Editor - demo.rtl - Hall* - walls 0 - brush";
  // Makes an action that paints one cell as a step of its own. It copies its arguments, since it
  // runs long after this call has returned.
  const auto paint = [](PlaneId plane, int16_t x, int16_t y, uint16_t value) {
    return [=](EditorState& s) {
      const EditScope step(s);
      SetCell(s, plane, {x, y}, value);
    };
  };
  // The steps follow one another on one state. After two paints, one undo leaves the wall at 900,
  // so the mark stays; the second undo removes it. The redo puts the 900 back, and painting the
  // old value over it clears the mark without any undo.
  const struct {
    const char* what;
    std::function<void(EditorState&)> change;
    const std::string& title;
  } steps[] = {
      {"at entry", [](EditorState&) {}, plain},
      {"a cell painted", paint(PlaneId::Walls, 1, 1, 900), marked},
      {"another plane", paint(PlaneId::Sprites, 3, 3, 0), marked},
      {"undo of one step", Undo, marked},
      {"undo back to entry", Undo, plain},
      {"redo", Redo, marked},
      {"painted back by hand", paint(PlaneId::Walls, 1, 1, wall), plain},
      {"a value equal to the cell's", paint(PlaneId::Sprites, 3, 3, 5), plain},
      {"painted over twice", paint(PlaneId::Info, 0, 0, 7), marked},
      {"and again", paint(PlaneId::Info, 0, 0, 8), marked},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(editor);
    EXPECT_EQ(EditorTitle(editor), step.title);
    UpdateTitle(editor);
    EXPECT_EQ(script::WindowTitle(), step.title);
  }
  // Info cell (0, 0) still holds the 8 painted above, yet there is no mark: a new state compares
  // with the planes as it finds them.
  EditorState fresh(planes, TheCatalogues());
  EXPECT_EQ(EditorTitle(fresh), "Vexlan Editor - new level - walls 0 - brush")
      << "a new run starts from the planes as they are";
  // Set without a scope, so the step is still open; the mark does not wait for it to close.
  SetCell(fresh, PlaneId::Walls, {0, 0}, 900);
  EXPECT_EQ(EditorTitle(fresh), "Vexlan Editor - new level* - walls 0 - brush");
}

} // namespace
} // namespace editor_test
