// The graphics state, the video mode switches and the whole-screen fill.
#include <cstring>

#include "gfx/gfx.h"

GraphicsState gGraphics;

namespace {

void SetRect(ClipRect& rect, int16_t x, int16_t y, int16_t width, int16_t height) {
  rect.x = x;
  rect.y = y;
  rect.width = width;
  rect.height = height;
}

} // namespace

uint8_t* ScreenPixels() { return gGraphics.screen; }

void StartGraphics() {
  gGraphics.screen = platform::ScreenMemory();
  SetRect(gGraphics.clip, 0, 0, platform::kScreenWidth, platform::kScreenHeight);
  gGraphics.palette = nullptr;
  gGraphics.font = nullptr;
  gGraphics.mouseButtons = 0;
  gGraphics.mouseX = 0;
  gGraphics.mouseY = 0;
}

bool EnterGraphics() {
  // Mode 0x13 is the 320 by 200 display with 256 colours. The mouse is left untouched when the
  // switch fails.
  if (!platform::SetVideoMode(0x13)) return false;
  platform::MouseReset();
  platform::MouseLightPen();
  return true;
}

// Mode 0x03 is 80 by 25 colour text; a failed switch is not reported.
void LeaveGraphics() { platform::SetVideoMode(0x03); }

void ClearScreen(uint8_t colour) {
  // Each pixel is one byte, so a plain byte fill paints the colour; a null screen is skipped.
  if (gGraphics.screen != nullptr) std::memset(gGraphics.screen, colour, platform::kScreenBytes);
}
