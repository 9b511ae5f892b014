// The Wads command: a sub-prompt that lists the WAD's entry names on the
// console or shows the entries' pictures one at a time in graphics mode.
#include <algorithm>
#include <string>

#include "core/console.h"
#include "core/keys.h"
#include "gfx/gfx.h"
#include "gfx/graphics_scope.h"
#include "gfx/input.h"
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/program_state.h"
#include "wad/wad.h"

namespace {

constexpr int32_t kNamesPerRow = 5;
constexpr int32_t kColumnWidth = 16;
constexpr int32_t kNamesPerPage = 115; // 23 full rows
constexpr int32_t kPageStep = 16;
constexpr int16_t kTextRow = 191;

int32_t EntryCount() {
  const WadDirectory* directory = gProgram.wadDirectory.get();
  if (directory == nullptr) return 0;
  return std::clamp<int32_t>(directory->count, 0, static_cast<int32_t>(directory->entries.size()));
}

const WadEntry* Entry(int32_t index) {
  return &gProgram.wadDirectory->entries[static_cast<size_t>(index)];
}

// Clears the screen and draws entry `index`: its picture and size when it
// has one, and its name at the bottom left. With no entries the screen
// stays black.
void DrawEntry(int32_t index) {
  ClearScreen(0);
  if (index >= EntryCount()) return;
  const WadEntry* entry = Entry(index);
  if (entry == nullptr) return;
  auto picture = ReadEntryPicture(*gProgram.wadDirectory, index);
  if (picture) {
    DrawImage(0, 0, picture.get());
    DrawText(160, kTextRow, std::to_string(picture->width).c_str());
    DrawText(208, kTextRow, "x");
    DrawText(224, kTextRow, std::to_string(picture->height).c_str());
    FreeImage(picture);
  }
  DrawText(0, kTextRow, entry->name);
}

} // namespace

ViewerKeyEffect ViewerKey(uint16_t key, int32_t index, int32_t count) {
  const int32_t last = std::max(count - 1, 0);
  auto move = [&](int32_t step) {
    return ViewerKeyEffect{std::clamp(index + step, 0, last), true, false};
  };
  switch (key) {
    case kKeyUp:
      return move(-1);
    case kKeyDown:
      return move(1);
    case kKeyPgUp:
      return move(-kPageStep);
    case kKeyPgDn:
      return move(kPageStep);
    case kKeyEscape:
      return {index, false, true};
    default:
      return {index, false, false};
  }
}

void WadsCommand() {
  gProgram.defaultCommand = "Wads";
  for (;;) {
    const auto line = AskLine("Wads List/View/Exit", "Exit", 8);
    if (!line) {
      // Escape asks again, unless the input has ended for good.
      if (platform::InputEnded()) return;
      continue;
    }
    if (MatchCommand(line->c_str(), "List")) {
      ListWadEntries();
    } else if (MatchCommand(line->c_str(), "View")) {
      ViewWadEntries();
    } else if (MatchCommand(line->c_str(), "Exit")) {
      return;
    } else {
      PrintLine("Unknown command '" + *line + "'.");
    }
  }
}

void ListWadEntries() {
  const int32_t count = EntryCount();
  int32_t i = 0;
  while (i < count) {
    platform::ConsoleColumn((i % kNamesPerRow) * kColumnWidth + 1);
    const WadEntry* entry = Entry(i);
    if (entry != nullptr) PrintFileText(entry->name);
    if (i % kNamesPerRow == kNamesPerRow - 1) PrintLineEnd();
    ++i;
    if (i % kNamesPerPage == 0 && WaitKey(kPressAnyKey) == kKeyEscape) break;
  }
  PrintLineEnd();
  PrintLine(std::to_string(i) + " entries listed.");
}

void ViewWadEntries() {
  const GraphicsScope graphics;
  if (!graphics.ok()) return;
  int32_t index = 0;
  bool redraw = true;
  bool done = false;
  while (!done) {
    if (redraw) {
      DrawEntry(index);
      redraw = false;
    }
    const ViewerKeyEffect effect = ViewerKey(PollKey(), index, EntryCount());
    index = effect.index;
    redraw = effect.redraw;
    done = effect.done;
    // Once the input has ended every key reads as Escape; leave for sure.
    if (platform::InputEnded()) done = true;
  }
}
