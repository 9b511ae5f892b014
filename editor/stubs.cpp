// Placeholders until the map editor is built; each is removed when implemented.
#include "editor/editor.h"

EditorState gEditor;
bool RunEditor() { return false; }
void SetViewOrigin(int16_t, int16_t) {}
void ScrollView(int16_t, int16_t) {}
void EdgeScroll() {}
void ToggleWalls() {}
void ToggleSprites() {}
void ToggleInfo() {}
void NextPlane() {}
void DrawMap() {}
void DrawMapCell(int16_t, int16_t, int16_t, int16_t) {}
void ClearCell(int16_t, int16_t) {}
void DrawWallCell(int16_t, int16_t, uint16_t) {}
void DrawSpriteCell(int16_t, int16_t, uint16_t) {}
void DrawInfoCell(int16_t, int16_t, uint16_t) {}
// Every lookup reports no object, whatever the catalogue and value.
const ObjectDef* FindObject(const ObjectCatalogue*, uint16_t) { return nullptr; }
CellPosition PointerCell() { return {0, 0}; }
void DrawStatusLine() {}
void ShowMapOverview() {}
void PaintAtCursor() {}
void PickAtCursor() {}
void SelectFromList() {}
// Without an EditorState parameter, this and the prompts below are overloads separate from those
// in editor/prompts.h, not second definitions of them. This one returns at once instead of waiting
// for a key.
void StatusMessage(const char*) {}
// Leaves the buffer untouched and answers as if Esc had been pressed.
bool StatusPrompt(const char*, std::string&, uint16_t) { return false; }
void AskId() {}
void AskPosition() {}
void AskHeight() {}
void AskNextLevel() {}
void ShowHelp() {}
