// The editor's entry and exit and its main loop: each pass takes the
// input (mouse_input.h, key_bindings.h) and hands what changed to the map
// display.
#include "editor/editor_loop.h"

#include <optional>

#include "editor/edit_history.h"
#include "editor/editor.h"
#include "editor/key_bindings.h"
#include "editor/map_display.h"
#include "editor/mouse_input.h"
#include "editor/tool_table.h"
#include "editor/tools.h"
#include "editor/viewport.h"
#include "editor/window_title.h"
#include "gfx/graphics_scope.h"
#include "gfx/input.h"
#include "platform/platform.h"

namespace {

constexpr const char* kPlainTitle = "Vexlan Editor";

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

} // namespace

void ShowChangedCells(EditorState& state) {
  if (state.mapDirty) {
    DrawMap(state);
  } else {
    DrawChangedCells(state, state.changedCells);
  }
  state.changedCells.Clear();
}

// A selection frame of the tool takes the place of the selection's own.
FrameSet WantedFrames(const EditorState& state) {
  FrameSet frames;
  const ToolEntry& tool = ToolOf(state.tool);
  const std::optional<Frame> drag =
      tool.preview != nullptr ? tool.preview(state) : std::optional<Frame>{};
  if (state.selection && !(drag && drag->kind == FrameKind::Selection)) {
    frames[0] = Frame{*state.selection, FrameKind::Selection};
  }
  frames[1] = drag;
  frames[2] = PasteFrame(state);
  return frames;
}

// The preview (of a paste, or of the tool's frame) is made only when the
// frames are drawn.
void UpdateFrames(EditorState& state) {
  const FrameSet wanted = WantedFrames(state);
  if (!FramesNeedDrawing(state, wanted)) return;
  const std::optional<Frame>& drag = wanted[1];
  const std::optional<Frame>& paste = wanted[2];
  const ToolEntry& tool = ToolOf(state.tool);
  std::optional<StampPreview> preview;
  if (paste) {
    preview = PreviewStamp(state, paste->cells);
  } else if (drag && tool.cells != nullptr) {
    preview = tool.cells(state, *drag);
  }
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
