// The walk view's loop: the held keys and the mouse move the walker, the
// picture is composed again when the walker changed.
#include "editor/walk_mode.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>

#include "core/keys.h"
#include "editor/map_display.h"
#include "editor/prompts.h"
#include "editor/viewport.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/platform.h"

namespace {

// The map area's rows of the picture, then the status line.
void DrawWalkView(const WalkScene& scene, const Walker& walker) {
  std::array<uint8_t, walk::kViewPixels> picture{};
  ComposeWalkView(scene, walker, picture);
  uint8_t* screen = ScreenPixels();
  std::memcpy(screen, picture.data(), static_cast<size_t>(kStatusTop) * walk::kViewWidth);
  ClearStatusLine();
  DrawText(0, kStatusText, WalkStatusText(walker).c_str());
}

const WalkPictures& PicturesOf(EditorState& state) {
  if (!state.walkPictures) {
    state.walkPictures = std::make_unique<WalkPictures>(
        LoadWalkPictures(state.wad, state.catalogues, ReadWalkLumpNames()));
  }
  return *state.walkPictures;
}

} // namespace

WalkInput HeldWalkInput() {
  WalkInput input;
  input.move = (platform::KeyHeld(platform::kScanUp) ? 1 : 0) -
               (platform::KeyHeld(platform::kScanDown) ? 1 : 0);
  input.turn = (platform::KeyHeld(platform::kScanRight) ? 1 : 0) -
               (platform::KeyHeld(platform::kScanLeft) ? 1 : 0);
  input.fast = (platform::ShiftFlags() & (platform::kShiftLeft | platform::kShiftRight)) != 0;
  return input;
}

void CentreViewOn(EditorState& state, CellPosition cell) {
  const int middleX = platform::kScreenWidth / 2;
  const int middleY = kStatusTop / 2;
  SetViewOrigin(state, static_cast<int16_t>(cell.column - middleX / state.zoom),
                static_cast<int16_t>(cell.row - middleY / state.zoom));
}

void WalkLevel(EditorState& state) {
  const WalkPictures& pictures = PicturesOf(state);
  const Palette none{};
  const Palette& palette = gGraphics.palette != nullptr ? *gGraphics.palette : none;
  const WalkScene scene = BuildWalkScene(ViewsOf(state.planes), pictures, palette);
  const std::optional<Walker> start = WalkerStart(scene, PointerCell(state));
  if (!start) return;
  Walker walker = *start;
  HideMouse();
  int16_t mouseX = ReadMouse().x;
  bool redraw = true;
  // As in the editor's pass, the mouse is read before the keys are polled.
  for (;;) {
    if (redraw) DrawWalkView(scene, walker);
    const Walker before = walker;
    const int16_t x = ReadMouse().x;
    walker = TurnWalker(walker, x - mouseX);
    mouseX = x;
    const uint16_t key = PollKey();
    if (key == kKeyEscape) break;
    if (key == kKeyF1) {
      ShowWalkHelp(state); // leaves the pointer hidden as it found it
      mouseX = ReadMouse().x;
      redraw = true;
      continue;
    }
    walker = StepWalker(scene, walker, HeldWalkInput());
    redraw = walker != before;
  }
  CentreViewOn(state, {static_cast<int16_t>(walker.x / walk::kUnit),
                       static_cast<int16_t>(walker.y / walk::kUnit)});
  FlushInput();
  MarkScreenChanged(state);
  ShowMouse();
}
