// The mouse in the map editor's loop (see mouse_input.h).
#include "editor/mouse_input.h"

#include <algorithm>
#include <cstdlib>

#include "editor/edit_history.h"
#include "editor/object_selection.h"
#include "editor/tool_table.h"
#include "editor/tools.h"
#include "editor/viewport.h"
#include "gfx/input.h"
#include "platform/platform.h"

namespace {

constexpr int kWheelCells = 3;
constexpr int kMostNotches = 100;     // a pass never scrolls further than the level
constexpr int kMostButtonEvents = 64; // a pass's presses and releases, far above a hand's
// With the positions held between them, as many as the driver keeps.
constexpr size_t kMostPointerReports = (kMostButtonEvents + 1) * (platform::kMostHeldPositions + 1);

// A pending paste takes the press and stamps; otherwise the tool does.
void LeftPressed(EditorState& state, CellPosition cell) {
  state.heldCell = cell;
  if (state.pastePending) {
    if (InsideLevel(cell)) BeginStamp(state, cell);
    return;
  }
  const ToolEntry& tool = ToolOf(state.tool);
  if (tool.changesCells && RefusedAsLocked(state)) {
    state.noteHeld = true;
    return;
  }
  if (tool.press != nullptr) tool.press(state, cell);
}

// The pointer reached the cell with the left button held: a stamp stamps
// the cells of the line from where it was; otherwise the tool goes on.
void HeldReached(EditorState& state, CellPosition cell) {
  if (state.stamping) {
    StampLine(state, state.heldCell, cell);
  } else if (const ToolEntry& tool = ToolOf(state.tool); tool.held != nullptr) {
    tool.held(state, cell);
  }
  state.heldCell = cell;
}

// A stroke or a stamp reaches the release cell first and ends there; a
// drag ends with the tool's release.
void LeftReleased(EditorState& state, CellPosition cell) {
  if (state.drawing || state.stamping) HeldReached(state, cell);
  EndStroke(state);
  const ToolEntry& tool = ToolOf(state.tool);
  if (tool.release != nullptr) tool.release(state, cell);
  state.dragStart.reset();
  state.noteHeld = false;
}

void ActOnMouse(EditorState& state, const PointerEvent& event) {
  const CellPosition cell = ViewCellAt(state, event.x, event.y);
  switch (event.code) {
    case kMouseMoved:
      if (state.dragStart) state.dragMoved = true;
      if (!state.noteHeld) state.statusNote.clear();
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

} // namespace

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
