// The map editor: one level's three planes painted with the mouse.
#pragma once

#include <cstdint>
#include <string>

#include "level/level.h"
#include "objects/objects.h"

enum class PlaneId : uint8_t { Walls = 0, Sprites = 1, Info = 2 };

struct EditorState {
  int16_t cellsAcross = 0;
  int16_t cellsDown = 0;
  int16_t originX = 0;
  int16_t originY = 0;
  bool mapDirty = false;
  bool statusDirty = false;
  bool showWalls = false;
  bool showSprites = false;
  bool showInfo = false;
  bool drawing = false;
  PlaneId activePlane = PlaneId::Walls;
  uint16_t savedValue[3] = {};
  uint16_t currentValue = 0;
};

extern EditorState gEditor;

// Runs the editor on gProgram.levelPlanes. False when graphics mode could
// not be entered (nothing was edited).
bool RunEditor();
inline bool RunEditor(LevelPlanes&, const Catalogues&) { return RunEditor(); }
// The plane and the catalogue of one kind; none when absent.
Plane* EditorPlane(PlaneId plane);
const ObjectCatalogue* EditorCatalogue(PlaneId plane);
void SetViewOrigin(int16_t x, int16_t y);
void ScrollView(int16_t dx, int16_t dy);
void EdgeScroll();
void ToggleWalls();
void ToggleSprites();
void ToggleInfo();
void NextPlane();

// Map display.
void DrawMap();
void DrawMapCell(int16_t x, int16_t y, int16_t cx, int16_t cy);
void ClearCell(int16_t x, int16_t y);
void DrawWallCell(int16_t x, int16_t y, uint16_t value);
void DrawSpriteCell(int16_t x, int16_t y, uint16_t value);
void DrawInfoCell(int16_t x, int16_t y, uint16_t value);
const ObjectDef* FindObject(const ObjectCatalogue* catalogue, uint16_t value);
struct CellPosition {
  int16_t column;
  int16_t row;
};
CellPosition PointerCell();
// True when the cell is one of the level's 128 x 128.
bool InsideLevel(CellPosition cell);
// The status line: screen rows 190 to 199, its text with its top at 192.
constexpr int kStatusTop = 190;
constexpr int16_t kStatusText = 192;
// Fills the status line with colour 0.
void ClearStatusLine();
void DrawStatusLine();
void ShowMapOverview();
// Per-value icon tables of the three catalogues for the map display, built
// at editor entry and released at exit; the catalogues must not change
// while they exist. Without them cells look their objects up with
// FindObject; the pixels drawn are the same either way. Rows are composed
// 32 bytes at a time where the processor allows it, unless `allowWideRows`
// is false.
void PrepareIconTables(bool allowWideRows = true);
void ReleaseIconTables();

// Object selection.
void PaintAtCursor();
void PickAtCursor();
void SelectFromList();
// The object list while F7 runs: the catalogue shown, the object at the top
// of the screen and the redraw flag.
struct ObjectList {
  const ObjectCatalogue* catalogue = nullptr;
  const ObjectDef* firstShown = nullptr;
  bool redraw = false;
};
extern ObjectList gObjectList;
void DrawObjectList();
void ScrollObjectList();

// Prompts and help.
void StatusMessage(const char* message);
bool StatusPrompt(const char* prompt, std::string& buffer, uint16_t maximum);
void AskId();
void AskPosition();
void AskHeight();
void AskNextLevel();
void ShowHelp();
