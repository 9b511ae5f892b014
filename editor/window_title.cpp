// The window title of the map editor (see window_title.h).
#include "editor/window_title.h"

#include <optional>
#include <string_view>

#include "core/planes.h"
#include "editor/editor.h"
#include "editor/tool_table.h"
#include "platform/platform.h"

// Bytes outside printable ASCII (a level or object name read from a file)
// show as '?'.
std::string EditorTitle(const EditorState& state) {
  std::string title = "Vexlan Editor - ";
  // A level without a name shows as new even when a file is set.
  if (state.levelName.empty()) {
    title += "new level";
  } else {
    if (!state.levelFile.empty()) title += state.levelFile + " - ";
    title += state.levelName;
  }
  if (ChangedSinceEntry(state.entryChanges)) title += "*";
  title += " - ";
  title += PlaneName(state.activePlane);
  title += " " + std::to_string(state.currentValue);
  // The value may have no object, or the object no name; the title then shows the number alone.
  const ObjectDef* object =
      FindObject(EditorCatalogue(state, state.activePlane), state.currentValue);
  const std::optional<std::string_view> name =
      object != nullptr ? ObjectName(*object) : std::nullopt;
  if (name && !name->empty()) {
    title += " ";
    title += *name;
  }
  title += " - ";
  title += ToolOf(state.tool).name;
  if (state.zoom != kCellSide) title += " - zoom " + std::to_string(state.zoom);
  // Leads in the first locked plane and turns into a comma after it, so nothing is added when no
  // plane is locked.
  const char* separator = " - locked: ";
  for (const PlaneId plane : kPlanes) {
    if (!state.locked[plane]) continue;
    title += separator;
    title += PlaneName(plane);
    separator = ", ";
  }
  // Runs last so that it covers every part added above, byte by byte: a two-byte UTF-8 letter
  // becomes two question marks.
  for (char& c : title) {
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  }
  return title;
}

void UpdateTitle(EditorState& state) {
  const TitleFields fields{state.activePlane, state.currentValue,
                           state.tool,        ChangedSinceEntry(state.entryChanges),
                           state.zoom,        state.locked};
  // Comparing the fields first spares building the string and calling the platform when none of
  // them changed.
  if (state.shownTitle == fields) return;
  platform::SetWindowTitle(EditorTitle(state));
  state.shownTitle = fields;
}
