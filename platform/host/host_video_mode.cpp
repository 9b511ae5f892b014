// The video BIOS and the mouse driver over the graphics window: the mode
// set (which opens the window, or hides it again for text mode), screen
// memory, the DAC, the window's title and the driver's cursor and pointer.
// The window itself and how it shows screen memory are host_window.cpp's.
#include <string>
#include <string_view>

#include "platform/host/host_internal.h"
#include "platform/host/host_sdl_library.h"
#include "platform/host/host_window.h"
#include "platform/platform.h"
#include "platform/uncounted.h"
#include "platform/utf8.h"

namespace platform::host {

namespace {} // namespace

// The window system is told at the next refresh (see host_window.h), so a
// hide and a show around one pass's drawing send it nothing.
void ApplyCursor() {
  Video& v = V();
  if (v.window == nullptr) return;
  v.cursorWanted = v.showCount >= 0;
}

void ShowCursorAsCounted() {
  Video& v = V();
  if (v.window == nullptr || v.cursorShown == v.cursorWanted) return;
  sdl.ShowCursor(v.cursorWanted ? SDL_ENABLE : SDL_DISABLE);
  v.cursorShown = v.cursorWanted;
}

std::string WindowTitleText(std::string_view text) { return ShowableText(text, false); }

// For the backend's own tests.
const uint8_t* DacRegisters() { return V().dac.data(); }

int MouseShowCount() { return V().showCount; }

} // namespace platform::host

namespace platform {

using host::sdl;
using host::V;
using host::Video;

bool SetVideoMode(uint8_t mode) {
  Video& v = V();
  if (mode == 0x13) {
    if (v.window == nullptr) {
      std::string error;
      if (!host::OpenWindow(error)) {
        ConsolePrint("Unable to open the graphics window: " + error + ".");
        ConsoleLineEnd();
        return false;
      }
    } else {
      sdl.ShowWindow(v.window);
      sdl.RaiseWindow(v.window);
    }
    v.screen.fill(0); // setting a mode clears display memory
    v.active = true;
    v.closed = false;
    v.keys.clear();
    v.buttons = 0;
    v.pointerItems.clear();
    v.wheel = 0;
    v.presentWanted = true;
    v.nextPresent = host::Clock::now();
    sdl.FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The events just flushed may have told of the pointer; SDL still knows
    // whether it is over the window.
    v.onPicture = false;
    if (sdl.GetMouseFocus() == v.window) {
      int x = 0;
      int y = 0;
      sdl.GetMouseState(&x, &y);
      host::PointerAt(x, y);
    }
    sdl.StartTextInput();
    host::ApplyCursor();
    host::Refresh();
    return true;
  }
  if (mode == 0x03) {
    if (v.window != nullptr) {
      sdl.StopTextInput();
      sdl.ShowCursor(SDL_ENABLE);
      v.cursorShown = v.cursorWanted = true;
      sdl.HideWindow(v.window);
      sdl.PumpEvents();
    }
    v.active = false;
    v.closed = false;
    v.keys.clear();
    v.pointerItems.clear();
    v.wheel = 0;
    v.onPicture = false;
    return true;
  }
  return false;
}

uint8_t* ScreenMemory() { return V().screen.data(); }

void SetWindowTitle(std::string_view title) {
  Video& v = V();
  {
    const UncountedScope uncounted;
    v.title = host::WindowTitleText(title);
  }
  if (v.window != nullptr) sdl.SetWindowTitle(v.window, v.title.c_str());
}

void SetDacRegisters(int first, int count, const uint8_t* rgb) {
  Video& v = V();
  for (int i = 0; i < count; ++i) {
    const int reg = first + i;
    if (reg < 0 || reg > 255) continue;
    for (int c = 0; c < 3; ++c) v.dac[reg * 3 + c] = rgb[i * 3 + c] & 63;
  }
}

void MouseReset() {
  V().showCount = -1;
  host::ApplyCursor();
}

void MouseLightPen() {}

void MouseShow() {
  if (V().showCount < 0) ++V().showCount;
  host::ApplyCursor();
}

void MouseHide() {
  --V().showCount;
  host::ApplyCursor();
}

MouseStatus MouseRead() {
  Video& v = V();
  if (!host::WindowShown(v)) return {v.buttons, 0, 0};
  v.pointerAsked = true;
  host::Pump();
  return host::DriverPosition(v, v.pointerX, v.pointerY);
}

bool MouseOnPicture() {
  Video& v = V();
  if (!host::WindowShown(v)) return false;
  v.pointerAsked = true;
  host::Pump();
  return v.onPicture;
}

} // namespace platform
