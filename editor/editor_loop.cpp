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
#include <memory>

#include "editor/editor.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/platform.h"
#include "shell/program_state.h"

EditorState gEditor;

namespace {

constexpr int16_t kMaxOriginX = 129; // minus cellsAcross
constexpr int16_t kMaxOriginY = 129; // minus cellsDown

constexpr uint32_t kEdgeCellsPerSecond = 15;
constexpr uint32_t kLongestPassMs = 100;

// Scrolling along one axis while the pointer rests on one of its edges.
struct EdgeRun {
  int direction = 0;     // -1, 0 (on neither edge) or 1
  uint32_t progress = 0; // towards the next cell, in thousandths of a cell
};

struct EdgeScrolling {
  EdgeRun across;
  EdgeRun down;
  uint32_t lastTick = 0;
};

EdgeScrolling gEdgeScrolling;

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

void ResetEditorState() {
  gEditor = EditorState{};
  gEditor.cellsAcross = 21;
  gEditor.cellsDown = 13;
  gEditor.originX = 0;
  gEditor.originY = 0;
  gEditor.mapDirty = true;
  gEditor.statusDirty = true;
  gEditor.showWalls = true;
  gEditor.showSprites = true;
  gEditor.showInfo = true;
  gEditor.drawing = false;
  gEditor.activePlane = PlaneId::Walls;
  gEditor.currentValue = 0;
  gEdgeScrolling = EdgeScrolling{};
  gEdgeScrolling.lastTick = platform::TickMilliseconds();
}

void ActOnMouse(uint8_t event) {
  switch (event) {
    case kMouseMoved:
      if (gEditor.drawing) PaintAtCursor();
      gEditor.statusDirty = true;
      break;
    case kLeftPressed:
      gEditor.drawing = true;
      PaintAtCursor();
      break;
    case kLeftReleased:
      gEditor.drawing = false;
      break;
    case kRightPressed:
      PickAtCursor();
      break;
    default:
      break;
  }
}

// Returns true when the key ends the editor.
bool ActOnKey(uint16_t key) {
  switch (key) {
    case kKeyF1:
      ShowHelp();
      break;
    case kKeyF2:
      ShowMapOverview();
      break;
    case kKeyF3:
      ToggleWalls();
      break;
    case kKeyF4:
      ToggleSprites();
      break;
    case kKeyF5:
      ToggleInfo();
      break;
    case kKeyF6:
      NextPlane();
      break;
    case kKeyF7:
      SelectFromList();
      break;
    case kKeyF8:
      AskId();
      break;
    case kKeyShiftF8:
      AskPosition();
      break;
    case kKeyCtrlF8:
      AskHeight();
      break;
    case kKeyAltF8:
      AskNextLevel();
      break;
    case kKeyEscape:
      return true;
    default:
      break;
  }
  return false;
}

} // namespace

bool RunEditor() {
  if (!EnterGraphics()) return false;
  std::unique_ptr<Palette> palette = LoadPalette("vexlan.pal");
  SetPalette(palette.get());
  std::unique_ptr<Font> font = LoadFont("vexlan.fon");
  SelectFont(font.get());
  ShowMouse();
  ResetEditorState();
  PrepareIconTables();

  bool done = false;
  while (!done) {
    if (gEditor.mapDirty) DrawMap();
    if (gEditor.statusDirty) DrawStatusLine();
    EdgeScroll();
    ActOnMouse(PollMouse());
    done = ActOnKey(PollKey());
  }

  ReleaseIconTables();
  HideMouse();
  SelectFont(nullptr);
  FreeFont(font);
  SetPalette(nullptr);
  FreePalette(palette);
  LeaveGraphics();
  return true;
}

void SetViewOrigin(int16_t x, int16_t y) {
  const int16_t maxX = static_cast<int16_t>(kMaxOriginX - gEditor.cellsAcross);
  const int16_t maxY = static_cast<int16_t>(kMaxOriginY - gEditor.cellsDown);
  if (x < 0) x = 0;
  if (x > maxX) x = maxX;
  if (y < 0) y = 0;
  if (y > maxY) y = maxY;
  if (x == gEditor.originX && y == gEditor.originY) return;
  gEditor.originX = x;
  gEditor.originY = y;
  gEditor.mapDirty = true;
  gEditor.statusDirty = true;
}

void ScrollView(int16_t dx, int16_t dy) {
  SetViewOrigin(static_cast<int16_t>(gEditor.originX + dx),
                static_cast<int16_t>(gEditor.originY + dy));
}

void EdgeScroll() {
  const uint32_t now = platform::TickMilliseconds();
  const uint32_t elapsed = std::min(now - gEdgeScrolling.lastTick, kLongestPassMs);
  gEdgeScrolling.lastTick = now;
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
  const int16_t dx = EdgeSteps(gEdgeScrolling.across, across, elapsed);
  const int16_t dy = EdgeSteps(gEdgeScrolling.down, down, elapsed);
  if (dx != 0 || dy != 0) ScrollView(dx, dy);
}

void ToggleWalls() {
  gEditor.showWalls = !gEditor.showWalls;
  gEditor.mapDirty = true;
  gEditor.statusDirty = true;
}

void ToggleSprites() {
  gEditor.showSprites = !gEditor.showSprites;
  gEditor.mapDirty = true;
  gEditor.statusDirty = true;
}

void ToggleInfo() {
  gEditor.showInfo = !gEditor.showInfo;
  gEditor.mapDirty = true;
  gEditor.statusDirty = true;
}

void NextPlane() {
  gEditor.savedValue[static_cast<int>(gEditor.activePlane)] = gEditor.currentValue;
  switch (gEditor.activePlane) {
    case PlaneId::Walls:
      gEditor.activePlane = PlaneId::Sprites;
      break;
    case PlaneId::Sprites:
      gEditor.activePlane = PlaneId::Info;
      break;
    case PlaneId::Info:
      gEditor.activePlane = PlaneId::Walls;
      break;
  }
  gEditor.currentValue = gEditor.savedValue[static_cast<int>(gEditor.activePlane)];
  gEditor.statusDirty = true;
}
