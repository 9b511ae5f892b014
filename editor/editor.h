// The map editor: one level's three planes painted with the mouse. This
// header is what its callers need; the editor's parts have their own
// headers (editor_state.h, edit_history.h, viewport.h, map_display.h,
// window_title.h, tools.h, tool_table.h, object_selection.h, prompts.h,
// key_bindings.h, mouse_input.h, editor_loop.h); the cells are drawn as
// render/cell_picture.h composes them.
//
// Design notes:
// - The clipboard outlives the editor: a run of the editor uses a Clipboard
//   that its caller hands in, by default the program's clipboard
//   (ProgramClipboard), so a region can be carried from one level to the
//   next within one run of the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/planes.h"
#include "level/level.h"
#include "objects/objects.h"
#include "wad/wad.h"

struct EditorState;

// A copied region: width x height cells of each plane, row after row.
struct Clipboard {
  int16_t width = 0;
  int16_t height = 0;
  PerPlane<std::vector<uint16_t>> planes;
  bool Empty() const { return width <= 0 || height <= 0; }
};
// The program's clipboard, shared by every run of the editor that is not
// handed one of its own.
Clipboard& ProgramClipboard();

// What the caller tells the editor besides the planes and catalogues: the
// level file and the name of the level being edited (both empty for a new
// level), shown in the window title, the clipboard (none: the
// program's) and the WAD directory that the walk view takes its pictures
// from (none: every object's icon stands in).
struct EditorContext {
  std::string levelFile;
  std::string levelName;
  Clipboard* clipboard = nullptr;
  const WadDirectory* wad = nullptr;
};

// Runs the editor on the planes with a fresh state. False when graphics
// mode could not be entered (nothing was edited).
bool RunEditor(LevelPlanes& planes, const Catalogues& catalogues,
               const EditorContext& context = {});
// The same on a state made by the caller, which can look at it afterwards.
bool RunEditor(EditorState& state);

// The first object, in catalogue order, whose id equals the value; none
// when there is none or the catalogue is absent or empty.
const ObjectDef* FindObject(const ObjectCatalogue* catalogue, uint16_t value);
