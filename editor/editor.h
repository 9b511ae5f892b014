// The map editor: one level's three planes painted with the mouse.
//
// Design notes:
// - Everything the editor works on is handed to it: the planes it edits and
//   the catalogues it shows. Together with the view, the switches and the
//   values they live in one EditorState, which every editor operation takes
//   by reference. A newly made EditorState is the editor's entry state, so
//   every run of the editor starts afresh.
// - SetCell is the one writer of plane cells: it sees the plane, the
//   position, the old and the new value of every change. It draws nothing
//   itself; it marks the changed cell, and RedrawChangedCells draws the
//   marked cells that are on screen, so that a run of changes is drawn once
//   when it is complete.
// - The map display looks cell values up in per-value icon tables that the
//   state builds from the catalogues when it is made; the catalogues must
//   not change while the state lives.
// - Every user action is one undo step. SetCell adds each change to the
//   step being made; EndEditStep closes it at the end of the action (a
//   stroke's release, a fill, a paste). A closed step keeps each changed
//   cell once, sorted by plane and cell, in three number lists (cells, old
//   values, new values) that store runs where runs are shorter, so a fill of
//   a whole plane takes a few bytes and a scattered stroke about six bytes a
//   cell. Undo and redo write the cells back through the same funnel
//   without recording.
// - The clipboard outlives the editor: the state refers to a Clipboard that
//   its caller hands in, by default the program's clipboard
//   (ProgramClipboard), so a region can be carried from one level to the
//   next within one run of the program.
// - Frames (the shape-fill drag, the selection, the pending paste) are
//   drawn over the map after the cells; the state remembers the frames on
//   screen, and a frame that moves is erased by redrawing the cells under
//   it.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "level/level.h"
#include "objects/objects.h"

enum class PlaneId : uint8_t { Walls = 0, Sprites = 1, Info = 2 };

struct CellPosition {
  int16_t column;
  int16_t row;
};

// For every value of each plane, the 256 pixels that the value's layer
// draws in a view cell: an icon of the catalogue, a square of the value's
// colour or nothing (all pixels 255); 255 is transparent in the sprites and
// info layers. None stands for a sprite square of colour 255, which could
// not be told from nothing. The pixels are the catalogues' icons and
// squares that the map display keeps for the program's life.
struct IconTables {
  std::array<std::vector<const uint8_t*>, 3> layers; // by PlaneId, 65536 entries each
};
IconTables BuildIconTables(const Catalogues& catalogues);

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

// ---- Tools, rectangles, history and clipboard -------------------------------
enum class Tool : uint8_t { Brush, BucketFill, ShapeFill, Select, Eraser };

// A rectangle of level cells, both corners included, left <= right and
// top <= bottom.
struct CellRect {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
  int16_t Width() const { return static_cast<int16_t>(right - left + 1); }
  int16_t Height() const { return static_cast<int16_t>(bottom - top + 1); }
  bool Contains(CellPosition cell) const {
    return cell.column >= left && cell.column <= right && cell.row >= top && cell.row <= bottom;
  }
  bool operator==(const CellRect&) const = default;
};
// The rectangle spanned by two cells, in any order.
CellRect RectBetween(CellPosition a, CellPosition b);

// One change of a cell as the funnel saw it; `key` is the plane times
// kPlaneCells plus the cell's index in its plane.
struct CellChange {
  uint16_t key;
  uint16_t before;
  uint16_t after;
};

// A list of 16-bit numbers. With `runLengths` empty, `numbers` holds every
// number; otherwise number i of `numbers` starts a run of runLengths[i]
// numbers that go up by the list's stride (1 for cell keys, 0 for values).
struct PackedNumbers {
  std::vector<uint16_t> numbers;
  std::vector<uint16_t> runLengths;
};

// A closed undo step: `cells` changes, sorted by key, each key once.
struct EditStep {
  uint32_t cells = 0;
  PackedNumbers keys;   // stride 1
  PackedNumbers before; // stride 0
  PackedNumbers after;  // stride 0
};

constexpr size_t kHistorySteps = 1000;

struct EditHistory {
  std::deque<EditStep> steps;   // oldest first, at most kHistorySteps
  size_t undone = 0;            // steps at the end that were undone; redo takes them back
  std::vector<CellChange> open; // the changes of the step being made
};

// A copied region: width x height cells of each plane, row after row.
struct Clipboard {
  int16_t width = 0;
  int16_t height = 0;
  std::array<std::vector<uint16_t>, 3> planes; // by PlaneId
  bool Empty() const { return width <= 0 || height <= 0; }
};
// The program's clipboard, shared by every run of the editor that is not
// handed one of its own.
Clipboard& ProgramClipboard();

// What the caller tells the editor besides the planes and catalogues: the
// level file and the name of the level being edited (both empty for a new
// level), shown in the window title, and the clipboard (none: the
// program's).
struct EditorContext {
  std::string levelFile;
  std::string levelName;
  Clipboard* clipboard = nullptr;
};

// A frame drawn over the map: a one-pixel outline around a rectangle of
// cells.
enum class FrameKind : uint8_t { Drag, Selection, Paste };
struct Frame {
  CellRect cells;
  FrameKind kind;
  bool operator==(const Frame&) const = default;
};
using FrameSet = std::array<std::optional<Frame>, 3>; // drawn in this order

// The part of the title that changes while the editor runs.
struct TitleFields {
  PlaneId plane;
  uint16_t value;
  Tool tool;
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
  std::array<uint16_t, 3> savedValue{};
  uint16_t currentValue = 0;

  // Level cells changed since the screen last showed them.
  std::bitset<kPlaneCells> changedCells;

  EdgeScrolling edgeScrolling;
  IconTables icons;

  Tool tool = Tool::Brush;
  bool showGrid = false;
  // A left-button drag of the shape fill or the selection: the cell where
  // it began, and whether the pointer has moved since.
  std::optional<CellPosition> dragStart;
  bool dragMoved = false;
  std::optional<CellRect> selection;
  bool pastePending = false;
  // The frames on screen now, and whether cells were drawn over them.
  FrameSet shownFrames;
  bool framesDirty = false;

  EditHistory history;
  Clipboard& clipboard;

  std::string levelFile;
  std::string levelName;
  std::optional<TitleFields> shownTitle; // none until the title is set
};

// Runs the editor on the planes with a fresh state. False when graphics
// mode could not be entered (nothing was edited).
bool RunEditor(LevelPlanes& planes, const Catalogues& catalogues,
               const EditorContext& context = {});
// The same on a state made by the caller, which can look at it afterwards.
bool RunEditor(EditorState& state);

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

void SetViewOrigin(EditorState& state, int16_t x, int16_t y);
void ScrollView(EditorState& state, int16_t dx, int16_t dy);
void EdgeScroll(EditorState& state);
void ToggleWalls(EditorState& state);
void ToggleSprites(EditorState& state);
void ToggleInfo(EditorState& state);
void NextPlane(EditorState& state);

// Cell changes.
// True when the cell is one of the level's 128 x 128.
inline bool InsideLevel(CellPosition cell) {
  return cell.column >= 0 && cell.row >= 0 && cell.column < kPlaneSide && cell.row < kPlaneSide;
}
// The value of a cell inside the level.
inline uint16_t CellValue(const Plane& plane, CellPosition cell) {
  return plane.cells[static_cast<size_t>(cell.row) * kPlaneSide + static_cast<size_t>(cell.column)];
}
// Sets a cell of a plane: nothing happens for a cell outside the level, an
// absent plane or the value the cell holds already. A change marks the
// status line and, when the cell is on screen, the cell for redrawing.
void SetCell(EditorState& state, PlaneId plane, CellPosition cell, uint16_t value);
// Draws the marked cells that are on screen (the pointer hidden meanwhile)
// and clears every mark.
void RedrawChangedCells(EditorState& state);
// Closes the step being made, when it changed any cell: the steps undone
// before it are dropped, and the oldest step beyond kHistorySteps.
void EndEditStep(EditorState& state);
// Ctrl-Z and Ctrl-Y: close the step being made, then take back the last
// step or make the last undone one again; nothing when there is none.
void Undo(EditorState& state);
void Redo(EditorState& state);
// The bytes that a closed step holds, its own record included.
size_t StepBytes(const EditStep& step);
// The changes of a closed step, in key order.
std::vector<CellChange> StepChanges(const EditStep& step);

// Tools and clipboard.
void SelectTool(EditorState& state, Tool tool);
// The pointer cell kept inside the level.
CellPosition ClampedPointerCell(const EditorState& state);
// Fills the 4-connected region of equal value around the cell in the
// active plane with currentValue.
void BucketFill(EditorState& state, CellPosition cell);
// Writes `value` into every cell of the rectangle of one plane.
void FillRect(EditorState& state, PlaneId plane, CellRect rect, uint16_t value);
void CopySelection(EditorState& state);
void CutSelection(EditorState& state);
void DeleteSelection(EditorState& state);
void StartPaste(EditorState& state);
// Pastes the clipboard with its top-left at the cell, cut at the level's
// edge.
void PasteAt(EditorState& state, CellPosition cell);
// Esc: ends a pending drag, paste or selection, in that order; false when
// none was pending (Esc then leaves the editor).
bool CancelPending(EditorState& state);
void ToggleGrid(EditorState& state);
// The frames that the state asks for now.
FrameSet WantedFrames(const EditorState& state);
// Erases frames that changed and draws the wanted ones.
void UpdateFrames(EditorState& state);
// The window title for the state, and its setting when what it shows has
// changed since it was last set.
std::string EditorTitle(const EditorState& state);
void UpdateTitle(EditorState& state);

// Map display.
void DrawMap(EditorState& state);
void DrawMapCell(const EditorState& state, int16_t x, int16_t y, int16_t cx, int16_t cy);
void DrawWallCell(const EditorState& state, int16_t x, int16_t y, uint16_t value);
void DrawSpriteCell(const EditorState& state, int16_t x, int16_t y, uint16_t value);
void DrawInfoCell(const EditorState& state, int16_t x, int16_t y, uint16_t value);
// The one-pixel outline of a frame, clipped to the map area.
void DrawCellFrame(const EditorState& state, const Frame& frame);
// Whether the square of a level cell has pixels in the map area (x 0..319,
// y 0..189) of the view.
bool CellOnScreen(const EditorState& state, CellPosition cell);
// Draws a level cell where the view shows it, when it is on screen.
void RedrawCell(const EditorState& state, CellPosition cell);
// Redraws the cells that the outline of a frame lies on.
void RedrawFrameCells(EditorState& state, const Frame& frame);
uint8_t GridColour();
const ObjectDef* FindObject(const ObjectCatalogue* catalogue, uint16_t value);
CellPosition PointerCell(const EditorState& state);
// The status line: screen rows 190 to 199, its text with its top at 192.
constexpr int kStatusTop = 190;
constexpr int16_t kStatusText = 192;
// Fills the status line with colour 0.
void ClearStatusLine();
void DrawStatusLine(EditorState& state);
void ShowMapOverview(EditorState& state);

// Object selection.
void PaintAtCursor(EditorState& state);
void PickAtCursor(EditorState& state);
void SelectFromList(EditorState& state);
// The object list while F7 runs: the catalogue shown, the object at the top
// of the screen and the redraw flag.
struct ObjectList {
  const ObjectCatalogue* catalogue = nullptr;
  const ObjectDef* firstShown = nullptr;
  bool redraw = false;
};
void DrawObjectList(ObjectList& list);
void ScrollObjectList(ObjectList& list);

// Prompts and help.
void StatusMessage(EditorState& state, const char* message);
bool StatusPrompt(EditorState& state, const char* prompt, std::string& buffer, uint16_t maximum);
void AskId(EditorState& state);
void AskPosition(EditorState& state);
void AskHeight(EditorState& state);
void AskNextLevel(EditorState& state);
void ShowHelp(EditorState& state);
