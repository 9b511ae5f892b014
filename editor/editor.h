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
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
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

struct EditorState {
  EditorState(LevelPlanes& levelPlanes, const Catalogues& levelCatalogues);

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

  // Level cells changed since the screen last showed them, and whether
  // there is any.
  std::bitset<kPlaneCells> changedCells;
  bool cellsChanged = false;

  EdgeScrolling edgeScrolling;
  IconTables icons;
};

// Runs the editor on the planes with a fresh state. False when graphics
// mode could not be entered (nothing was edited).
bool RunEditor(LevelPlanes& planes, const Catalogues& catalogues);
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

// Map display.
void DrawMap(EditorState& state);
void DrawMapCell(const EditorState& state, int16_t x, int16_t y, int16_t cx, int16_t cy);
void ClearCell(int16_t x, int16_t y);
void DrawWallCell(const EditorState& state, int16_t x, int16_t y, uint16_t value);
void DrawSpriteCell(const EditorState& state, int16_t x, int16_t y, uint16_t value);
void DrawInfoCell(const EditorState& state, int16_t x, int16_t y, uint16_t value);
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
