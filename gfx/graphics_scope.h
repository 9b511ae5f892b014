// GraphicsScope: graphics mode with the palette "vexlan.pal" and the font
// "vexlan.fon" current, for as long as the guard lives.
//
// The constructor enters graphics mode and, once that succeeded, loads the
// palette and makes it current, then loads the font and selects it (either
// may be missing: none is current then). The destructor undoes this on
// every way out: the font unselected and freed, the palette made none and
// freed, then text mode again. Without a display nothing is loaded and the
// destructor does nothing; ok() tells which case it is.
#pragma once

#include <memory>

#include "gfx/gfx.h"

class GraphicsScope {
 public:
  GraphicsScope();
  ~GraphicsScope();
  GraphicsScope(const GraphicsScope&) = delete;
  GraphicsScope& operator=(const GraphicsScope&) = delete;

  // True when graphics mode was entered.
  bool ok() const { return entered_; }

 private:
  bool entered_ = false;
  std::unique_ptr<Palette> palette_;
  std::unique_ptr<Font> font_;
};
