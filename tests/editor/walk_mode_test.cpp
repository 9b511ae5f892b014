// The walk view inside the editor: entering it with W, the picture and the
// status line it shows, walking with held keys and turning with the mouse,
// and leaving it with Esc back to the map, the level as it was.
#include "editor/walk_mode.h"

#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/editor_fixture.h"

namespace editor_test {
namespace {

// Every cell solid (walls value 1) but a room of cells x 10..19, y 10..14.
class WalkModeTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    for (int cy = 0; cy < kPlaneSide; ++cy)
      for (int cx = 0; cx < kPlaneSide; ++cx)
        Cell(PlaneId::Walls, cx, cy) = (cx >= 10 && cx < 20 && cy >= 10 && cy < 15) ? 0 : 1;
  }

  void Run() {
    ASSERT_TRUE(RunEditor(NewState()));
    EXPECT_EQ(script::VideoMode(), 0x03);
    EXPECT_LT(script::ShowCount(), 0) << "pointer left shown";
  }

  // `ticks` passes of the walk view with these cursor keys held (and the
  // pointer at (x, y)), then a pass with none held, in which a key queued
  // next is read.
  static void Hold(std::initializer_list<uint8_t> scanCodes, int ticks, uint8_t shift = 0,
                   int x = CellX(12), int y = CellY(12)) {
    script::PushHeldKeys(shift, scanCodes);
    for (int n = 0; n < ticks; ++n) Mouse(0, x, y);
    script::PushHeldKeys(0, {});
    Mouse(0, x, y);
  }

  // The pointer at view cell (column, row): the state that W reads.
  static void StartAt(int column, int row) {
    PointAt(CellX(column), CellY(row));
    Mouse(0, CellX(column), CellY(row));
  }

  // The picture that the engine composes for the walker on the planes.
  std::vector<uint8_t> Composed(const Walker& walker) {
    const WalkPictures pictures = LoadWalkPictures(nullptr, TheCatalogues(), {});
    Palette palette;
    const std::vector<uint8_t> rgb = PaletteFile();
    for (size_t i = 0; i < 768; ++i) palette.rgb[i] = static_cast<uint8_t>(rgb[i] / 4);
    const WalkScene scene = BuildWalkScene(ViewsOf(planes), pictures, palette);
    std::vector<uint8_t> picture(walk::kViewPixels);
    ComposeWalkView(scene, walker, std::span<uint8_t, walk::kViewPixels>(picture));
    return picture;
  }

  static std::vector<uint8_t> MapArea() {
    return {script::Screen(), script::Screen() + static_cast<size_t>(190 * 320)};
  }
};

// W directly on the state: the walk view is left on screen after its Esc.
TEST_F(WalkModeTest, WEntersAtThePointerCellOrTheNearestOpenOne) {
  const struct {
    int column, row; // the view cell under the pointer, origin 0
    Walker walker;
    const char* status;
  } cases[] = {
      {12, 11, {1250, 1150, 0}, "Walk 12.50, 11.50 facing 0"},
      {5, 12, {1050, 1250, 0}, "Walk 10.50, 12.50 facing 0"},  // solid: nearest to the west
      {15, 17, {1550, 1450, 0}, "Walk 15.50, 14.50 facing 0"}, // solid: nearest to the north
      {9, 9, {1050, 1050, 0}, "Walk 10.50, 10.50 facing 0"},   // a corner: one cell nearest
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    EnterDirectly();
    state().originX = 0;
    state().originY = c.row > 11 ? 5 : 0;
    const int y = CellY(c.row - state().originY);
    PointAt(CellX(c.column), y);
    Keys("\x1b");
    WalkLevel(state());
    EXPECT_EQ(StatusText(0, 32), std::string(c.status) + std::string(32 - strlen(c.status), ' '));
    const std::vector<uint8_t> composed = Composed(c.walker);
    EXPECT_EQ(MapArea(), std::vector<uint8_t>(composed.begin(), composed.begin() + 190 * 320));
  }
}

TEST_F(WalkModeTest, EscLeavesWithTheWalkersCellInTheMiddleAndTheLevelAsItWas) {
  SetUp();
  Extended(0x42); // F8: value 7
  Keys("7\r");
  Click(CellX(2), CellY(2)); // one step: cell (2, 2) becomes 7
  Mouse(0, CellX(12), CellY(12));
  Keys("w");
  Mouse(0, CellX(12), CellY(12));
  Hold({platform::kScanUp}, 100);
  Keys("\x1b");
  std::string titleBefore;
  Run();
  EXPECT_EQ(Cell(PlaneId::Walls, 2, 2), 7);
  Cell(PlaneId::Walls, 2, 2) = 1;
  for (int cy = 0; cy < kPlaneSide; ++cy)
    for (int cx = 0; cx < kPlaneSide; ++cx)
      ASSERT_EQ(Cell(PlaneId::Walls, cx, cy), (cx >= 10 && cx < 20 && cy >= 10 && cy < 15) ? 0 : 1);
  EXPECT_EQ(state().history.steps.size(), 1u);
  EXPECT_EQ(state().history.undone, 0u);
  EXPECT_EQ(state().tool, Tool::Brush);
  EXPECT_EQ(state().currentValue, 7);
  EXPECT_NE(EditorTitle(state()).find('*'), std::string::npos);
  // 100 ticks east from 12.50 end at 16.50: cell (16, 12) in the middle.
  const CellPosition middle = ViewCellAt(state(), 160, 95);
  EXPECT_EQ(middle.column, 16);
  EXPECT_EQ(middle.row, 12);
}

TEST_F(WalkModeTest, TheViewAfterEscKeepsTheZoomAndTheClamp) {
  const struct {
    int16_t zoom;
    int pointerColumn, pointerRow; // view cells at that zoom, origin 0
    int16_t originX, originY;
  } cases[] = {
      {16, 12, 11, 2, 6}, // cell (12, 11): 10 columns and 5 rows before it
      {8, 15, 12, 0, 1},  // (15, 12): 20 and 11 before it, clamped at 0 across
      {2, 15, 12, 0, 0},  // the whole level fits: the origin stays at 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    EnterDirectly();
    SetZoom(state(), c.zoom);
    state().originX = 0;
    state().originY = 0;
    PointAt(c.pointerColumn * c.zoom + c.zoom / 2, c.pointerRow * c.zoom + c.zoom / 2);
    Keys("\x1b");
    WalkLevel(state());
    EXPECT_EQ(state().zoom, c.zoom);
    EXPECT_EQ(state().originX, c.originX);
    EXPECT_EQ(state().originY, c.originY);
  }
}

// Turned to 44 degrees (22 ticks of Right) each step is 3 hundredths
// along x and y: the south wall at y 15 stops y at 14.75 after 75 ticks,
// then x slides on to the east wall, stopping within a step of 19.75.
TEST_F(WalkModeTest, HeldKeysWalkAndTurnAndAWallStopsTheWalkerSliding) {
  const struct {
    const char* name;
    int turnTicks;
    uint8_t shift;
    int walkTicks;
    const char* status;
  } cases[] = {
      {"slide", 22, 0, 300, "Walk 19.73, 14.75 facing 44"},
      {"east", 0, 0, 50, "Walk 14.50, 12.50 facing 0"},
      {"shift doubles", 0, platform::kShiftLeft, 50, "Walk 16.50, 12.50 facing 0"},
      {"into the wall", 0, 0, 400, "Walk 19.74, 12.50 facing 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnterDirectly();
    StartAt(12, 12);
    if (c.turnTicks > 0) Hold({platform::kScanRight}, c.turnTicks);
    Hold({platform::kScanUp}, c.walkTicks, c.shift);
    Keys("\x1b");
    WalkLevel(state());
    EXPECT_EQ(StatusText(0, static_cast<int>(strlen(c.status))), c.status);
  }
  // Left and Down undo Right and Up.
  EnterDirectly();
  StartAt(12, 12);
  Hold({platform::kScanUp}, 10);
  Hold({platform::kScanRight}, 10);
  Hold({platform::kScanLeft}, 10);
  Hold({platform::kScanDown}, 10);
  Keys("\x1b");
  WalkLevel(state());
  EXPECT_EQ(StatusText(0, 26), "Walk 12.50, 12.50 facing 0");
}

TEST_F(WalkModeTest, MouseMotionTurnsADegreeAPixelAndThePictureFollows) {
  EnterDirectly();
  StartAt(12, 12); // where the turning starts
  Mouse(0, CellX(12) + 30, CellY(12));
  Mouse(0, CellX(12) - 10, 20);
  Mouse(0, CellX(12) - 10, 20); // the pass that reads the Esc
  Keys("\x1b");
  WalkLevel(state());
  EXPECT_EQ(StatusText(0, 28), "Walk 12.50, 12.50 facing 350");
  const std::vector<uint8_t> composed = Composed({1250, 1250, 350});
  EXPECT_EQ(MapArea(), std::vector<uint8_t>(composed.begin(), composed.begin() + 190 * 320));
}

// The page waits for its key between pairs of equal mouse states, which
// stop the flushes around the wait; the walk goes on after it.
TEST_F(WalkModeTest, F1ShowsTheWalkKeysAndTheViewComesBack) {
  const auto pair = [] {
    Mouse(0, CellX(12), CellY(12));
    Mouse(0, CellX(12), CellY(12));
  };
  EnterDirectly();
  StartAt(12, 12);
  Extended(0x3B);
  pair();
  Keys("\x1b"); // closes the page, not the walk view
  pair();
  Hold({platform::kScanUp}, 10);
  Keys("\x1b");
  WalkLevel(state());
  EXPECT_EQ(StatusText(0, 26), "Walk 12.90, 12.50 facing 0");
  EXPECT_GE(script::ShowCount(), 0) << "pointer left hidden";

  Keys(" ");
  ShowWalkHelp(state());
  const std::pair<int, std::string> lines[] = {
      {0, "Walk view"},
      {7, "  Up Down      Move forward, back"},
      {14, "  Left Right   Turn"},
      {21, "  Shift        Twice as fast"},
      {28, "  Mouse        Turn left and right"},
      {35, "  F1           Show this help screen"},
      {42, "  Esc          Back to the map, at the walker's cell"},
  };
  for (const auto& [y, text] : lines)
    EXPECT_EQ(ReadText(0, y, static_cast<int>(text.size()) + 1), text + " ") << y;
  EXPECT_EQ(StatusText(0, 28), "Press any key to continue...");
}

} // namespace
} // namespace editor_test
