// The editor's entry and exit, its main loop with the mouse and key
// binding, the view origin and the plane switches.
//
// Edge scrolling is paced by the clock, not by the passes of the loop: the
// first cell moves as soon as the pointer reaches an edge, then the view
// moves on at 15 cells a second for as long as it rests there, however fast
// the loop runs. A pause between two passes longer than a normal pass (a
// dialogue ran, the machine stalled) counts as one normal pass, so the view
// never jumps. A pointer off the picture scrolls nothing.
#include <algorithm>

#include "editor/editor.h"
#include "gfx/graphics_scope.h"
#include "gfx/input.h"
#include "platform/platform.h"

namespace {

constexpr int16_t kMaxOriginX = 129; // minus cellsAcross
constexpr int16_t kMaxOriginY = 129; // minus cellsDown

constexpr uint32_t kEdgeCellsPerSecond = 15;
constexpr uint32_t kLongestPassMs = 100;

// The cells to move along one axis for a pointer now on edge `direction`,
// `elapsed` milliseconds after the previous pass.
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

void ActOnMouse(EditorState& state, uint8_t event) {
  switch (event) {
    case kMouseMoved:
      if (state.drawing) PaintAtCursor(state);
      MarkStatusChanged(state);
      break;
    case kLeftPressed:
      state.drawing = true;
      PaintAtCursor(state);
      break;
    case kLeftReleased:
      state.drawing = false;
      break;
    case kRightPressed:
      PickAtCursor(state);
      break;
    default:
      break;
  }
}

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
    case kKeyEscape:
      return true;
    default:
      break;
  }
  return false;
}

} // namespace

EditorState::EditorState(LevelPlanes& levelPlanes, const Catalogues& levelCatalogues)
    : planes(levelPlanes),
      catalogues(levelCatalogues),
      edgeScrolling{{}, {}, platform::TickMilliseconds()},
      icons(BuildIconTables(levelCatalogues)) {}

bool RunEditor(LevelPlanes& planes, const Catalogues& catalogues) {
  EditorState state(planes, catalogues);
  return RunEditor(state);
}

bool RunEditor(EditorState& state) {
  const GraphicsScope graphics;
  if (!graphics.ok()) return false;
  ShowMouse();
  bool done = false;
  while (!done) {
    if (state.mapDirty) DrawMap(state);
    if (state.cellsChanged) RedrawChangedCells(state);
    if (state.statusDirty) DrawStatusLine(state);
    EdgeScroll(state);
    ActOnMouse(state, PollMouse());
    done = ActOnKey(state, PollKey());
  }
  HideMouse();
  return true;
}

void SetViewOrigin(EditorState& state, int16_t x, int16_t y) {
  const int16_t maxX = static_cast<int16_t>(kMaxOriginX - state.cellsAcross);
  const int16_t maxY = static_cast<int16_t>(kMaxOriginY - state.cellsDown);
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
