// The view of the map area: origin, zoom, scrolling and the visibility
// switches (see viewport.h).
#include "editor/viewport.h"

#include <algorithm>
#include <iterator>

#include "gfx/input.h"
#include "platform/platform.h"

namespace {

constexpr int16_t kMaxOriginX = 129; // minus cellsAcross
constexpr int16_t kMaxOriginY = 129; // minus cellsDown

constexpr uint32_t kEdgeCellsPerSecond = 15;
// Caps the time one pass may add: 100 ms give 1500 thousandths of a cell, so with a carried
// remainder of at most 999 a pass moves no more than two cells.
constexpr uint32_t kLongestPassMs = 100;

// Two pixels more than kMapRows, so that the bottom row, cut short by two pixels at zoom 16, still
// counts as whole: 192 / 16 = 12, where 190 / 16 would give 11.
constexpr int16_t kPageHeight = 192; // twelve rows at zoom 16
constexpr int kMapWidth = platform::kScreenWidth;
constexpr int kMapRows = 190; // the map area's height

} // namespace

// The division drops the offset inside the cell: at zoom 16 with originX 10, x = 35 gives column
// 12, whose left edge ViewLeft puts at 32. The zoom must not be 0.
CellPosition ViewCellAt(const EditorState& state, int x, int y) {
  return {static_cast<int16_t>(x / state.zoom + state.originX),
          static_cast<int16_t>(y / state.zoom + state.originY)};
}

int ViewLeft(const EditorState& state, int16_t column) {
  return (column - state.originX) * state.zoom;
}

int ViewTop(const EditorState& state, int16_t row) { return (row - state.originY) * state.zoom; }

CellPosition PointerCell(const EditorState& state) {
  const MouseReading mouse = ReadMouse();
  return ViewCellAt(state, mouse.x, mouse.y);
}

int ViewColumns(const EditorState& state) {
  const int columns = (kMapWidth + state.zoom - 1) / state.zoom;
  return state.zoom == kCellSide ? std::min<int>(state.cellsAcross, columns) : columns;
}

int ViewRows(const EditorState& state) {
  const int rows = (kMapRows + state.zoom - 1) / state.zoom;
  return state.zoom == kCellSide ? std::min<int>(state.cellsDown, rows) : rows;
}

int16_t PageRows(const EditorState& state) {
  return static_cast<int16_t>(kPageHeight / state.zoom);
}

// At zoom 16 the view counts the column and the row beyond the screen.
int16_t MaxOriginX(const EditorState& state) {
  if (state.zoom == kCellSide) return static_cast<int16_t>(kMaxOriginX - state.cellsAcross);
  // Where the plane is narrower than the map area the difference is negative, and the origin is
  // held at 0.
  return static_cast<int16_t>(std::max(0, kPlaneSide - kMapWidth / state.zoom));
}

int16_t MaxOriginY(const EditorState& state) {
  if (state.zoom == kCellSide) return static_cast<int16_t>(kMaxOriginY - state.cellsDown);
  return static_cast<int16_t>(std::max(0, kPlaneSide - kPageHeight / state.zoom));
}

void SetZoom(EditorState& state, int16_t zoom) {
  if (zoom == state.zoom) return;
  const MouseReading mouse = ReadMouse();
  // Taken before the zoom changes, as the division needs the old one. With originX 10 and x = 160,
  // zoom 16 gives column 20; zoom 8 then asks for origin 20 - 160 / 8 = 0.
  const CellPosition cell = ViewCellAt(state, mouse.x, mouse.y);
  state.zoom = zoom;
  // Needed here because SetViewOrigin marks nothing when the clamped origin stays the same.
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
    // Returning at once matters: state.zoom now equals the next entry, which the loop would match
    // again and so run on to the last zoom.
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
  // Progress counts thousandths of a cell: 70 ms add 1050, which moves one cell and carries 50
  // over to the next pass, so no time is lost to rounding.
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
  // Unsigned subtraction stays right when the tick counter wraps past zero.
  const uint32_t elapsed = std::min(now - pace.lastTick, kLongestPassMs);
  pace.lastTick = now;
  const MouseReading mouse = ReadMouse();
  int across = 0;
  int down = 0;
  // Off the picture ReadMouse keeps the last position, which may be an edge pixel; both directions
  // then stay 0, and EdgeSteps ends the runs.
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
