/*
 * Brackets graphics mode with set-up and tear-down, clearing the current font and palette pointers
 * before their owners free them.
 */
#include "gfx/graphics_scope.h"

GraphicsScope::GraphicsScope() : entered_(EnterGraphics()) {
  if (!entered_) return;
  palette_ = LoadPalette("vexlan.pal");
  SetPalette(palette_.get());
  font_ = LoadFont("vexlan.fon");
  SelectFont(font_.get());
}

GraphicsScope::~GraphicsScope() {
  if (!entered_) return;
  SelectFont(nullptr);
  FreeFont(font_);
  SetPalette(nullptr);
  FreePalette(palette_);
  LeaveGraphics();
}
