// The editor's entry and exit, its main loop with the mouse and key
// binding, the view origin and its scrolling, and the plane switches.
//
// Edge scrolling is paced by the clock, not by the passes of the loop: the
// first cell moves as soon as the pointer reaches an edge, then the view
// moves on at 15 cells a second for as long as it rests there, however fast
// the loop runs. A pause between two passes longer than a normal pass (a
// dialogue ran, the machine stalled) counts as one normal pass, so the view
// never jumps. A pointer off the picture scrolls nothing.
#include "editor/editor_loop.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>

#include "editor/edit_history.h"
#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/map_display.h"
#include "editor/object_selection.h"
#include "editor/prompts.h"
#include "editor/tools.h"
#include "gfx/graphics_scope.h"
#include "gfx/input.h"
#include "platform/platform.h"

namespace {

constexpr int16_t kMaxOriginX = 129; // minus cellsAcross
constexpr int16_t kMaxOriginY = 129; // minus cellsDown

constexpr uint32_t kEdgeCellsPerSecond = 15;
constexpr uint32_t kLongestPassMs = 100;

constexpr int16_t kPageHeight = 192; // twelve rows at zoom 16
constexpr int kMapWidth = platform::kScreenWidth;
constexpr int kMapRows = 190; // the map area's height
constexpr int kWheelCells = 3;
constexpr int kMostNotches = 100;     // a pass never scrolls further than the level
constexpr int kMostButtonEvents = 64; // a pass's presses and releases, far above a hand's
// With the positions held between them, as many as the driver keeps.
constexpr size_t kMostPointerReports = (kMostButtonEvents + 1) * (platform::kMostHeldPositions + 1);

// Ctrl with a letter arrives as the letter's control code; the Delete and
// Home keys as extended keys.
constexpr uint16_t kKeyCtrlC = 3;
constexpr uint16_t kKeyCtrlG = 7;
constexpr uint16_t kKeyCtrlV = 22;
constexpr uint16_t kKeyCtrlX = 24;
constexpr uint16_t kKeyCtrlY = 25;
constexpr uint16_t kKeyCtrlZ = 26;
constexpr uint16_t kKeyHome = 0x4700;
constexpr uint16_t kKeyLeft = 0x4B00;
constexpr uint16_t kKeyRight = 0x4D00;
constexpr uint16_t kKeyDelete = 0x5300;

constexpr const char* kPlainTitle = "Vexlan Editor";

// A pending paste takes the press and stamps; otherwise the tool does.
void LeftPressed(EditorState& state, CellPosition cell) {
  state.heldCell = cell;
  if (state.pastePending) {
    if (InsideLevel(cell)) BeginStamp(state, cell);
    return;
  }
  switch (state.tool) {
    case Tool::Brush:
    case Tool::Eraser:
      BeginStroke(state);
      PaintCell(state, cell);
      break;
    case Tool::BucketFill:
      BucketFill(state, cell);
      break;
    case Tool::ShapeFill:
    case Tool::Select: {
      if (!InsideLevel(cell)) break;
      state.dragStart = cell;
      state.dragMoved = false;
      break;
    }
  }
}

// The pointer reached the cell with the left button held: a stroke paints
// and a stamp stamps the cells of the line from where it was.
void HeldReached(EditorState& state, CellPosition cell) {
  if (state.drawing) {
    PaintLine(state, state.heldCell, cell);
  } else if (state.stamping) {
    StampLine(state, state.heldCell, cell);
  } else if (state.dragStart) {
    state.dragMoved = true;
  }
  state.heldCell = cell;
}

// A selection click without a move keeps the selection when it fell inside
// it and clears it otherwise. A drag spans the press cell to the release
// cell.
void LeftReleased(EditorState& state, CellPosition cell) {
  if (state.drawing || state.stamping) HeldReached(state, cell);
  EndStroke(state);
  if (!state.dragStart) return;
  const CellRect rect = RectBetween(*state.dragStart, ClampedCell(cell));
  if (state.tool == Tool::ShapeFill) {
    const EditScope step(state);
    FillRect(state, state.activePlane, rect, state.currentValue);
  } else if (state.dragMoved) {
    state.selection = rect;
  } else if (state.selection && !state.selection->Contains(*state.dragStart)) {
    state.selection.reset();
  }
  state.dragStart.reset();
}

void ActOnMouse(EditorState& state, const PointerEvent& event) {
  const CellPosition cell = ViewCellAt(state, event.x, event.y);
  switch (event.code) {
    case kMouseMoved:
      if (state.dragStart) state.dragMoved = true;
      MarkStatusChanged(state);
      break;
    case kLeftPressed:
      LeftPressed(state, cell);
      break;
    case kLeftReleased:
      LeftReleased(state, cell);
      break;
    case kRightPressed:
      if (state.pastePending) {
        EndStroke(state);
        state.pastePending = false;
      } else {
        PickAt(state, cell);
      }
      break;
    default:
      break;
  }
}

// Everything the pointer did since the last pass, in order: the positions
// held, each press and release where it happened, then a move. A key read
// after it in the same pass comes after all of it.
void FollowPointer(EditorState& state) {
  int changes = 0;
  for (size_t k = 0; k < kMostPointerReports; ++k) {
    const PointerEvent event = PollPointer();
    if (event.code == kMouseHeld) {
      if ((event.buttons & 1) != 0) HeldReached(state, ViewCellAt(state, event.x, event.y));
      continue;
    }
    ActOnMouse(state, event);
    if (event.code == kMouseNothing || event.code == kMouseMoved) break;
    if (++changes == kMostButtonEvents) break;
  }
}

// Undo and redo end a stroke: moves with the button still held paint no
// more until the next press.
void UndoOrRedo(EditorState& state, bool redo) {
  if (redo) {
    Redo(state);
  } else {
    Undo(state);
  }
}

bool ShiftHeld() {
  return (platform::ShiftFlags() & (platform::kShiftLeft | platform::kShiftRight)) != 0;
}

// With Ctrl held the wheel zooms, a step a notch.
void WheelScroll(EditorState& state) {
  const int notches = std::clamp(platform::MouseTakeWheel(), -kMostNotches, kMostNotches);
  if (notches == 0) return;
  if ((platform::ShiftFlags() & platform::kCtrl) != 0) {
    for (int k = 0; k < std::abs(notches); ++k) {
      if (notches > 0) {
        ZoomIn(state);
      } else {
        ZoomOut(state);
      }
    }
    return;
  }
  ScrollView(state, 0, static_cast<int16_t>(-kWheelCells * notches));
}

// The rows that PgUp and PgDn move: those the map area shows whole.
int16_t PageRows(const EditorState& state) {
  return static_cast<int16_t>(kPageHeight / state.zoom);
}

// The title the window had before the editor named its level, given back
// on every way out.
class TitleScope {
 public:
  TitleScope() = default;
  ~TitleScope() { platform::SetWindowTitle(kPlainTitle); }
  TitleScope(const TitleScope&) = delete;
  TitleScope& operator=(const TitleScope&) = delete;
};

// Leaving the editor releases a stroke still held and closes the step
// being made, on every way out.
class SessionEnd {
 public:
  explicit SessionEnd(EditorState& state) : state_(state) {}
  ~SessionEnd() {
    EndStroke(state_);
    EndEditStep(state_);
  }
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

 private:
  EditorState& state_;
};

// Returns true when the key ends the editor.
bool ActOnKey(EditorState& state, uint16_t key) {
  switch (key) {
    case kKeyF1:
      ShowHelp(state);
      break;
    case kKeyF2:
      ShowMapOverview(state);
      break;
    case kKeyF3:
      ToggleWalls(state);
      break;
    case kKeyF4:
      ToggleSprites(state);
      break;
    case kKeyF5:
      ToggleInfo(state);
      break;
    case kKeyF6:
      NextPlane(state);
      break;
    case kKeyF7:
      SelectFromList(state);
      break;
    case kKeyF8:
      AskId(state);
      break;
    case kKeyShiftF8:
      AskPosition(state);
      break;
    case kKeyCtrlF8:
      AskHeight(state);
      break;
    case kKeyAltF8:
      AskNextLevel(state);
      break;
    case 'b':
    case 'B':
      SelectTool(state, Tool::Brush);
      break;
    case 'f':
    case 'F':
      SelectTool(state, Tool::BucketFill);
      break;
    case 'p':
    case 'P':
      SelectTool(state, Tool::ShapeFill);
      break;
    case 'r':
    case 'R':
      SelectTool(state, Tool::Select);
      break;
    case 'e':
    case 'E':
      SelectTool(state, Tool::Eraser);
      break;
    case kKeyCtrlZ:
      UndoOrRedo(state, ShiftHeld());
      break;
    case kKeyCtrlY:
      UndoOrRedo(state, true);
      break;
    case kKeyCtrlC:
      CopySelection(state);
      break;
    case kKeyCtrlX:
      CutSelection(state);
      break;
    case kKeyDelete:
      DeleteSelection(state);
      break;
    case kKeyCtrlV:
      StartPaste(state);
      break;
    case kKeyCtrlG:
      ToggleGrid(state);
      break;
    case kKeyUp:
      ScrollView(state, 0, -1);
      break;
    case kKeyDown:
      ScrollView(state, 0, 1);
      break;
    case kKeyLeft:
      ScrollView(state, -1, 0);
      break;
    case kKeyRight:
      ScrollView(state, 1, 0);
      break;
    case kKeyPgUp:
      ScrollView(state, 0, static_cast<int16_t>(-PageRows(state)));
      break;
    case kKeyPgDn:
      ScrollView(state, 0, PageRows(state));
      break;
    case '+':
    case '=':
      ZoomIn(state);
      break;
    case '-':
      ZoomOut(state);
      break;
    case kKeyHome:
      SetViewOrigin(state, 0, 0);
      break;
    case kKeyEscape:
      return !CancelPending(state);
    default:
      break;
  }
  return false;
}

} // namespace

EditorState::EditorState(LevelPlanes& levelPlanes, const Catalogues& levelCatalogues,
                         const EditorContext& context)
    : planes(levelPlanes),
      catalogues(levelCatalogues),
      edgeScrolling{{}, {}, platform::TickMilliseconds()},
      icons(BuildIconTables(levelCatalogues)),
      clipboard(context.clipboard != nullptr ? *context.clipboard : ProgramClipboard()),
      levelFile(context.levelFile),
      levelName(context.levelName) {}

void ShowChangedCells(EditorState& state) {
  if (state.mapDirty) {
    DrawMap(state);
  } else {
    DrawChangedCells(state, state.changedCells);
  }
  state.changedCells.Clear();
}

// The preview is made only when the frames are drawn.
void UpdateFrames(EditorState& state) {
  const FrameSet wanted = WantedFrames(state);
  if (!FramesNeedDrawing(state, wanted)) return;
  const std::optional<Frame>& paste = wanted[2];
  std::optional<StampPreview> preview;
  if (paste && paste->kind == FrameKind::Paste) preview = PreviewStamp(state, paste->cells);
  DrawFrames(state, wanted, preview);
}

bool RunEditor(LevelPlanes& planes, const Catalogues& catalogues, const EditorContext& context) {
  EditorState state(planes, catalogues, context);
  return RunEditor(state);
}

bool RunEditor(EditorState& state) {
  const GraphicsScope graphics;
  if (!graphics.ok()) return false;
  const TitleScope title;
  const SessionEnd end(state);
  ShowMouse();
  bool done = false;
  // A pass takes the input, acts on it and draws what changed; polling the
  // keys then shows the picture before it waits for the next tick, so that
  // whatever a press, a release or a key changed is on the screen before
  // the pause (a key read after the pause is drawn in the next pass, before
  // its pause).
  while (!done) {
    EdgeScroll(state);
    WheelScroll(state);
    FollowPointer(state);
    ShowChangedCells(state);
    UpdateFrames(state);
    if (state.statusDirty) DrawStatusLine(state);
    UpdateTitle(state);
    done = ActOnKey(state, PollKey());
  }
  HideMouse();
  return true;
}

CellPosition ViewCellAt(const EditorState& state, int x, int y) {
  return {static_cast<int16_t>(x / state.zoom + state.originX),
          static_cast<int16_t>(y / state.zoom + state.originY)};
}

int ViewLeft(const EditorState& state, int16_t column) {
  return (column - state.originX) * state.zoom;
}

int ViewTop(const EditorState& state, int16_t row) { return (row - state.originY) * state.zoom; }

int ViewColumns(const EditorState& state) {
  const int columns = (kMapWidth + state.zoom - 1) / state.zoom;
  return state.zoom == kCellSide ? std::min<int>(state.cellsAcross, columns) : columns;
}

int ViewRows(const EditorState& state) {
  const int rows = (kMapRows + state.zoom - 1) / state.zoom;
  return state.zoom == kCellSide ? std::min<int>(state.cellsDown, rows) : rows;
}

// At zoom 16 the view counts the column and the row beyond the screen.
int16_t MaxOriginX(const EditorState& state) {
  if (state.zoom == kCellSide) return static_cast<int16_t>(kMaxOriginX - state.cellsAcross);
  return static_cast<int16_t>(std::max(0, kPlaneSide - kMapWidth / state.zoom));
}

int16_t MaxOriginY(const EditorState& state) {
  if (state.zoom == kCellSide) return static_cast<int16_t>(kMaxOriginY - state.cellsDown);
  return static_cast<int16_t>(std::max(0, kPlaneSide - kPageHeight / state.zoom));
}

void SetZoom(EditorState& state, int16_t zoom) {
  if (zoom == state.zoom) return;
  const MouseReading mouse = ReadMouse();
  const CellPosition cell = ViewCellAt(state, mouse.x, mouse.y);
  state.zoom = zoom;
  MarkScreenChanged(state);
  SetViewOrigin(state, static_cast<int16_t>(cell.column - mouse.x / zoom),
                static_cast<int16_t>(cell.row - mouse.y / zoom));
}

void ZoomIn(EditorState& state) {
  for (size_t k = 1; k < std::size(kZooms); ++k) {
    if (kZooms[k] == state.zoom) return SetZoom(state, kZooms[k - 1]);
  }
}

void ZoomOut(EditorState& state) {
  for (size_t k = 0; k + 1 < std::size(kZooms); ++k) {
    if (kZooms[k] == state.zoom) return SetZoom(state, kZooms[k + 1]);
  }
}

int16_t EdgeSteps(EdgeRun& run, int direction, uint32_t elapsed) {
  if (direction == 0) {
    run = EdgeRun{};
    return 0;
  }
  if (direction != run.direction) {
    run = EdgeRun{direction, 0};
    return static_cast<int16_t>(direction);
  }
  run.progress += elapsed * kEdgeCellsPerSecond;
  const auto cells = static_cast<int16_t>(run.progress / 1000);
  run.progress %= 1000;
  return static_cast<int16_t>(direction * cells);
}

void SetViewOrigin(EditorState& state, int16_t x, int16_t y) {
  const int16_t maxX = MaxOriginX(state);
  const int16_t maxY = MaxOriginY(state);
  if (x < 0) x = 0;
  if (x > maxX) x = maxX;
  if (y < 0) y = 0;
  if (y > maxY) y = maxY;
  if (x == state.originX && y == state.originY) return;
  state.originX = x;
  state.originY = y;
  MarkScreenChanged(state);
}

void ScrollView(EditorState& state, int16_t dx, int16_t dy) {
  SetViewOrigin(state, static_cast<int16_t>(state.originX + dx),
                static_cast<int16_t>(state.originY + dy));
}

void EdgeScroll(EditorState& state) {
  EdgeScrolling& pace = state.edgeScrolling;
  const uint32_t now = platform::TickMilliseconds();
  const uint32_t elapsed = std::min(now - pace.lastTick, kLongestPassMs);
  pace.lastTick = now;
  const MouseReading mouse = ReadMouse();
  int across = 0;
  int down = 0;
  if (MouseOnPicture()) {
    if (mouse.x == 0) across = -1;
    if (mouse.x == platform::kScreenWidth - 1) across = 1;
    if (mouse.y == 0) down = -1;
    if (mouse.y == platform::kScreenHeight - 1) down = 1;
  }
  // Both axes at once, so that in a corner the view moves diagonally.
  const int16_t dx = EdgeSteps(pace.across, across, elapsed);
  const int16_t dy = EdgeSteps(pace.down, down, elapsed);
  if (dx != 0 || dy != 0) ScrollView(state, dx, dy);
}

void ToggleWalls(EditorState& state) {
  state.showWalls = !state.showWalls;
  MarkScreenChanged(state);
}

void ToggleSprites(EditorState& state) {
  state.showSprites = !state.showSprites;
  MarkScreenChanged(state);
}

void ToggleInfo(EditorState& state) {
  state.showInfo = !state.showInfo;
  MarkScreenChanged(state);
}

void NextPlane(EditorState& state) {
  state.savedValue[static_cast<size_t>(state.activePlane)] = state.currentValue;
  switch (state.activePlane) {
    case PlaneId::Walls:
      state.activePlane = PlaneId::Sprites;
      break;
    case PlaneId::Sprites:
      state.activePlane = PlaneId::Info;
      break;
    case PlaneId::Info:
      state.activePlane = PlaneId::Walls;
      break;
  }
  state.currentValue = state.savedValue[static_cast<size_t>(state.activePlane)];
  MarkStatusChanged(state);
}
