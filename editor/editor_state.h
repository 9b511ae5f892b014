// The map editor's state: the level it edits, the view and its switches,
// the values painted, the tools' state and the history, and the plane
// switch. The operations of the view (origin, scrolling, zoom, the
// visibility switches) are in viewport.h.
//
// Design notes:
// - Everything the editor works on is handed to it: the planes it edits and
//   the catalogues it shows. Together with the view, the switches and the
//   values they live in one EditorState, which every editor operation takes
//   by reference. A newly made EditorState is the editor's entry state, so
//   every run of the editor starts afresh.
// - The map display looks cell values up in per-value icon tables that the
//   state builds from the catalogues when it is made; the catalogues must
//   not change while the state lives.
// - The clipboard outlives the editor: the state refers to a Clipboard that
//   its caller hands in, by default the program's clipboard.
// - The model draws nothing: the history (edit_history.h) and the tools
//   change the planes and the state and leave what changed in the state as
//   data: the record of changed cells, the dirty flags, the frames and the
//   paste preview that the tools ask for. After each pass the loop
//   (editor_loop.h) hands it to the map display, today's one view; a second
//   view would be handed the same before the record is cleared.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/planes.h"
#include "editor/edit_history.h"
#include "editor/editor.h"
#include "editor/entry_changes.h"
#include "editor/level_cells.h"
#include "level/level.h"
#include "objects/objects.h"
#include "render/cell_picture.h"
#include "render/walk_view.h"

// Scrolling along one axis while the pointer rests on one of its edges.
struct EdgeRun {
  int direction = 0;     // -1, 0 (on neither edge) or 1
  uint32_t progress = 0; // towards the next cell, in thousandths of a cell
};

struct EdgeScrolling {
  EdgeRun across;
  EdgeRun down;
  uint32_t lastTick = 0; // the clock at the previous pass, or when the state was made
};

enum class Tool : uint8_t { Brush, BucketFill, ShapeFill, Select, Eraser, Line };

// A frame drawn over the map: a one-pixel outline around a rectangle of
// cells.
// A line's frame is drawn as no outline: it holds the line's cells as
// they would look painted (a StampPreview), as a paste's holds the paste.
enum class FrameKind : uint8_t { Drag, Selection, Paste, Line };
struct Frame {
  CellRect cells;
  FrameKind kind;
  bool operator==(const Frame&) const = default;
};
using FrameSet = std::array<std::optional<Frame>, 3>; // drawn in this order

// The cells under a pending paste's frame as they would look with the paste
// stamped: each plane's value of every cell of `cells`, row after row. The
// tools fill it; the map display draws it.
struct StampPreview {
  CellRect cells;
  PerPlane<std::vector<uint16_t>> planes;
};

// The pixels a cell takes across and down: 16 on entry, then 8, 4 or 2.
constexpr int16_t kZooms[] = {16, 8, 4, 2};

// The part of the title that changes while the editor runs.
struct TitleFields {
  PlaneId plane;
  uint16_t value;
  Tool tool;
  bool changed; // the planes differ from those at entry
  int16_t zoom;
  PerPlane<bool> locked;
  bool operator==(const TitleFields&) const = default;
};

struct EditorState {
  EditorState(LevelPlanes& levelPlanes, const Catalogues& levelCatalogues,
              const EditorContext& context = {});

  LevelPlanes& planes;
  const Catalogues catalogues;

  int16_t cellsAcross = 21;
  int16_t cellsDown = 13;
  int16_t originX = 0;
  int16_t originY = 0;
  bool mapDirty = true;
  bool statusDirty = true;
  bool showWalls = true;
  bool showSprites = true;
  bool showInfo = true;
  bool drawing = false;
  PlaneId activePlane = PlaneId::Walls;
  PerPlane<uint16_t> savedValue{};
  uint16_t currentValue = 0;

  // Level cells changed since the views last drew them; the loop hands
  // them to the map display after each pass and then clears them.
  ChangedCells changedCells;

  EdgeScrolling edgeScrolling;
  IconTables icons;

  Tool tool = Tool::Brush;
  bool showGrid = false;
  // The planes that no edit changes (undo and redo take back whole steps
  // whatever is locked).
  PerPlane<bool> locked{};
  // A note that the status line shows in place of the pointer cell until
  // the pointer moves; while `noteHeld`, until the left button is released
  // as well.
  std::string statusNote;
  bool noteHeld = false;
  // A left-button drag of the shape fill, the line or the selection: the
  // cell where it began, and whether the pointer has moved since.
  std::optional<CellPosition> dragStart;
  bool dragMoved = false;
  std::optional<CellRect> selection;
  bool pastePending = false;
  // A left press on a pending paste stamps it until the release.
  bool stamping = false;
  // The cell that the pointer last reached while the left button was held:
  // a stroke or a stamp goes on from it.
  CellPosition heldCell{0, 0};
  // The pixels a view cell takes across and down (kZooms).
  int16_t zoom = 16;
  // The frames on screen now, and whether cells were drawn over them.
  FrameSet shownFrames;
  bool framesDirty = false;

  EditHistory history;
  EntryChanges entryChanges;
  Clipboard& clipboard;

  std::string levelFile;
  std::string levelName;
  // The walk view's pictures, read from the WAD on its first entry and
  // kept for the rest of the run.
  const WadDirectory* wad = nullptr;
  std::unique_ptr<WalkPictures> walkPictures;
  std::optional<TitleFields> shownTitle; // none until the title is set

  // The step of the stroke in progress (see BeginStroke). Last, so that it
  // is closed while the rest of the state still lives.
  std::unique_ptr<EditScope> stroke;
};

// The plane and the catalogue of one kind; none when absent. Cells are
// changed through SetCell only.
const Plane* EditorPlane(const EditorState& state, PlaneId plane);
const ObjectCatalogue* EditorCatalogue(const EditorState& state, PlaneId plane);

// What has to be drawn again: the map area, the status line, or both.
inline void MarkMapChanged(EditorState& state) { state.mapDirty = true; }
inline void MarkStatusChanged(EditorState& state) { state.statusDirty = true; }
inline void MarkScreenChanged(EditorState& state) {
  MarkMapChanged(state);
  MarkStatusChanged(state);
}

// F6: the next plane becomes the active one, with the value last used in
// it; the active plane's value is kept for its turn.
void NextPlane(EditorState& state);

// Shows the note in the status line until the pointer moves.
void ShowStatusNote(EditorState& state, std::string note);
// "walls plane locked", the note of an edit refused on a locked plane.
std::string LockedNote(PlaneId plane);
