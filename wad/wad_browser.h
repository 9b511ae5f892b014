// The Wads command: list the WAD's entries or view their pictures.
#pragma once

#include <cstdint>

void WadsCommand();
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
