// Replacing a value in the active plane (Ctrl-H), the line tool (L) and the
// planes' locks (Shift-F3, Shift-F4, Shift-F5), in whole editor sessions
// unless named.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor_loop.h"
#include "tests/support/editor_fixture.h"

namespace editor_test {
namespace {

constexpr uint8_t kCtrlV = 22;
constexpr uint8_t kCtrlX = 24;
constexpr uint8_t kCtrlZ = 26;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kScanF6 = 0x40;
constexpr uint8_t kScanShiftF3 = 0x56;
constexpr uint8_t kScanShiftF4 = 0x57;
constexpr uint8_t kScanShiftF5 = 0x58;
constexpr uint8_t kScanDelete = 0x53;

// Ctrl-H as the window gives it: the control code 8 with Ctrl held.
void CtrlH() {
  script::PushShiftFlags(platform::kCtrl);
  script::PushKey(8);
  script::PushShiftFlags(0);
}

// Values without objects, 0 among them, each in about a fifth, a quarter
// and a sixth of the cells.
uint16_t WallValue(int cx, int cy) { return static_cast<uint16_t>((cx * 7 + cy * 3) % 5); }
uint16_t SpriteValue(int cx, int cy) { return static_cast<uint16_t>(20 + (cx + cy * 2) % 4); }
uint16_t InfoValue(int cx, int cy) { return static_cast<uint16_t>((cx * 3 + cy) % 6); }

// The pointer's resting place, off the scrolling edges, over cell (10, 6).
constexpr int kRestX = 160;
constexpr int kRestY = 100;

class PowerTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    for (int cy = 0; cy < 128; ++cy)
      for (int cx = 0; cx < 128; ++cx) {
        Cell(PlaneId::Walls, cx, cy) = WallValue(cx, cy);
        Cell(PlaneId::Sprites, cx, cy) = SpriteValue(cx, cy);
        Cell(PlaneId::Info, cx, cy) = InfoValue(cx, cy);
      }
    Mouse(0, kRestX, kRestY);
  }

  void Restart() {
    testing_support::ResetAll();
    SetUp();
  }

  // The editor until the queued input ends, the pointer left where the
  // input put it, so that a note in the status line is still shown.
  void RunStill() { ASSERT_TRUE(RunEditor(NewState())); }

  PerPlane<Plane> Copies() {
    PerPlane<Plane> copies;
    for (const PlaneId plane : kPlanes) copies[plane] = PlaneOf(plane);
    return copies;
  }

  void ExpectPlanes(const PerPlane<Plane>& want) {
    for (const PlaneId plane : kPlanes)
      EXPECT_EQ(PlaneDifference(PlaneOf(plane), want[plane]), "") << PlaneName(plane);
  }
};

// The status line as a note shows it, or "" when it shows the pointer cell
// (the visibility letters at its start).
std::string NoteShown(size_t length) {
  if (StatusText(0, 4) == "WSI ") return "";
  return StatusText(0, static_cast<int>(length));
}

// ---- Replace --------------------------------------------------------------

TEST_F(PowerTest, CtrlHReplacesAValueOfTheActivePlane) {
  const struct {
    const char* what;
    std::function<void()> queue;
    PlaneId plane;
    std::optional<CellRect> area; // none: the whole level
    uint16_t from, to;
    bool replaces; // false: nothing changes and no count is shown
  } cases[] = {
      {"the whole level",
       [] {
         CtrlH();
         Keys("3\r1\r");
       },
       PlaneId::Walls, std::nullopt, 3, 1, true},
      {"Enter takes the current value",
       [] {
         SetValue("2");
         CtrlH();
         Keys("\r4\r");
       },
       PlaneId::Walls, std::nullopt, 2, 4, true},
      {"inside the selection",
       [] {
         Keys("R");
         Drag({{2, 2}, {4, 3}, {6, 5}});
         Mouse(0, kRestX, kRestY);
         CtrlH();
         Keys("3\r9\r");
       },
       PlaneId::Walls, CellRect{2, 2, 6, 5}, 3, 9, true},
      {"0 replaced",
       [] {
         CtrlH();
         Keys("0\r7\r");
       },
       PlaneId::Walls, std::nullopt, 0, 7, true},
      {"replaced by 0",
       [] {
         CtrlH();
         Keys("4\r0\r");
       },
       PlaneId::Walls, std::nullopt, 4, 0, true},
      {"hexadecimal, in the sprites plane",
       [] {
         Scan(kScanF6);
         CtrlH();
         Keys("$15\r$FFFF\r");
       },
       PlaneId::Sprites, std::nullopt, 21, 0xFFFF, true},
      {"a value no cell holds",
       [] {
         CtrlH();
         Keys("8\r1\r");
       },
       PlaneId::Walls, std::nullopt, 8, 1, true},
      {"Esc at the first prompt",
       [] {
         CtrlH();
         Key(kEsc);
         Keys("3\r1\r");
       },
       PlaneId::Walls, std::nullopt, 3, 1, false},
      {"Esc at the second prompt",
       [] {
         CtrlH();
         Keys("3\r");
         Key(kEsc);
       },
       PlaneId::Walls, std::nullopt, 3, 1, false},
      {"Backspace is no Ctrl-H",
       [] {
         Key(8);
         Keys("3\r1\r");
       },
       PlaneId::Walls, std::nullopt, 3, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    PerPlane<Plane> want = Copies();
    size_t replaced = 0;
    if (c.replaces) {
      ForEachCell(c.area.value_or(CellRect{0, 0, 127, 127}), [&](CellPosition cell) {
        uint16_t& value = want[c.plane].cells[CellIndex(cell)];
        if (value != c.from) return;
        value = c.to;
        ++replaced;
      });
    }
    c.queue();
    RunStill();
    ExpectPlanes(want);
    const std::string note = c.replaces ? std::to_string(replaced) + " cells replaced" : "";
    EXPECT_EQ(NoteShown(note.size() + 1), note.empty() ? "" : note + " ");
    EXPECT_EQ(state().history.steps.size(), replaced > 0 ? 1u : 0u);
  }
}

// The count is shown until the pointer moves; a replace is one undo step.
TEST_F(PowerTest, AReplaceIsOneStepAndItsCountGoesWithThePointer) {
  const PerPlane<Plane> entry = Copies();
  uint32_t ones = 0;
  for (const uint16_t value : entry[PlaneId::Walls].cells) ones += value == 1 ? 1 : 0;
  CtrlH();
  Keys("1\r2\r");
  Mouse(0, kRestX + 40, kRestY);
  Key(kCtrlZ);
  RunStill();
  ExpectPlanes(entry);
  EXPECT_EQ(NoteShown(20), "");
  ASSERT_EQ(state().history.steps.size(), 1u);
  EXPECT_EQ(state().history.undone, 1u);
  EXPECT_EQ(state().history.steps[0].cells, ones);
}

// The prompts in the status line: the current value as the first one's
// default, the typed text after each.
TEST_F(PowerTest, TheReplacePromptsShowTheCurrentValue) {
  const Plane entry = PlaneOf(PlaneId::Walls);
  EnterDirectly();
  state().currentValue = 417;
  const struct {
    std::string keys;
    const char* shown;
  } cases[] = {
      {"12", "Replace <417>: 12"},
      {"12\r4", "with: 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Keys(c.keys);
    Key(kEsc);
    AskReplace(state());
    const std::string shown = c.shown;
    EXPECT_EQ(StatusText(0, static_cast<int>(shown.size()) + 1), shown + " ");
    EXPECT_EQ(PlaneDifference(PlaneOf(PlaneId::Walls), entry), "");
    EXPECT_TRUE(state().history.steps.empty());
  }
}

// ---- The line tool --------------------------------------------------------

// From view cell (9, 6) to an end in each octant, on the axes, and to
// itself; the pointer wanders on the way.
const std::pair<int, int> kLineFrom{9, 6};
const std::pair<int, int> kLineEnds[] = {
    {17, 9}, {12, 11}, {6, 11}, {1, 8}, {2, 4}, {7, 0}, {12, 1},
    {18, 3}, {16, 6},  {9, 11}, {3, 6}, {9, 0}, {9, 6}, {13, 10},
};

void DragLine(std::pair<int, int> from, std::pair<int, int> to) {
  Mouse(0, CellX(from.first), CellY(from.second));
  Mouse(1, CellX(from.first), CellY(from.second));
  Mouse(1, CellX(0), CellY(0));
  Mouse(1, CellX(19), CellY(11));
  Mouse(1, CellX(to.first), CellY(to.second));
  Mouse(0, CellX(to.first), CellY(to.second));
}

// The line's cells are those that a brush stroke from the press cell
// straight to the release cell paints; one undo step each.
TEST_F(PowerTest, TheLinePaintsTheCellsOfAStrokesLineInEveryOctant) {
  for (const auto& to : kLineEnds) {
    SCOPED_TRACE(testing::Message() << "to " << to.first << "," << to.second);
    Restart();
    SetValue("9");
    Keys("B");
    Mouse(0, CellX(kLineFrom.first), CellY(kLineFrom.second));
    Mouse(1, CellX(kLineFrom.first), CellY(kLineFrom.second));
    Mouse(1, CellX(to.first), CellY(to.second));
    Mouse(0, CellX(to.first), CellY(to.second));
    RunStill();
    const Plane stroke = PlaneOf(PlaneId::Walls);

    Restart();
    const Plane entry = PlaneOf(PlaneId::Walls);
    SetValue("9");
    Keys("l");
    DragLine(kLineFrom, to);
    RunStill();
    EXPECT_EQ(PlaneDifference(PlaneOf(PlaneId::Walls), stroke), "");
    EXPECT_NE(PlaneDifference(PlaneOf(PlaneId::Walls), entry), "");
    EXPECT_EQ(state().history.steps.size(), 1u);
  }
}

// One line by hand: two cells across for each one down.
TEST_F(PowerTest, TheLineFromOneOneToFiveThree) {
  const PerPlane<Plane> entry = Copies();
  SetValue("9");
  Keys("L");
  DragLine({1, 1}, {5, 3});
  Key(kCtrlZ); // and the line is taken back whole
  RunStill();
  ExpectPlanes(entry);
  ASSERT_EQ(state().history.steps.size(), 1u);
  const std::vector<CellChange> changes = StepChanges(state().history.steps[0]);
  std::vector<std::pair<int, int>> cells;
  for (const CellChange& change : changes) cells.emplace_back(change.key % 128, change.key / 128);
  // Cells already holding 9 would be left out; none of the entry's does.
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}}));
}

// While the button is held the map shows the line from the press cell to
// the pointer's cell as it would be painted, and only that line: moving on
// takes the last one's cells back. The planes stay as they were.
TEST_F(PowerTest, TheLineIsPreviewedWhileTheButtonIsHeld) {
  for (const PlaneId plane : {PlaneId::Sprites, PlaneId::Info}) PlaneOf(plane).cells.fill(0);
  EnterDirectly();
  state().currentValue = 9;
  SelectTool(state(), Tool::Line);
  state().dragStart =
      CellPosition{static_cast<int16_t>(kLineFrom.first), static_cast<int16_t>(kLineFrom.second)};
  const Plane entry = PlaneOf(PlaneId::Walls);
  ShowChangedCells(state());
  for (const auto& to : kLineEnds) {
    SCOPED_TRACE(testing::Message() << "to " << to.first << "," << to.second);
    PointAt(CellX(to.first), CellY(to.second));
    UpdateFrames(state());
    Plane painted = entry;
    ForEachLineCell(*state().dragStart,
                    {static_cast<int16_t>(to.first), static_cast<int16_t>(to.second)},
                    [&](CellPosition cell) { painted.cells[CellIndex(cell)] = 9; });
    EXPECT_EQ(MapDifference(ExpectedMap(painted, 0, 0)), "");
    EXPECT_EQ(PlaneDifference(PlaneOf(PlaneId::Walls), entry), "");
  }
  state().dragStart.reset();
  UpdateFrames(state());
  EXPECT_EQ(MapDifference(ExpectedMap(entry, 0, 0)), "") << "the preview was left on screen";
}

TEST_F(PowerTest, EscDuringALineDragCancelsIt) {
  const PerPlane<Plane> entry = Copies();
  for (const PlaneId plane : {PlaneId::Sprites, PlaneId::Info}) PlaneOf(plane).cells.fill(0);
  SetValue("9");
  Keys("L");
  Mouse(0, CellX(2), CellY(2));
  Mouse(1, CellX(2), CellY(2));
  Mouse(1, CellX(8), CellY(5));
  Key(kEsc);
  Mouse(0, CellX(8), CellY(5));
  Mouse(0, kRestX, kRestY);
  RunStill();
  EXPECT_EQ(PlaneDifference(PlaneOf(PlaneId::Walls), entry[PlaneId::Walls]), "");
  EXPECT_TRUE(state().history.steps.empty());
  EXPECT_EQ(MapDifference(ExpectedMap(entry[PlaneId::Walls], 0, 0)), "");
  EXPECT_EQ(state().tool, Tool::Line);
}

// ---- Locked planes --------------------------------------------------------

// Every way of editing, with a plane locked: what changes and the note the
// status line shows afterwards ("" for the pointer cell).
TEST_F(PowerTest, NoEditChangesALockedPlane) {
  using Change = std::function<void(PerPlane<Plane>&)>;
  const auto none = [](PerPlane<Plane>&) {};
  const auto fillRect = [](PlaneId plane, CellRect rect, uint16_t value) {
    return [=](PerPlane<Plane>& want) {
      ForEachCell(rect, [&](CellPosition cell) { want[plane].cells[CellIndex(cell)] = value; });
    };
  };
  const struct {
    const char* what;
    std::function<void()> queue;
    Change change;
    const char* note;
  } cases[] = {
      {"the brush",
       [] {
         Scan(kScanShiftF3);
         Keys("B");
         Drag({{3, 3}, {5, 3}});
       },
       none, "walls plane locked"},
      {"the eraser",
       [] {
         Scan(kScanShiftF3);
         Keys("E");
         Drag({{3, 3}, {5, 3}});
       },
       none, "walls plane locked"},
      {"the fill",
       [] {
         Scan(kScanShiftF3);
         Keys("F");
         Click(CellX(3), CellY(3));
       },
       none, "walls plane locked"},
      {"the shape fill",
       [] {
         Scan(kScanShiftF3);
         Keys("P");
         Drag({{3, 3}, {5, 4}});
       },
       none, "walls plane locked"},
      {"the line",
       [] {
         Scan(kScanShiftF3);
         Keys("L");
         Drag({{3, 3}, {5, 4}});
       },
       none, "walls plane locked"},
      {"the brush in the sprites plane",
       [] {
         Scan(kScanF6);
         Scan(kScanShiftF4);
         Keys("B");
         Drag({{3, 3}, {5, 3}});
       },
       none, "sprites plane locked"},
      {"Delete of a selection made on the locked plane",
       [] {
         Scan(kScanShiftF3);
         Keys("R");
         Drag({{1, 1}, {3, 3}});
         Scan(kScanDelete);
       },
       none, "walls plane locked"},
      {"replace",
       [] {
         Scan(kScanShiftF3);
         CtrlH();
         Keys("3\r1\r");
       },
       none, "walls plane locked"},
      {"cut clears the unlocked planes",
       [] {
         Scan(kScanShiftF4);
         Keys("R");
         Drag({{1, 1}, {3, 3}});
         Key(kCtrlX);
       },
       [&](PerPlane<Plane>& want) {
         fillRect(PlaneId::Walls, {1, 1, 3, 3}, 0)(want);
         fillRect(PlaneId::Info, {1, 1, 3, 3}, 0)(want);
       },
       ""},
      {"a paste stamps the unlocked planes",
       [] {
         Scan(kScanShiftF3);
         Key(kCtrlV);
         Click(CellX(6), CellY(6));
       },
       [&](PerPlane<Plane>& want) {
         fillRect(PlaneId::Sprites, {6, 6, 7, 7}, 0x66)(want);
         fillRect(PlaneId::Info, {6, 6, 7, 7}, 0x77)(want);
       },
       ""},
      {"another plane's lock",
       [] {
         Scan(kScanShiftF5);
         SetValue("9");
         Keys("P");
         Drag({{3, 3}, {5, 4}});
       },
       fillRect(PlaneId::Walls, {3, 3, 5, 4}, 9), ""},
      {"Shift-F3 again unlocks",
       [] {
         Scan(kScanShiftF3);
         Scan(kScanShiftF3);
         SetValue("9");
         Keys("P");
         Drag({{3, 3}, {5, 4}});
       },
       fillRect(PlaneId::Walls, {3, 3, 5, 4}, 9), ""},
      {"undo takes back a step made before the lock",
       [] {
         SetValue("9");
         Keys("P");
         Drag({{3, 3}, {5, 4}});
         Scan(kScanShiftF3);
         Key(kCtrlZ);
       },
       none, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Clipboard& clipboard = ProgramClipboard();
    clipboard.width = clipboard.height = 2;
    clipboard.planes = {{std::vector<uint16_t>(4, 0x55), std::vector<uint16_t>(4, 0x66),
                         std::vector<uint16_t>(4, 0x77)}};
    PerPlane<Plane> want = Copies();
    c.change(want);
    c.queue();
    RunStill();
    ExpectPlanes(want);
    const std::string note = c.note;
    EXPECT_EQ(NoteShown(note.size() + 1), note.empty() ? "" : note + " ");
  }
}

// A pending paste's preview shows a locked plane as it is.
TEST_F(PowerTest, APastesPreviewLeavesALockedPlaneAsItIs) {
  EnterDirectly();
  Clipboard& clipboard = ProgramClipboard();
  clipboard.width = clipboard.height = 2;
  clipboard.planes = {{std::vector<uint16_t>(4, 0x55), std::vector<uint16_t>(4, 0x66),
                       std::vector<uint16_t>(4, 0x77)}};
  state().pastePending = true;
  ToggleLock(state(), PlaneId::Sprites);
  const StampPreview preview = PreviewStamp(state(), {3, 4, 4, 5});
  EXPECT_EQ(preview.planes[PlaneId::Walls], std::vector<uint16_t>(4, 0x55));
  EXPECT_EQ(preview.planes[PlaneId::Sprites],
            (std::vector<uint16_t>{SpriteValue(3, 4), SpriteValue(4, 4), SpriteValue(3, 5),
                                   SpriteValue(4, 5)}));
  EXPECT_EQ(preview.planes[PlaneId::Info], std::vector<uint16_t>(4, 0x77));
}

// A cut copies every plane, the locked ones too; the note of a refused
// press stays while the button is held and goes with the next move.
TEST_F(PowerTest, ACutCopiesALockedPlaneAndTheNoteGoesWithThePointer) {
  Scan(kScanShiftF4);
  Keys("R");
  Drag({{1, 1}, {2, 2}});
  Key(kCtrlX);
  Scan(kScanShiftF4);
  Scan(kScanShiftF3);
  Keys("B");
  Mouse(0, CellX(5), CellY(5));
  Mouse(1, CellX(5), CellY(5));
  Mouse(1, CellX(7), CellY(5));
  RunStill();
  EXPECT_EQ(StatusText(0, 19), "walls plane locked ") << "with the button held";
  const Clipboard& clipboard = ProgramClipboard();
  ASSERT_EQ(clipboard.width, 2);
  EXPECT_EQ(clipboard.planes[1], (std::vector<uint16_t>{SpriteValue(1, 1), SpriteValue(2, 1),
                                                        SpriteValue(1, 2), SpriteValue(2, 2)}));

  Restart();
  Scan(kScanShiftF3);
  Drag({{5, 5}, {7, 5}});
  Mouse(0, CellX(8), CellY(5));
  RunStill();
  EXPECT_EQ(NoteShown(19), "") << "after the release and a move";
}

TEST_F(PowerTest, TheTitleListsTheLockedPlanes) {
  const std::string plain = "Vexlan Editor - demo.rtl - Hall - walls 0 - brush";
  const struct {
    PerPlane<bool> locked;
    int16_t zoom;
    std::string title;
  } cases[] = {
      {{false, false, false}, 16, plain},
      {{true, false, false}, 16, plain + " - locked: walls"},
      {{true, false, true}, 16, plain + " - locked: walls, info"},
      {{false, true, true}, 16, plain + " - locked: sprites, info"},
      {{true, true, true}, 4, plain + " - zoom 4 - locked: walls, sprites, info"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EditorState editor(planes, TheCatalogues(), EditorContext{"demo.rtl", "Hall", nullptr});
    editor.locked = c.locked;
    editor.zoom = c.zoom;
    EXPECT_EQ(EditorTitle(editor), c.title);
  }
  // The title is set again when a lock changes.
  EditorState editor(planes, TheCatalogues(), EditorContext{"demo.rtl", "Hall", nullptr});
  UpdateTitle(editor);
  ToggleLock(editor, PlaneId::Sprites);
  UpdateTitle(editor);
  EXPECT_EQ(script::WindowTitle(), plain + " - locked: sprites");
}

// Locks start off at every entry: a lock of one run of the editor leaves
// the next free to paint.
TEST_F(PowerTest, LocksStartOffAtEachEntry) {
  Scan(kScanShiftF3);
  Key(kEsc);
  ASSERT_TRUE(RunEditor(planes, TheCatalogues()));
  ASSERT_EQ(script::PendingInput(), 0u);
  script::Reset();
  StartGraphics();
  Mouse(0, kRestX, kRestY);
  SetValue("9");
  Click(CellX(4), CellY(4));
  Key(kEsc);
  ASSERT_TRUE(RunEditor(planes, TheCatalogues()));
  EXPECT_EQ(Cell(PlaneId::Walls, 4, 4), 9);
}

} // namespace
} // namespace editor_test
