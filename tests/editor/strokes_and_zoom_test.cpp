// The editor as a quick hand uses it and at every zoom: strokes joined
// from the press cell, drags from the press cell to the release cell, the
// zoom keys and the Ctrl-wheel, the map at every zoom against the plain
// pictures of its cells, the tools and frames at zoom 4, the object list's
// keys, and the paste as a stamp. Whole editor runs, unless named.
#include <algorithm>
#include <functional>
#include <set>
#include <tuple>
#include <utility>

#include "tests/support/editor_fixture.h"

namespace editor_test {
namespace {

constexpr uint8_t kCtrlC = 3;
constexpr uint8_t kCtrlV = 22;
constexpr uint8_t kCtrlZ = 26;

using Cells = std::set<std::pair<int, int>>;

// The cells of a plane that hold a value other than 0.
Cells PaintedCells(const Plane& plane) {
  Cells cells;
  for (int k = 0; k < kPlaneCells; ++k) {
    if (plane.cells[static_cast<size_t>(k)] != 0) cells.insert({k % 128, k / 128});
  }
  return cells;
}

class StrokesTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Mouse(0, 160, 100);
  }
  void Run() {
    Mouse(0, 160, 100);
    ASSERT_TRUE(RunEditor(NewState()));
  }
  static void SetValue(const char* digits) {
    Extended(0x42);
    Keys(digits);
    Keys("\r");
  }
};

// A stroke given as view cells: pressed on the first, held through the
// others, released on the last; in one poll or a poll for each point.
struct Stroke {
  const char* what;
  std::vector<std::pair<int, int>> points;
  Cells cells; // painted
};

std::vector<script::MouseStep> StrokePath(const std::vector<std::pair<int, int>>& points) {
  std::vector<script::MouseStep> path;
  for (const auto& [i, j] : points) path.push_back({1, CellX(i), CellY(j)});
  path.push_back({0, path.back().x, path.back().y});
  return path;
}

Cells Row(int j, int from, int to) {
  Cells cells;
  for (int i = from; i <= to; ++i) cells.insert({i, j});
  return cells;
}

Cells Column(int i, int from, int to) {
  Cells cells;
  for (int j = from; j <= to; ++j) cells.insert({i, j});
  return cells;
}

Cells Joined(Cells a, const Cells& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST_F(StrokesTest, StrokesPaintTheLinesBetweenTheirPointsAsOneStep) {
  const Stroke strokes[] = {
      {"horizontal", {{2, 2}, {12, 2}}, Row(2, 2, 12)},
      {"vertical", {{3, 1}, {3, 9}}, Column(3, 1, 9)},
      {"diagonal", {{1, 1}, {6, 6}}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}},
      {"back and up", {{6, 6}, {1, 1}}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}},
      {"a slope of one in three",
       {{0, 0}, {6, 2}},
       {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
      {"a steep slope", {{4, 0}, {5, 3}}, {{4, 0}, {4, 1}, {5, 2}, {5, 3}}},
      {"round a corner", {{2, 2}, {8, 2}, {8, 7}}, Joined(Row(2, 2, 8), Column(8, 2, 7))},
      {"pressed and released on one cell", {{4, 4}}, {{4, 4}}},
      {"the issue's stroke",
       {{2, 2}, {12, 6}},
       {{2, 2}, {3, 2}, {4, 3}, {5, 3}, {6, 4}, {7, 4}, {8, 4}, {9, 5}, {10, 5}, {11, 6}, {12, 6}}},
  };
  for (const bool onePoll : {true, false}) {
    for (const Stroke& stroke : strokes) {
      SCOPED_TRACE(testing::Message() << stroke.what << (onePoll ? ", one poll" : ", polls"));
      testing_support::ResetAll();
      SetUp();
      SetValue("7");
      const std::vector<script::MouseStep> path = StrokePath(stroke.points);
      if (onePoll) {
        Mouse(0, path.front().x, path.front().y);
        script::PushMousePath(path);
      } else {
        Mouse(0, path.front().x, path.front().y);
        for (const script::MouseStep& step : path) Mouse(step.buttons, step.x, step.y);
      }
      Keys("b"); // the stroke has ended; the next tool key lets a pass by
      Run();
      EXPECT_EQ(PaintedCells(*planes[PlaneId::Walls]), stroke.cells);
      for (const auto& [i, j] : stroke.cells) {
        ASSERT_EQ(Square(i * 16, j * 16), std::vector<uint8_t>(256, 7)) << i << "," << j;
      }
      EXPECT_EQ(state().history.steps.size(), 1u) << "one undo step";
    }
  }
}

TEST_F(StrokesTest, OneUndoTakesBackAWholeStrokeAndTheEraserFollowsTheSameLine) {
  SetValue("7");
  Mouse(0, CellX(1), CellY(1));
  script::PushMousePath(StrokePath({{1, 1}, {9, 1}, {9, 5}}));
  Keys("e");
  Mouse(0, CellX(3), CellY(0));
  script::PushMousePath(StrokePath({{3, 0}, {3, 3}}));
  Run();
  Cells left = Joined(Row(1, 1, 9), Column(9, 1, 5));
  left.erase({3, 1});
  EXPECT_EQ(PaintedCells(*planes[PlaneId::Walls]), left);

  testing_support::ResetAll();
  SetUp();
  for (int k = 0; k < kPlaneCells; ++k) planes[PlaneId::Walls]->cells[static_cast<size_t>(k)] = 3;
  SetValue("7");
  Mouse(0, CellX(1), CellY(1));
  script::PushMousePath(StrokePath({{1, 1}, {9, 1}, {9, 5}}));
  Keys(std::string(1, static_cast<char>(kCtrlZ)));
  Run();
  for (int k = 0; k < kPlaneCells; ++k)
    ASSERT_EQ(planes[PlaneId::Walls]->cells[static_cast<size_t>(k)], 3);
}

// The shape fill and the selection span the press cell to the release cell
// whatever the pointer did between two polls, and wherever it was at the
// poll before the press.
TEST_F(StrokesTest, DragsSpanThePressCellToTheReleaseCell) {
  const struct {
    const char* what;
    std::vector<script::MouseStep> path; // one poll
  } cases[] = {
      {"press, move and release in one poll",
       {{1, CellX(12), CellY(8)}, {1, CellX(13), CellY(9)}, {0, CellX(14), CellY(9)}}},
      {"the pointer comes from afar in the same poll",
       {{0, CellX(1), CellY(1)},
        {1, CellX(12), CellY(8)},
        {1, CellX(3), CellY(10)},
        {0, CellX(14), CellY(9)}}},
      {"the pointer goes on after the release",
       {{1, CellX(12), CellY(8)}, {0, CellX(14), CellY(9)}, {0, CellX(19), CellY(2)}}},
  };
  for (const char tool : {'p', 'r'}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << tool << ": " << c.what);
      testing_support::ResetAll();
      SetUp();
      Cell(PlaneId::Walls, 13, 8) = 0x99;
      SetValue("5");
      Keys(std::string(1, tool));
      Mouse(0, 160, 100);
      script::PushMousePath(c.path);
      Keys(std::string(1, static_cast<char>(kCtrlC)));
      Run();
      if (tool == 'p') {
        Cells want;
        for (int j = 8; j <= 9; ++j)
          for (int i = 12; i <= 14; ++i) want.insert({i, j});
        EXPECT_EQ(PaintedCells(*planes[PlaneId::Walls]), want);
        EXPECT_EQ(Cell(PlaneId::Walls, 13, 8), 5);
      } else {
        // The selection was copied; the Esc that ends the run clears it.
        EXPECT_EQ(ProgramClipboard().width, 3);
        EXPECT_EQ(ProgramClipboard().height, 2);
        EXPECT_EQ(ProgramClipboard().planes[0][1], 0x99);
        EXPECT_EQ(PaintedCells(*planes[PlaneId::Walls]), (Cells{{13, 8}}));
      }
    }
  }
}

// ---- Zoom -------------------------------------------------------------------
class ZoomTest : public StrokesTest {
 protected:
  // Walls of icons and squares, sprites and info objects here and there.
  void SetUp() override {
    StrokesTest::SetUp();
    wallCatalogue =
        MakeCatalogue({{1, "Brick", IconKind::Brick, 40}, {2, "Holes", IconKind::Holes, 60}});
    spriteCatalogue = MakeCatalogue({{3, "Ball", IconKind::Ball, 70}});
    infoCatalogue = MakeCatalogue({{4, "Arrow", IconKind::Arrow, 90}});
    for (int cy = 0; cy < 128; ++cy)
      for (int cx = 0; cx < 128; ++cx) {
        const int n = cx * 7 + cy * 13;
        Cell(PlaneId::Walls, cx, cy) = static_cast<uint16_t>(n % 5 == 0 ? 1 + n % 2 : 16 + n % 90);
        if (n % 3 == 0) Cell(PlaneId::Sprites, cx, cy) = static_cast<uint16_t>(n % 2 ? 3 : 50);
        if (n % 4 == 1) Cell(PlaneId::Info, cx, cy) = 4;
      }
  }

  // The map area at the state's zoom and origin, from the 16 x 16 pictures
  // of the cells: view cell pixel (a, b) is picture pixel (a * 16 / z,
  // b * 16 / z); cells beyond the level are colour 0.
  std::vector<uint8_t> ZoomedModel(const EditorState& s) {
    std::vector<uint8_t> want(kMapPixels);
    const CellLayers layers = MapLayers(s);
    std::array<uint8_t, 256> picture;
    for (int y = 0; y < 190; ++y)
      for (int x = 0; x < 320; ++x) {
        const int cx = s.originX + x / s.zoom, cy = s.originY + y / s.zoom;
        uint8_t pixel = 0;
        if (cx < 128 && cy < 128) {
          DrawCellPicture(
              CellSourcesAt(layers, {static_cast<int16_t>(cx), static_cast<int16_t>(cy)}), picture,
              16);
          pixel = picture[static_cast<size_t>((y % s.zoom * 16 / s.zoom) * 16 +
                                              x % s.zoom * 16 / s.zoom)];
        }
        want[static_cast<size_t>(y * 320 + x)] = pixel;
      }
    return want;
  }

  static std::string MapDifference(const std::vector<uint8_t>& want) {
    for (int k = 0; k < kMapPixels; ++k) {
      if (script::Screen()[k] != want[static_cast<size_t>(k)])
        return "pixel (" + std::to_string(k % 320) + ", " + std::to_string(k / 320) + ")";
    }
    return "";
  }
};

// The origin goes to the clamp's corners with the cursor keys; the pointer
// rests off the picture, so nothing scrolls by the edges.
TEST_F(ZoomTest, EveryZoomDrawsTheCellsPicturesScaledAtTheClampsCorners) {
  const struct {
    int zoomOuts;
    int zoom;
    int maxX, maxY;
  } zooms[] = {{0, 16, 108, 116}, {1, 8, 88, 104}, {2, 4, 48, 80}, {3, 2, 0, 32}};
  for (const auto& z : zooms) {
    for (const bool far : {false, true}) {
      SCOPED_TRACE(testing::Message() << "zoom " << z.zoom << (far ? ", far corner" : ", origin"));
      testing_support::ResetAll();
      SetUp();
      Keys(std::string(static_cast<size_t>(z.zoomOuts), '-'));
      if (far) {
        for (int n = 0; n < 130; ++n) Extended(0x4D); // Right
        for (int n = 0; n < 130; ++n) Extended(0x50); // Down
      }
      script::PushMouseOffPicture(0, 160, 100);
      ASSERT_TRUE(RunEditor(NewState()));
      EXPECT_EQ(state().zoom, z.zoom);
      EXPECT_EQ(state().originX, far ? z.maxX : 0);
      EXPECT_EQ(state().originY, far ? z.maxY : 0);
      EXPECT_EQ(MapDifference(ZoomedModel(state())), "");
      if (z.zoom == 4 && !far) SavePicture("editor_zoom_4.png");
    }
  }
}

// Each zoom step keeps the pointer's cell under the pointer, as far as the
// clamp allows; the status line names that cell and the title the zoom.
// The view starts at (40, 40), the pointer at pixel (100, 60) on cell
// (46, 43); each case runs the steps up to its own.
TEST_F(ZoomTest, TheCellUnderThePointerStaysUnderIt) {
  constexpr uint8_t kWheelUp = 1, kWheelDown = 2;
  const struct {
    const char* what;
    uint8_t input; // a key, or a Ctrl-wheel notch
    int zoom;
    int originX, originY;
    int pointerColumn; // the pointer's row stays 43
  } steps[] = {
      {"- from 16", '-', 8, 46 - 100 / 8, 43 - 60 / 8, 46},
      {"Ctrl-wheel down", kWheelDown, 4, 46 - 100 / 4, 43 - 60 / 4, 46},
      {"- to 2, x clamped at 0", '-', 2, 0, 43 - 60 / 2, 50},
      {"- at 2 changes nothing", '-', 2, 0, 13, 50},
      {"= zooms in", '=', 4, 50 - 100 / 4, 43 - 60 / 4, 50},
      {"Ctrl-wheel up", kWheelUp, 8, 50 - 100 / 8, 43 - 60 / 8, 50},
      {"+ back to 16", '+', 16, 50 - 100 / 16, 43 - 60 / 16, 50},
      {"+ at 16 changes nothing", '+', 16, 44, 40, 50},
  };
  for (size_t last = 0; last < std::size(steps); ++last) {
    const auto& step = steps[last];
    SCOPED_TRACE(step.what);
    testing_support::ResetAll();
    SetUp();
    for (int n = 0; n < 40; ++n) Extended(0x4D); // Right
    for (int n = 0; n < 40; ++n) Extended(0x50); // Down
    Mouse(0, 100, 60);
    for (size_t k = 0; k <= last; ++k) {
      const uint8_t input = steps[k].input;
      if (input == kWheelUp || input == kWheelDown) {
        script::PushShiftFlags(platform::kCtrl);
        script::PushWheel(input == kWheelUp ? 1 : -1);
        script::PushShiftFlags(0);
      } else {
        Keys(std::string(1, static_cast<char>(input)));
      }
    }
    ASSERT_TRUE(RunEditor(NewState()));
    EXPECT_EQ(state().zoom, step.zoom);
    EXPECT_EQ(state().originX, step.originX);
    EXPECT_EQ(state().originY, step.originY);
    EXPECT_EQ(StatusText(16, 7), (step.pointerColumn == 46 ? " 46, 43" : " 50, 43"));
    const std::string title = EditorTitle(state());
    const std::string suffix =
        step.zoom == 16 ? " - brush" : " - brush - zoom " + std::to_string(step.zoom);
    EXPECT_EQ(title.substr(title.size() - suffix.size()), suffix) << title;
  }
}

// The wheel without Ctrl scrolls and PgDn moves the rows the zoom shows
// whole; the overview click centres the clicked cell at every zoom.
TEST_F(ZoomTest, WheelPagesAndTheOverviewAtEveryZoom) {
  const struct {
    int zoomOuts;
    int pageRows;
    int centreX, centreY; // the overview click on cell (60, 60) gives 60 minus these
  } zooms[] = {{0, 12, 10, 6}, {1, 24, 20, 12}, {2, 48, 40, 24}, {3, 96, 80, 48}};
  for (const auto& z : zooms) {
    SCOPED_TRACE(testing::Message() << z.zoomOuts << " zoom steps out");
    testing_support::ResetAll();
    SetUp();
    Keys(std::string(static_cast<size_t>(z.zoomOuts), '-'));
    Extended(0x51); // PgDn
    script::PushWheel(-1);
    script::PushMouseOffPicture(0, 160, 100);
    ASSERT_TRUE(RunEditor(NewState()));
    EXPECT_EQ(state().originY, std::min(z.pageRows + 3, static_cast<int>(MaxOriginY(state()))));

    testing_support::ResetAll();
    SetUp();
    Keys(std::string(static_cast<size_t>(z.zoomOuts), '-'));
    Extended(0x3C); // F2
    Click(96 + 60, 36 + 60);
    script::PushMouseOffPicture(0, 160, 100);
    ASSERT_TRUE(RunEditor(NewState()));
    EXPECT_EQ(state().originX,
              std::clamp(60 - z.centreX, 0, static_cast<int>(MaxOriginX(state()))));
    EXPECT_EQ(state().originY,
              std::clamp(60 - z.centreY, 0, static_cast<int>(MaxOriginY(state()))));
  }
}

// At zoom 4 a stroke paints the cells under its points, the shape fill's
// frame and the grid lie on the 4-pixel cells, and a changed cell is drawn
// as the zoomed model says. Called directly.
TEST_F(ZoomTest, ToolsAndFramesAtZoomFour) {
  EnterDirectly();
  EditorState& s = state();
  s.zoom = 4;
  SetViewOrigin(s, 10, 20);
  DrawMap(s);
  EXPECT_EQ(MapDifference(ZoomedModel(s)), "");

  // A stroke from pixel (41, 9) to (61, 9): cells (20, 22) to (25, 22).
  s.currentValue = 77;
  BeginStroke(s);
  PaintLine(s, ViewCellAt(s, 41, 9), ViewCellAt(s, 61, 9));
  EndStroke(s);
  ShowChangedCells(s);
  for (int cx = 20; cx <= 25; ++cx) EXPECT_EQ(Cell(PlaneId::Walls, cx, 22), 77) << cx;
  EXPECT_EQ(MapDifference(ZoomedModel(s)), "");
  EXPECT_EQ(Pixel(40, 8), 77);

  // The shape fill's frame around cells (12, 21) to (14, 23).
  const uint8_t white = NearestColor(63, 63, 63);
  s.tool = Tool::ShapeFill;
  s.dragStart = CellPosition{12, 21};
  PointAt(4 * 4 + 1, 3 * 4 + 2); // cell (14, 23)
  UpdateFrames(s);
  std::vector<uint8_t> want = ZoomedModel(s);
  for (int y = 4; y < 16; ++y)
    for (int x = 8; x < 20; ++x)
      if (x == 8 || x == 19 || y == 4 || y == 15) want[static_cast<size_t>(y * 320 + x)] = white;
  EXPECT_EQ(MapDifference(want), "");

  // The grid every 16 pixels at zoom 4, every 8 at zoom 8.
  s.dragStart.reset();
  s.showGrid = true;
  for (const int16_t zoom : {4, 8}) {
    s.zoom = zoom;
    DrawMap(s);
    const int spacing = zoom == 4 ? 16 : 8;
    const uint8_t grid = GridColour();
    for (int x = 1; x < 320; ++x) {
      ASSERT_EQ(Pixel(x, 3) == grid, x % spacing == 0) << "zoom " << zoom << " x " << x;
    }
    EXPECT_EQ(Pixel(5, spacing), grid);
  }
}

// ---- The object list ----------------------------------------------------------
std::vector<ObjectEntry> ListObjects(int count) {
  std::vector<ObjectEntry> entries;
  for (int n = 0; n < count; ++n)
    entries.push_back({static_cast<uint16_t>(100 + n), "Object " + std::to_string(n + 1),
                       IconKind::None, static_cast<uint8_t>(20 + n)});
  return entries;
}

// The list's keys and wheel, each case ended by a click on row 0: the
// value is then the object shown on top (object n has id 99 + n).
TEST_F(StrokesTest, TheObjectListScrollsByKeyAndWheelWithinItsEnds) {
  constexpr uint8_t kUp = 0x48, kDown = 0x50, kPgUp = 0x49, kPgDn = 0x51, kHome = 0x47, kEnd = 0x4F;
  const struct {
    const char* what;
    std::vector<int> input; // scan codes; +100 + n: the wheel n notches
    int top;                // the object on top
  } cases[] = {
      {"Down twice", {kDown, kDown}, 3},
      {"Up at the first", {kUp, kUp}, 1},
      {"PgDn", {kPgDn}, 13},
      {"PgDn to the last object", {kPgDn, kPgDn, kPgDn, kPgDn}, 30},
      {"Down past the last", {kEnd, kPgDn, kDown, kDown}, 30},
      {"PgDn, PgUp", {kPgDn, kPgDn, kPgUp}, 13},
      {"End shows the last twelve", {kEnd}, 19},
      {"Home after End", {kEnd, kHome}, 1},
      {"the wheel down two notches", {100 - 2}, 7},
      {"the wheel up at the first", {100 + 1}, 1},
      {"the wheel up after End", {kEnd, 100 + 1}, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ResetAll();
    SetUp();
    wallCatalogue = MakeCatalogue(ListObjects(30));
    Extended(0x41);
    for (const int input : c.input) {
      if (input >= 90) {
        script::PushWheel(input - 100);
      } else {
        Extended(static_cast<uint8_t>(input));
      }
    }
    Mouse(0, 100, 5);
    Mouse(1, 100, 5);
    Run();
    EXPECT_EQ(state().currentValue, 99 + c.top);
  }
}

// The row of the value in use is framed along its outermost pixels; the
// other rows are not. Called directly.
TEST_F(StrokesTest, TheObjectListMarksTheRowOfTheValueInUse) {
  wallCatalogue = MakeCatalogue(ListObjects(30));
  EnterDirectly();
  const uint8_t white = NearestColor(63, 63, 63);
  ObjectList list;
  list.catalogue = wallCatalogue.get();
  list.firstShown = NthObject(*wallCatalogue, 4);        // object 5 on top
  list.marked = FindObject(wallCatalogue.get(), 99 + 7); // object 7: row 2
  list.redraw = true;
  DrawObjectList(list);
  for (int y = 0; y < 200; ++y) {
    const bool row2 = y >= 32 && y < 48;
    ASSERT_EQ(Pixel(0, y) == white, row2) << y;
    ASSERT_EQ(Pixel(319, y) == white, row2) << y;
  }
  for (int x = 0; x < 320; ++x) {
    ASSERT_EQ(Pixel(x, 32), white) << x;
    ASSERT_EQ(Pixel(x, 47), white) << x;
    ASSERT_NE(Pixel(x, 31), white) << x;
    ASSERT_NE(Pixel(x, 48), white) << x;
  }
  EXPECT_EQ(ReadText(20, 36, 5), "  106");
}

// ---- Paste as a stamp -------------------------------------------------------------
// A 2 x 2 clipboard: walls 5, 0, 6, 7 (always written); sprites 0, 21h,
// 0, 22h and info 31h, 0, 0, 0 (zeros leave what is below).
void FillClipboard() {
  Clipboard& clipboard = ProgramClipboard();
  clipboard.width = 2;
  clipboard.height = 2;
  clipboard.planes = {{{{5, 0, 6, 7}, {0, 0x21, 0, 0x22}, {0x31, 0, 0, 0}}}};
}

TEST_F(StrokesTest, APasteStampsAtEveryPressAndLeavesObjectsUnderItsZeros) {
  const struct {
    const char* what;
    std::function<void()> queue;
    std::vector<std::pair<int, int>> stamps; // top-left cells stamped
  } cases[] = {
      {"two clicks, two stamps",
       [] {
         Click(CellX(10), CellY(5));
         Click(CellX(3), CellY(8));
       },
       {{10, 5}, {3, 8}}},
      {"held and drawn to the right: every cell reached",
       [] {
         Mouse(0, CellX(2), CellY(2));
         script::PushMousePath(
             {{1, CellX(2), CellY(2)}, {1, CellX(6), CellY(2)}, {0, CellX(6), CellY(2)}});
       },
       {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}},
      {"the second stamp undone",
       [] {
         Click(CellX(10), CellY(5));
         Click(CellX(3), CellY(8));
         Keys(std::string(1, static_cast<char>(kCtrlZ)));
       },
       {{10, 5}}},
      {"the right button ends the stamp",
       [] {
         Click(CellX(10), CellY(5));
         Click(CellX(15), CellY(1), 2);
         Click(CellX(3), CellY(8));
       },
       {{10, 5}}},
  };
  const uint16_t walls[4] = {5, 0, 6, 7}, sprites[4] = {0, 0x21, 0, 0x22},
                 info[4] = {0x31, 0, 0, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Plane wantWalls, wantSprites, wantInfo;
    wantSprites.cells.fill(0x40);
    wantInfo.cells.fill(0x50);
    for (const auto& [sx, sy] : c.stamps)
      for (int k = 0; k < 4; ++k) {
        const size_t at = static_cast<size_t>((sy + k / 2) * 128 + sx + k % 2);
        wantWalls.cells[at] = walls[k];
        if (sprites[k] != 0) wantSprites.cells[at] = sprites[k];
        if (info[k] != 0) wantInfo.cells[at] = info[k];
      }
    ASSERT_NO_FATAL_FAILURE(([&] {
      testing_support::ResetAll();
      EditorTest::SetUp();
      for (int k = 0; k < kPlaneCells; ++k) {
        planes[PlaneId::Sprites]->cells[static_cast<size_t>(k)] = 0x40;
        planes[PlaneId::Info]->cells[static_cast<size_t>(k)] = 0x50;
      }
      FillClipboard();
      Mouse(0, 160, 100);
      Keys(std::string(1, static_cast<char>(kCtrlV)));
      c.queue();
      Keys(""); // ends the stamp; the next Esc leaves
      Run();
    }()));
    EXPECT_EQ(planes[PlaneId::Walls]->cells, wantWalls.cells);
    EXPECT_EQ(planes[PlaneId::Sprites]->cells, wantSprites.cells);
    EXPECT_EQ(planes[PlaneId::Info]->cells, wantInfo.cells);
  }
}

// The frame that follows the pointer holds the clipboard's cells as they
// would look pasted: its walls, and the level's sprites where the
// clipboard's are 0. Called directly.
TEST_F(StrokesTest, ThePendingPasteShowsItsCellsInsideItsFrame) {
  Cell(PlaneId::Sprites, 10, 6) = 0x40;
  Cell(PlaneId::Sprites, 11, 6) = 0x40;
  FillClipboard();
  EnterDirectly();
  DrawMap(state());
  state().pastePending = true;
  PointAt(CellX(10), CellY(6));
  UpdateFrames(state());
  EXPECT_EQ(Pixel(10 * 16 + 2, 6 * 16 + 2), 5) << "the clipboard's wall";
  EXPECT_EQ(Pixel(10 * 16 + 8, 6 * 16 + 8), 0x40) << "the level's sprite under a 0";
  EXPECT_EQ(Pixel(11 * 16 + 2, 6 * 16 + 2), 0) << "a wall of 0 is written";
  EXPECT_EQ(Pixel(11 * 16 + 8, 6 * 16 + 8), 0x21) << "the clipboard's sprite";
  EXPECT_EQ(Pixel(10 * 16 + 2, 7 * 16 + 2), 6);
  EXPECT_EQ(Pixel(10 * 16, 6 * 16 + 5), NearestColor(63, 63, 0)) << "the frame over it";
  EXPECT_EQ(Cell(PlaneId::Walls, 10, 6), 0) << "nothing written yet";

  // Moved on, the cells below come back.
  PointAt(CellX(14), CellY(2));
  UpdateFrames(state());
  EXPECT_EQ(Pixel(10 * 16 + 2, 7 * 16 + 2), 0);
  EXPECT_EQ(Pixel(11 * 16 + 8, 6 * 16 + 8), 0x40);
  EXPECT_EQ(Pixel(14 * 16 + 2, 2 * 16 + 2), 5);
}

} // namespace
} // namespace editor_test
