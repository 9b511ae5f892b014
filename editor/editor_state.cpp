// The editor's state: its making from what the editor is handed (with the
// program's clipboard by default), the planes and catalogues by kind, and
// the plane switch.
#include "editor/editor_state.h"

#include <string>
#include <utility>

#include "editor/editor.h"
#include "platform/platform.h"

// Made on the first call and kept until the program ends, so a state can hold the reference for
// its whole life.
Clipboard& ProgramClipboard() {
  static Clipboard clipboard;
  return clipboard;
}

// The planes and the clipboard are held by reference and must outlive the state; the level's names
// are copied. The clock is read here so that edge scrolling has a starting time before the first
// pass.
EditorState::EditorState(LevelPlanes& levelPlanes, const Catalogues& levelCatalogues,
                         const EditorContext& context)
    : planes(levelPlanes),
      catalogues(levelCatalogues),
      edgeScrolling{{}, {}, platform::TickMilliseconds()},
      icons(BuildIconTables(levelCatalogues)),
      clipboard(context.clipboard != nullptr ? *context.clipboard : ProgramClipboard()),
      levelFile(context.levelFile),
      levelName(context.levelName),
      wad(context.wad) {}

const ObjectDef* FindObject(const ObjectCatalogue* catalogue, uint16_t value) {
  return catalogue != nullptr ? FindObjectById(*catalogue, value) : nullptr;
}

const Plane* EditorPlane(const EditorState& state, PlaneId plane) {
  return PlaneIn(state.planes, plane);
}

const ObjectCatalogue* EditorCatalogue(const EditorState& state, PlaneId plane) {
  return state.catalogues[plane];
}

// The value is stored under the old plane before the switch and loaded under the new one after it:
// with 5 on walls, three calls bring back walls and 5.
void NextPlane(EditorState& state) {
  state.savedValue[state.activePlane] = state.currentValue;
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
  // savedValue starts zeroed, so a plane with nothing stored yet gives 0.
  state.currentValue = state.savedValue[state.activePlane];
  MarkStatusChanged(state);
}

void ShowStatusNote(EditorState& state, std::string note) {
  state.statusNote = std::move(note);
  MarkStatusChanged(state);
}

std::string LockedNote(PlaneId plane) { return std::string(PlaneName(plane)) + " plane locked"; }
