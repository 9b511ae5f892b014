// The map editor's key binding: a table from key code to action, and the
// letters of the tools.
#include "editor/key_bindings.h"

#include "core/ascii.h"
#include "core/keys.h"
#include "editor/edit_history.h"
#include "editor/map_display.h"
#include "editor/object_selection.h"
#include "editor/prompts.h"
#include "editor/tool_table.h"
#include "editor/tools.h"
#include "editor/viewport.h"
#include "editor/walk_mode.h"
#include "platform/platform.h"

namespace {

enum class AfterKey : bool { Stay, Leave };

struct KeyBinding {
  uint16_t key;
  AfterKey (*act)(EditorState& state);
};

// An operation of the editor that leaves the editor running.
template <void (*Operation)(EditorState&)>
AfterKey Stay(EditorState& state) {
  Operation(state);
  return AfterKey::Stay;
}

// The view moved by (dx, dy) cells.
template <int16_t dx, int16_t dy>
AfterKey Scroll(EditorState& state) {
  ScrollView(state, dx, dy);
  return AfterKey::Stay;
}

AfterKey PageUp(EditorState& state) {
  ScrollView(state, 0, static_cast<int16_t>(-PageRows(state)));
  return AfterKey::Stay;
}

AfterKey PageDown(EditorState& state) {
  ScrollView(state, 0, PageRows(state));
  return AfterKey::Stay;
}

AfterKey TopLeft(EditorState& state) {
  SetViewOrigin(state, 0, 0);
  return AfterKey::Stay;
}

// Ctrl-Z undoes, Ctrl-Shift-Z redoes as Ctrl-Y does.
AfterKey UndoKey(EditorState& state) {
  if ((platform::ShiftFlags() & (platform::kShiftLeft | platform::kShiftRight)) != 0) {
    Redo(state);
  } else {
    Undo(state);
  }
  return AfterKey::Stay;
}

// Ctrl-H arrives as the control code 8, as Backspace does; the Ctrl flag
// held with it tells the two apart.
AfterKey ReplaceKey(EditorState& state) {
  if ((platform::ShiftFlags() & platform::kCtrl) != 0) AskReplace(state);
  return AfterKey::Stay;
}

template <PlaneId plane>
AfterKey LockKey(EditorState& state) {
  ToggleLock(state, plane);
  return AfterKey::Stay;
}

// Esc ends a pending drag, paste or selection first; with none it leaves.
AfterKey Escape(EditorState& state) {
  return CancelPending(state) ? AfterKey::Stay : AfterKey::Leave;
}

constexpr KeyBinding kKeys[] = {
    {kKeyF1, Stay<ShowHelp>},
    {kKeyF2, Stay<ShowMapOverview>},
    {kKeyF3, Stay<ToggleWalls>},
    {kKeyF4, Stay<ToggleSprites>},
    {kKeyF5, Stay<ToggleInfo>},
    {kKeyShiftF3, LockKey<PlaneId::Walls>},
    {kKeyShiftF4, LockKey<PlaneId::Sprites>},
    {kKeyShiftF5, LockKey<PlaneId::Info>},
    {kKeyF6, Stay<NextPlane>},
    {kKeyF7, Stay<SelectFromList>},
    {kKeyF8, Stay<AskId>},
    {kKeyShiftF8, Stay<AskPosition>},
    {kKeyCtrlF8, Stay<AskHeight>},
    {kKeyAltF8, Stay<AskNextLevel>},
    {kKeyCtrlZ, UndoKey},
    {kKeyCtrlY, Stay<Redo>},
    {kKeyCtrlC, Stay<CopySelection>},
    {kKeyCtrlX, Stay<CutSelection>},
    {kKeyDelete, Stay<DeleteSelection>},
    {kKeyCtrlV, Stay<StartPaste>},
    {kKeyCtrlG, Stay<ToggleGrid>},
    {kKeyBackspace, ReplaceKey},
    {kKeyUp, Scroll<0, -1>},
    {kKeyDown, Scroll<0, 1>},
    {kKeyLeft, Scroll<-1, 0>},
    {kKeyRight, Scroll<1, 0>},
    {kKeyPgUp, PageUp},
    {kKeyPgDn, PageDown},
    {'+', Stay<ZoomIn>},
    {'=', Stay<ZoomIn>},
    {'-', Stay<ZoomOut>},
    {kKeyHome, TopLeft},
    {kKeyEscape, Escape},
    {'W', Stay<WalkLevel>},
    {'w', Stay<WalkLevel>},
};

// The tool whose letter the key is, in either case.
const ToolEntry* ToolOfKey(uint16_t key) {
  if (key > 0x7F) return nullptr;
  const char letter = AsciiUpper(static_cast<char>(key));
  for (const ToolEntry& tool : ToolEntries()) {
    if (letter == tool.letter) return &tool;
  }
  return nullptr;
}

} // namespace

bool ActOnKey(EditorState& state, uint16_t key) {
  if (key == 0) return false;
  for (const KeyBinding& binding : kKeys) {
    if (binding.key == key) return binding.act(state) == AfterKey::Leave;
  }
  if (const ToolEntry* tool = ToolOfKey(key)) SelectTool(state, tool->tool);
  return false;
}
