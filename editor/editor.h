// The map editor: one level's three planes painted with the mouse.
#pragma once

#include <cstdint>
#include <string>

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
void DrawStatusLine();
void ShowMapOverview();

// Object selection.
void PaintAtCursor();
void PickAtCursor();
void SelectFromList();

// Prompts and help.
void StatusMessage(const char* message);
bool StatusPrompt(const char* prompt, std::string& buffer, uint16_t maximum);
void AskId();
void AskPosition();
void AskHeight();
void AskNextLevel();
void ShowHelp();
