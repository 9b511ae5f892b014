// SDL half of the host backend: the graphics window that stands in for
// video mode 13h, the DAC, the mouse driver and the keyboard while graphics
// mode is on.
//
// Screen memory and the DAC are plain arrays that the program writes at
// will. Whenever the program polls for input the window is refreshed from
// them when they differ from what was last shown, at most once per display
// refresh. Polls through KeyWaiting are paced to 70 a second, so an idle
// loop sleeps most of the time.
//
// The pointer: its position is the last one seen inside the window, and
// the picture counts as left when the pointer leaves the window or moves
// beyond it (SDL goes on reporting a pointer that a held button took
// outside). The bars beside a letterboxed picture belong to the picture's
// nearest edge, so that a pointer pushed against the side of a maximised
// window still rests on an edge. Button changes are queued from the events
// as they come rather than sampled, so a click shorter than a poll is seen.
//
// Most runs never leave the text shell, so the SDL library is not linked:
// it is loaded when the window is first opened, and its functions are
// called through a table looked up then. Until that moment the program
// starts and runs without it, like any small terminal program.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <deque>
#include <string>
#include <thread>

#include "platform/host/host_internal.h"
#include "platform/host/pc_keys.h"
#include "platform/platform.h"
#include "platform/uncounted.h"

namespace {

// ---- The SDL library, loaded on first use ---------------------------------

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Every SDL function this file calls, without its SDL_ prefix.
#define VEXLAN_SDL_FUNCTIONS(X) \
  X(CreateRenderer)             \
  X(CreateTexture)              \
  X(CreateWindow)               \
  X(DestroyRenderer)            \
  X(DestroyTexture)             \
  X(DestroyWindow)              \
  X(FlushEvents)                \
  X(GetCurrentDisplayMode)      \
  X(GetCurrentVideoDriver)      \
  X(GetError)                   \
  X(GetHint)                    \
  X(GetKeyFromScancode)         \
  X(GetMouseFocus)              \
  X(GetMouseState)              \
  X(GetRendererOutputSize)      \
  X(GetWindowDisplayIndex)      \
  X(GetWindowID)                \
  X(GetWindowSize)              \
  X(HideWindow)                 \
  X(InitSubSystem)              \
  X(LockTexture)                \
  X(PollEvent)                  \
  X(PumpEvents)                 \
  X(PushEvent)                  \
  X(Quit)                       \
  X(QuitSubSystem)              \
  X(RaiseWindow)                \
  X(RenderClear)                \
  X(RenderCopy)                 \
  X(RenderPresent)              \
  X(RenderReadPixels)           \
  X(RenderSetViewport)          \
  X(SetHint)                    \
  X(SetRenderDrawColor)         \
  X(SetWindowMinimumSize)       \
  X(SetWindowSize)              \
  X(ShowCursor)                 \
  X(ShowWindow)                 \
  X(StartTextInput)             \
  X(StopTextInput)              \
  X(UnlockTexture)              \
  X(WaitEventTimeout)           \
  X(WasInit)                    \
  X(strcasecmp)

// The library's handle and its functions; all null until it is loaded. The
// record holds plain pointers only, so nothing of it runs at exit and the
// exit handlers that close SDL can still call through it. The library is
// never unloaded once loaded.
struct SdlApi {
  void* handle = nullptr;
// The argument is a bare name, which cannot stand in parentheses.
#define VEXLAN_SDL_MEMBER(name) \
  decltype(&::SDL_##name) name = nullptr; // NOLINT(bugprone-macro-parentheses)
  VEXLAN_SDL_FUNCTIONS(VEXLAN_SDL_MEMBER)
#undef VEXLAN_SDL_MEMBER
};

constinit SdlApi sdl{};

bool SdlLoaded() { return sdl.handle != nullptr; }

template <typename Function>
bool Resolve(void* handle, const char* name, Function& function, std::string& error) {
  dlerror();
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : std::string(name) + " not found";
    return false;
  }
  function = reinterpret_cast<Function>(symbol);
  return true;
}

// Loads the library and looks up every function, once; a failed attempt
// leaves nothing behind and may be made again.
bool LoadSdl(std::string& error) {
  if (SdlLoaded()) return true;
  void* handle = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : std::string(kSdlLibrary) + " could not be loaded";
    return false;
  }
  SdlApi api{};
  api.handle = handle;
#define VEXLAN_SDL_RESOLVE(name)                         \
  if (!Resolve(handle, "SDL_" #name, api.name, error)) { \
    dlclose(handle);                                     \
    return false;                                        \
  }
  VEXLAN_SDL_FUNCTIONS(VEXLAN_SDL_RESOLVE)
#undef VEXLAN_SDL_RESOLVE
  sdl = api;
  return true;
}

// For the test hooks: the library, loaded if it is not yet.
bool SdlAvailable() {
  std::string error;
  return LoadSdl(error);
}

// ---- The window -----------------------------------------------------------

using Clock = std::chrono::steady_clock;

constexpr int kDefaultWidth = 960; // 320 x 200 shown at 4:3
constexpr int kDefaultHeight = 720;
constexpr auto kPollPeriod = std::chrono::nanoseconds(1'000'000'000 / 70);
// Button changes not taken within this time were made while nobody polled
// the mouse (a dialogue waiting for a key); they are dropped, not handed to
// whatever polls next. The bound on the queue only guards against a flood.
constexpr auto kButtonChangeLifetime = std::chrono::milliseconds(250);
constexpr size_t kMaxButtonChanges = 32;

struct Rect {
  int x, y, w, h;
};

struct ButtonChange {
  uint16_t buttons; // the whole word just after the change
  Clock::time_point at;
};

struct Video {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool active = false; // mode 13h
  bool closed = false; // the user closed the window in this graphics session

  alignas(64) std::array<uint8_t, platform::kScreenBytes> screen{}; // cache-line aligned
  std::array<uint8_t, 768> dac{};
  std::array<uint8_t, platform::kScreenBytes> shownScreen{};
  std::array<uint8_t, 768> shownDac{};
  bool shownValid = false; // the window shows shownScreen through shownDac

  std::deque<uint8_t> keys;
  int showCount = -1;
  uint16_t buttons = 0;
  std::deque<ButtonChange> buttonChanges; // oldest first
  int pointerX = 0; // window coordinates of the last position inside the window
  int pointerY = 0;
  bool onPicture = false;

  Clock::duration refreshPeriod = kPollPeriod;
  Clock::time_point lastPresent{};
  Clock::time_point nextPoll{};
};

// The window state is the platform's own storage, never counted as the
// program's (see uncounted.h); its key queue grows only under an
// UncountedScope. The record is never destroyed, so the exit handlers that
// close SDL can still use it.
Video& V() {
  static Video* video = [] {
    const platform::UncountedScope uncounted;
    return new Video();
  }();
  return *video;
}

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
                                  platform::kScreenWidth, platform::kScreenHeight);
  }
  if (v.texture == nullptr) {
    error = sdl.GetError();
    CloseWindow();
    sdl.QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  sdl.SetWindowMinimumSize(v.window, platform::kScreenWidth, platform::kScreenHeight * 6 / 5);
  SDL_DisplayMode mode{};
  if (sdl.GetCurrentDisplayMode(std::max(sdl.GetWindowDisplayIndex(v.window), 0), &mode) == 0 &&
      mode.refresh_rate > 0) {
    v.refreshPeriod = std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);
  }
  return true;
}

// Draws the screen through the DAC into the renderer's back buffer.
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
    for (int y = 0; y < platform::kScreenHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      const uint8_t* source = v.screen.data() + y * platform::kScreenWidth;
      for (int x = 0; x < platform::kScreenWidth; ++x) row[x] = colours[source[x]];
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

// Shows the screen when it or the DAC changed since it was last shown, at
// most once per display refresh.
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

void PushExtended(uint8_t scan) {
  V().keys.push_back(0);
  V().keys.push_back(scan);
}

namespace host = platform::host;

// The function key row of the held modifiers: Alt wins over Ctrl and Ctrl
// over Shift.
host::FunctionRow FunctionRowOf(uint16_t mod) {
  return (mod & KMOD_ALT)     ? host::kAltRow
         : (mod & KMOD_CTRL)  ? host::kCtrlRow
         : (mod & KMOD_SHIFT) ? host::kShiftRow
                              : host::kPlainRow;
}

// The cursor block, and the keypad when Num Lock is off.
uint8_t NavigationScan(SDL_Scancode code, uint16_t mod) {
  struct NavigationKey {
    SDL_Scancode key;
    SDL_Scancode keypad;
    uint8_t scan;
  };
  static constexpr NavigationKey kKeys[] = {
      {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, host::kScanUp},
      {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, host::kScanDown},
      {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, host::kScanLeft},
      {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, host::kScanRight},
      {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, host::kScanHome},
      {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, host::kScanEnd},
      {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, host::kScanPgUp},
      {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, host::kScanPgDn},
      {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, host::kScanInsert},
      {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, host::kScanDelete},
  };
  const bool keypad = (mod & KMOD_NUM) == 0;
  for (const NavigationKey& k : kKeys) {
    if (code == k.key || (keypad && code == k.keypad)) return k.scan;
  }
  return 0;
}

// Keys that give no text event: control keys, function and cursor keys,
// and Ctrl with a letter (the control codes 1..26).
void OnKeyDown(const SDL_Keysym& key) {
  Video& v = V();
  const uint16_t mod = key.mod;
  if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F12) {
    PushExtended(host::FunctionScan(key.scancode - SDL_SCANCODE_F1 + 1, FunctionRowOf(mod)));
    return;
  }
  if (const uint8_t scan = NavigationScan(key.scancode, mod); scan != 0) {
    PushExtended(scan);
    return;
  }
  switch (key.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      v.keys.push_back(13);
      return;
    case SDL_SCANCODE_ESCAPE:
      v.keys.push_back(27);
      return;
    case SDL_SCANCODE_BACKSPACE:
      v.keys.push_back(8);
      return;
    case SDL_SCANCODE_TAB:
      if (mod & KMOD_SHIFT) {
        PushExtended(host::kScanShiftTab);
      } else {
        v.keys.push_back(9);
      }
      return;
    default:
      break;
  }
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    v.keys.push_back(static_cast<uint8_t>(key.sym - SDLK_a + 1));
  }
}

// Printable text: the ASCII characters map to their own codes; what lies
// beyond ASCII has no code that the program's font is known to hold.
void OnText(const char* utf8) {
  for (const auto* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0; ++p) {
    if (*p >= 32 && *p < 127) V().keys.push_back(*p);
  }
}

void SetButtons(uint16_t buttons) {
  Video& v = V();
  if (buttons == v.buttons) return;
  v.buttons = buttons;
  if (v.buttonChanges.size() >= kMaxButtonChanges) v.buttonChanges.pop_front();
  v.buttonChanges.push_back({buttons, Clock::now()});
}

// A pointer position from an event, in window coordinates.
void PointerAt(int x, int y) {
  Video& v = V();
  int width = 0;
  int height = 0;
  if (v.window != nullptr) sdl.GetWindowSize(v.window, &width, &height);
  if (x < 0 || y < 0 || x >= width || y >= height) {
    v.onPicture = false;
    return;
  }
  v.pointerX = x;
  v.pointerY = y;
  v.onPicture = true;
}

void OnEvent(const SDL_Event& e) {
  const platform::UncountedScope uncounted;
  Video& v = V();
  switch (e.type) {
    case SDL_QUIT:
      v.closed = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          v.closed = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          v.shownValid = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetButtons(0);
          break;
        case SDL_WINDOWEVENT_ENTER:
          v.onPicture = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          v.onPicture = false;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      OnKeyDown(e.key.keysym);
      break;
    case SDL_TEXTINPUT:
      OnText(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      PointerAt(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const uint16_t bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                           : e.button.button == SDL_BUTTON_RIGHT  ? 2
                           : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                                  : 0;
      PointerAt(e.button.x, e.button.y);
      SetButtons(e.type == SDL_MOUSEBUTTONDOWN ? static_cast<uint16_t>(v.buttons | bit)
                                               : static_cast<uint16_t>(v.buttons & ~bit));
      break;
    }
    default:
      break;
  }
  if (v.closed) v.keys.clear();
}

// Takes every waiting window event, then refreshes the window.
void Pump() {
  SDL_Event e;
  while (sdl.PollEvent(&e) != 0) OnEvent(e);
  Refresh();
}

} // namespace

namespace platform {

bool SetVideoMode(uint8_t mode) {
  Video& v = V();
  if (mode == 0x13) {
    if (v.window == nullptr) {
      std::string error;
      if (!OpenWindow(error)) {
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
      PointerAt(x, y);
    }
    sdl.StartTextInput();
    ApplyCursor();
    Refresh();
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
  ApplyCursor();
}

void MouseLightPen() {}

void MouseShow() {
  if (V().showCount < 0) ++V().showCount;
  ApplyCursor();
}

void MouseHide() {
  --V().showCount;
  ApplyCursor();
}

MouseStatus MouseRead() {
  Video& v = V();
  if (!v.active || v.window == nullptr) return {v.buttons, 0, 0};
  Pump();
  // The last position seen inside the window; in a bar beside the picture
  // it clamps onto the picture's nearest edge below.
  const int x = v.pointerX;
  const int y = v.pointerY;
  int width = 0;
  int height = 0;
  sdl.GetWindowSize(v.window, &width, &height);
  const Rect r = PictureRect(width, height);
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
  Pump();
  return v.onPicture;
}

std::optional<uint16_t> MouseTakeButtonChange() {
  Video& v = V();
  if (!v.active || v.window == nullptr) return std::nullopt;
  Pump();
  const auto now = Clock::now();
  while (!v.buttonChanges.empty() && now - v.buttonChanges.front().at > kButtonChangeLifetime) {
    v.buttonChanges.pop_front();
  }
  if (v.buttonChanges.empty()) return std::nullopt;
  const uint16_t buttons = v.buttonChanges.front().buttons;
  v.buttonChanges.pop_front();
  return buttons;
}

uint32_t TickMilliseconds() {
  static const Clock::time_point start = Clock::now();
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

} // namespace platform

namespace platform::host {

bool VideoActive() { return V().active; }

bool VideoKeyWaiting() {
  Video& v = V();
  auto now = Clock::now();
  if (now < v.nextPoll) {
    std::this_thread::sleep_until(v.nextPoll);
    now = Clock::now();
  }
  // Keep to the 1/70 s ticks; after a long pass start counting afresh.
  v.nextPoll = now - v.nextPoll > kPollPeriod ? now + kPollPeriod : v.nextPoll + kPollPeriod;
  Pump();
  return v.closed || !v.keys.empty();
}

uint8_t VideoReadKeyByte() {
  Video& v = V();
  for (;;) {
    if (v.closed) return 27;
    if (!v.keys.empty()) {
      const uint8_t key = v.keys.front();
      v.keys.pop_front();
      return key;
    }
    Refresh();
    SDL_Event e;
    const int waitMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(kPollPeriod).count());
    if (sdl.WaitEventTimeout(&e, waitMs) != 0) {
      OnEvent(e);
      Pump();
    }
  }
}

bool VideoWindowClosed() { return V().active && V().closed; }

void ShutdownVideo() {
  Video& v = V();
  v.active = false;
  if (!SdlLoaded() || sdl.WasInit(SDL_INIT_VIDEO) == 0) return;
  CloseWindow();
  sdl.Quit();
}

// ---- Test hooks ---------------------------------------------------------

WindowPixels ReadWindowPixels() {
  Video& v = V();
  WindowPixels result;
  if (v.window == nullptr) return result;
  Render();
  sdl.GetRendererOutputSize(v.renderer, &result.width, &result.height);
  result.argb.resize(static_cast<size_t>(result.width) * result.height);
  if (sdl.RenderReadPixels(v.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, result.argb.data(),
                           result.width * 4) != 0) {
    result = {};
  }
  v.shownValid = false; // the back buffer was drawn over; present it anew
  return result;
}

void ResizeTestWindow(int width, int height) {
  if (V().window == nullptr) return;
  sdl.SetWindowSize(V().window, width, height);
  Pump();
}

namespace {
uint32_t TestWindowId() { return V().window != nullptr ? sdl.GetWindowID(V().window) : 0; }
} // namespace

void PushTestKey(TestKey key, int modifiers) {
  if (!SdlAvailable()) return;
  static constexpr SDL_Scancode kCodes[] = {
      SDL_SCANCODE_F1,       SDL_SCANCODE_F8,        SDL_SCANCODE_F10,    SDL_SCANCODE_F11,
      SDL_SCANCODE_F12,      SDL_SCANCODE_UP,        SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT,
      SDL_SCANCODE_RIGHT,    SDL_SCANCODE_HOME,      SDL_SCANCODE_END,    SDL_SCANCODE_PAGEUP,
      SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_INSERT,    SDL_SCANCODE_DELETE, SDL_SCANCODE_RETURN,
      SDL_SCANCODE_ESCAPE,   SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_TAB,    SDL_SCANCODE_A,
  };
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = TestWindowId();
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = kCodes[static_cast<int>(key)];
  e.key.keysym.sym = sdl.GetKeyFromScancode(e.key.keysym.scancode);
  uint16_t mod = 0;
  if (modifiers & kShift) mod |= KMOD_LSHIFT;
  if (modifiers & kCtrl) mod |= KMOD_LCTRL;
  if (modifiers & kAlt) mod |= KMOD_LALT;
  e.key.keysym.mod = mod;
  sdl.PushEvent(&e);
}

void PushTestText(const char* utf8) {
  if (!SdlAvailable()) return;
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = TestWindowId();
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  sdl.PushEvent(&e);
}

void PushTestMouseMotion(int windowX, int windowY) {
  if (!SdlAvailable()) return;
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = TestWindowId();
  e.motion.x = windowX;
  e.motion.y = windowY;
  sdl.PushEvent(&e);
}

void PushTestMouseButton(int button, bool down) {
  if (!SdlAvailable()) return;
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = TestWindowId();
  e.button.button = static_cast<uint8_t>(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = V().pointerX;
  e.button.y = V().pointerY;
  sdl.PushEvent(&e);
}

void PushTestPointerCrossing(bool entering) {
  if (!SdlAvailable()) return;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = TestWindowId();
  e.window.event = entering ? SDL_WINDOWEVENT_ENTER : SDL_WINDOWEVENT_LEAVE;
  sdl.PushEvent(&e);
}

void PushTestWindowClose() {
  if (!SdlAvailable()) return;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = TestWindowId();
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  sdl.PushEvent(&e);
}

bool TestCursorShown() { return SdlAvailable() && sdl.ShowCursor(SDL_QUERY) == SDL_ENABLE; }

} // namespace platform::host
