// The graphics window that stands in for video mode 13h, the DAC and the
// mouse driver.
//
// Screen memory and the DAC are plain arrays that the program writes at
// will. Whenever the program polls for input the window is refreshed from
// them when they differ from what was last shown, at most once per display
// refresh.
//
// The pointer: its position is the last one seen inside the window, and
// the picture counts as left when the pointer leaves the window or moves
// beyond it (SDL goes on reporting a pointer that a held button took
// outside). The bars beside a letterboxed picture belong to the picture's
// nearest edge, so that a pointer pushed against the side of a maximised
// window still rests on an edge.
#include "platform/host/host_window.h"

#include <algorithm>
#include <string>

#include "platform/host/host_internal.h"
#include "platform/host/host_sdl_library.h"
#include "platform/platform.h"
#include "platform/uncounted.h"

namespace platform::host {

namespace {

constexpr int kDefaultWidth = 960; // 320 x 200 shown at 4:3
constexpr int kDefaultHeight = 720;

struct Rect {
  int x, y, w, h;
};

// The 4:3 picture centred in an area of the given size.
Rect PictureRect(int width, int height) {
  Rect r{};
  if (static_cast<int64_t>(width) * 3 > static_cast<int64_t>(height) * 4) {
    r.h = height;
    r.w = height * 4 / 3;
  } else {
    r.w = width;
    r.h = width * 3 / 4;
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

void ApplyCursor() {
  Video& v = V();
  if (v.window != nullptr) sdl.ShowCursor(v.showCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

void CloseWindow() {
  Video& v = V();
  if (v.texture != nullptr) sdl.DestroyTexture(v.texture);
  if (v.renderer != nullptr) sdl.DestroyRenderer(v.renderer);
  if (v.window != nullptr) sdl.DestroyWindow(v.window);
  v.texture = nullptr;
  v.renderer = nullptr;
  v.window = nullptr;
  v.shownValid = false;
}

bool OpenWindow(std::string& error) {
  Video& v = V();
  if (!LoadSdl(error)) return false;
  if (sdl.WasInit(SDL_INIT_VIDEO) == 0) {
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // the terminal half owns the signals
    sdl.SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = sdl.GetError();
      return false;
    }
    // Without a display SDL may fall back to a driver that shows nothing
    // (offscreen, dummy); a window there could never be seen or closed, so
    // it counts as no display unless SDL was told to use it.
    const char* driver = sdl.GetCurrentVideoDriver();
    const char* wanted = sdl.GetHint(SDL_HINT_VIDEODRIVER);
    const bool invisible = driver != nullptr && (sdl.strcasecmp(driver, "offscreen") == 0 ||
                                                 sdl.strcasecmp(driver, "dummy") == 0 ||
                                                 sdl.strcasecmp(driver, "evdev") == 0);
    if (invisible && (wanted == nullptr || sdl.strcasecmp(wanted, driver) != 0)) {
      error = "no display";
      sdl.QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
  }
  v.window = sdl.CreateWindow("Vexlan Editor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              kDefaultWidth, kDefaultHeight, SDL_WINDOW_RESIZABLE);
  if (v.window != nullptr) {
    v.renderer = sdl.CreateRenderer(v.window, -1, 0);
    if (v.renderer == nullptr) v.renderer = sdl.CreateRenderer(v.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (v.renderer != nullptr) {
    v.texture = sdl.CreateTexture(v.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  kScreenWidth, kScreenHeight);
  }
  if (v.texture == nullptr) {
    error = sdl.GetError();
    CloseWindow();
    sdl.QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  sdl.SetWindowMinimumSize(v.window, kScreenWidth, kScreenHeight * 6 / 5);
  SDL_DisplayMode mode{};
  if (sdl.GetCurrentDisplayMode(std::max(sdl.GetWindowDisplayIndex(v.window), 0), &mode) == 0 &&
      mode.refresh_rate > 0) {
    v.refreshPeriod = std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);
  }
  return true;
}

} // namespace

Video& V() {
  static Video* video = [] {
    const UncountedScope uncounted;
    return new Video();
  }();
  return *video;
}

void Render() {
  Video& v = V();
  std::array<uint32_t, 256> colours{};
  for (int i = 0; i < 256; ++i) {
    uint32_t argb = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      const uint32_t six = v.dac[i * 3 + c] & 63u;
      argb |= ((six << 2) | (six >> 4)) << (16 - 8 * c);
    }
    colours[i] = argb;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (sdl.LockTexture(v.texture, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < kScreenHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      const uint8_t* source = v.screen.data() + y * kScreenWidth;
      for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[source[x]];
    }
    sdl.UnlockTexture(v.texture);
  }
  int width = 0;
  int height = 0;
  sdl.GetRendererOutputSize(v.renderer, &width, &height);
  // Not every renderer follows a resize with its viewport; take the whole
  // output each time.
  sdl.RenderSetViewport(v.renderer, nullptr);
  const Rect r = PictureRect(width, height);
  const SDL_Rect target{r.x, r.y, r.w, r.h};
  sdl.SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
  sdl.RenderClear(v.renderer);
  sdl.RenderCopy(v.renderer, v.texture, nullptr, &target);
}

void Refresh() {
  Video& v = V();
  if (!v.active || v.window == nullptr) return;
  if (v.shownValid && v.shownScreen == v.screen && v.shownDac == v.dac) return;
  const auto now = Clock::now();
  if (v.shownValid && now - v.lastPresent < v.refreshPeriod) return;
  Render();
  sdl.RenderPresent(v.renderer);
  v.shownScreen = v.screen;
  v.shownDac = v.dac;
  v.shownValid = true;
  v.lastPresent = now;
}

bool VideoActive() { return V().active; }

bool VideoWindowClosed() { return V().active && V().closed; }

void ShutdownVideo() {
  Video& v = V();
  v.active = false;
  if (!SdlLoaded() || sdl.WasInit(SDL_INIT_VIDEO) == 0) return;
  CloseWindow();
  sdl.Quit();
}

// ---- For the backend's own tests ------------------------------------------

SDL_Window* Window() { return V().window; }
SDL_Renderer* Renderer() { return V().renderer; }

void DrawFrame() {
  Video& v = V();
  if (v.window == nullptr) return;
  Render();
  v.shownValid = false; // the back buffer was drawn over; present it anew
}

WindowPoint LastPointerInWindow() { return {V().pointerX, V().pointerY}; }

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
    v.buttonChanges.clear();
    v.shownValid = false;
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
      sdl.HideWindow(v.window);
      sdl.PumpEvents();
    }
    v.active = false;
    v.closed = false;
    v.keys.clear();
    v.buttonChanges.clear();
    v.onPicture = false;
    return true;
  }
  return false;
}

uint8_t* ScreenMemory() { return V().screen.data(); }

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
  if (!v.active || v.window == nullptr) return {v.buttons, 0, 0};
  host::Pump();
  // The last position seen inside the window; in a bar beside the picture
  // it clamps onto the picture's nearest edge below.
  const int x = v.pointerX;
  const int y = v.pointerY;
  int width = 0;
  int height = 0;
  sdl.GetWindowSize(v.window, &width, &height);
  const host::Rect r = host::PictureRect(width, height);
  if (r.w <= 0 || r.h <= 0) return {v.buttons, 0, 0};
  // The driver's x runs 0..639 across the picture, twice the screen's width.
  constexpr int kDriverWidth = 2 * kScreenWidth;
  const int64_t driverX = (static_cast<int64_t>(x) - r.x) * kDriverWidth / r.w;
  const int64_t screenY = (static_cast<int64_t>(y) - r.y) * kScreenHeight / r.h;
  const auto cx = std::clamp<int64_t>(x < r.x ? -1 : driverX, 0, kDriverWidth - 1);
  const auto cy = std::clamp<int64_t>(y < r.y ? -1 : screenY, 0, kScreenHeight - 1);
  return {v.buttons, static_cast<uint16_t>(cx), static_cast<uint16_t>(cy)};
}

bool MouseOnPicture() {
  Video& v = V();
  if (!v.active || v.window == nullptr) return false;
  host::Pump();
  return v.onPicture;
}

} // namespace platform
