// The shell's commands, one function each; the command table in shell.cpp
// names them. A new command goes into a file of its own here (or beside
// the commands of its family) and into that table.
#pragma once

#include <cstdint>

void BuiltCommand();   // Built: gathers the levels of several level files into one
void EditCommand();    // Edit: a level of the open level file in the map editor
void HelpCommand();    // Help
void NewCommand();     // New: an empty level in the map editor
void OpenCommand();    // OPEn: makes a level file the open one
void OptionsCommand(); // OPTions
void StatusCommand();  // Status
void WadsCommand();    // Wads: lists the WAD's entries or views their pictures

// The two halves of Wads.
void ListWadEntries();
void ViewWadEntries();

// What one key does in the viewer: the new current index, whether the entry
// is drawn again, and whether the viewer ends. The movement keys keep the
// index inside 0 .. count - 1 (0 when there are no entries) and ask for a
// redraw even when the index stays; every other key but Escape does nothing.
struct ViewerKeyEffect {
  int32_t index;
  bool redraw;
  bool done;
};
ViewerKeyEffect ViewerKey(uint16_t key, int32_t index, int32_t count);
