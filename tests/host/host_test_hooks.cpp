// The test helpers of host_test_hooks.h: SDL events pushed into the queue
// that the backend pumps, and the renderer's output read back, through the
// SDL functions that the backend has loaded.
#include "tests/host/host_test_hooks.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <termios.h>

#include <cstring>

#include "platform/host/host_internal.h"
#include "platform/platform.h"

namespace platform::host {

namespace {

// The loaded library's SDL_name, with its own type.
#define SDL_CALL(name) (reinterpret_cast<decltype(&::SDL_##name)>(SdlFunction("SDL_" #name)))

// Each push helper fills a zeroed SDL_Event, stamps it with the window's id and queues it; the
// backend acts on it when it next pumps events. SDL is reached through functions looked up by
// name, and the push helpers do nothing when SDL_PushEvent is not found. The read-back helpers
// return an empty result when there is no window or renderer to ask. SdlScaledScreen works apart
// from the window: it builds a reference picture from screen memory and the DAC to compare the
// window with.
bool SdlAvailable() { return SdlFunction("SDL_PushEvent") != nullptr; }

uint32_t TestWindowId() { return Window() != nullptr ? SDL_CALL(GetWindowID)(Window()) : 0; }

void Push(SDL_Event& e) { SDL_CALL(PushEvent)(&e); }

// The tests of this folder poll a window that is mostly quiet and count
// on each poll coming back after a tick; the one test of the wait at rest
// turns it on for itself.
class PacedPolls : public testing::Environment {
 public:
  void SetUp() override { SetWaitAtRest(false); }
};
// The initializer registers the environment before main runs; the pointer itself is not needed
// afterwards. GoogleTest owns the object and deletes it.
[[maybe_unused]] const testing::Environment* const kPacedPolls =
    testing::AddGlobalTestEnvironment(new PacedPolls);

} // namespace

WindowPixels ReadWindowPixels() {
  if (Window() == nullptr) return {};
  DrawFrame();
  return ReadShownWindowPixels();
}

WindowPixels ReadShownWindowPixels() {
  WindowPixels result;
  if (Window() == nullptr) return result;
  // The output size is in pixels and can differ from the window's size in window coordinates, so
  // the buffer follows the renderer.
  SDL_CALL(GetRendererOutputSize)(Renderer(), &result.width, &result.height);
  result.argb.resize(static_cast<size_t>(result.width) * result.height);
  // A pitch of width * 4 packs the rows without padding, so pixel (x, y) is argb[y * width + x].
  if (SDL_CALL(RenderReadPixels)(Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, result.argb.data(),
                                 result.width * 4) != 0) {
    // A failed read gives 0 x 0 and no pixels, not a zeroed buffer that would pass for a black
    // picture.
    result = {};
  }
  return result;
}

WindowPixels SdlScaledScreen(int width, int height) {
  WindowPixels result;
  // SDL2's RGB888 takes 32 bits a pixel and has no alpha, so the scaled blit below copies colours
  // without blending.
  SDL_Surface* screen = SDL_CALL(CreateRGBSurfaceWithFormat)(0, kScreenWidth, kScreenHeight, 32,
                                                             SDL_PIXELFORMAT_RGB888);
  SDL_Surface* area =
      SDL_CALL(CreateRGBSurfaceWithFormat)(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (screen != nullptr && area != nullptr) {
    const uint8_t* dac = DacRegisters();
    const uint8_t* memory = ScreenMemory();
    for (int y = 0; y < kScreenHeight; ++y) {
      // The pitch counts bytes, so the row offset is added before the cast to 32-bit pixels.
      auto* row =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) + y * screen->pitch);
      for (int x = 0; x < kScreenWidth; ++x) {
        const uint8_t* rgb = dac + memory[y * kScreenWidth + x] * 3;
        uint32_t pixel = 0xFF000000u;
        // Widens 6 bits to 8 by repeating the top two: 63 gives 252 | 3 = 255, 32 gives 128 | 2 =
        // 130. The shifts 16, 8 and 0 place red, green and blue. A value above 63 would spill into
        // the next channel.
        for (int c = 0; c < 3; ++c)
          pixel |= static_cast<uint32_t>((rgb[c] << 2) | (rgb[c] >> 4)) << (16 - 8 * c);
        row[x] = pixel;
      }
    }
    // The picture takes the full width unless the area is wider than 4:3. 1200 x 600: 3600 > 2400,
    // so it becomes 800 x 600 at x 200; 800 x 1000 keeps the width and gets 800 x 600 at y 200.
    SDL_Rect picture{0, 0, width, width * 3 / 4};
    if (width * 3 > height * 4) picture = {0, 0, height * 4 / 3, height};
    picture.x = (width - picture.w) / 2;
    picture.y = (height - picture.h) / 2;
    // Blackens the whole area before the blit, which covers only the picture and leaves the bars
    // as they are.
    SDL_CALL(FillRect)(area, nullptr, 0);
    // SDL_BlitScaled is only a macro for this function in SDL2, and a lookup by name needs the
    // real symbol.
    if (SDL_CALL(UpperBlitScaled)(screen, nullptr, area, &picture) == 0) {
      result.width = width;
      result.height = height;
      result.argb.resize(static_cast<size_t>(width) * height);
      // Copied row by row, because the surface's pitch may be larger than width * 4.
      for (int y = 0; y < height; ++y) {
        std::memcpy(&result.argb[static_cast<size_t>(y) * width],
                    static_cast<uint8_t*>(area->pixels) + y * area->pitch,
                    static_cast<size_t>(width) * 4);
      }
    }
  }
  if (screen != nullptr) SDL_CALL(FreeSurface)(screen);
  if (area != nullptr) SDL_CALL(FreeSurface)(area);
  return result;
}

void ResizeTestWindow(int width, int height) {
  if (Window() == nullptr) return;
  SDL_CALL(SetWindowSize)(Window(), width, height);
  // Unlike the push helpers, this pumps at once, so the new size is known before the next call.
  PumpWindowEvents();
}

namespace {

// Pushes only the press; no release follows. The modifiers travel in the event's own mod field,
// since a pushed event leaves SDL's keyboard state unchanged.
void PushKeyDown(SDL_Scancode code, uint8_t shiftFlags) {
  if (!SdlAvailable()) return;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = TestWindowId();
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = SDL_CALL(GetKeyFromScancode)(code);
  uint16_t mod = 0;
  if (shiftFlags & kShiftRight) mod |= KMOD_RSHIFT;
  if (shiftFlags & kShiftLeft) mod |= KMOD_LSHIFT;
  if (shiftFlags & kCtrl) mod |= KMOD_LCTRL;
  if (shiftFlags & kAlt) mod |= KMOD_LALT;
  e.key.keysym.mod = mod;
  Push(e);
}

} // namespace

void PushTestKey(TestKey key, uint8_t shiftFlags) {
  // Indexed by TestKey's value, so both lists must keep the same order: kF1 is 0, kUp 5, kTab 18.
  static constexpr SDL_Scancode kCodes[] = {
      SDL_SCANCODE_F1,       SDL_SCANCODE_F8,        SDL_SCANCODE_F10,    SDL_SCANCODE_F11,
      SDL_SCANCODE_F12,      SDL_SCANCODE_UP,        SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT,
      SDL_SCANCODE_RIGHT,    SDL_SCANCODE_HOME,      SDL_SCANCODE_END,    SDL_SCANCODE_PAGEUP,
      SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_INSERT,    SDL_SCANCODE_DELETE, SDL_SCANCODE_RETURN,
      SDL_SCANCODE_ESCAPE,   SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_TAB,
  };
  PushKeyDown(kCodes[static_cast<int>(key)], shiftFlags);
}

void PushTestLetterKey(char letter, uint8_t shiftFlags) {
  // SDL's letter scancodes are consecutive: 'c' gives SDL_SCANCODE_A + 2. Capitals would fall
  // outside the letters.
  PushKeyDown(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (letter - 'a')), shiftFlags);
}

void PushTestText(const char* utf8) {
  if (!SdlAvailable()) return;
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = TestWindowId();
  // Copies one byte less than the field holds; the zeroed event supplies the terminator. Longer
  // text is cut.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  Push(e);
}

void PushTestMouseMotion(int windowX, int windowY) {
  if (!SdlAvailable()) return;
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = TestWindowId();
  e.motion.x = windowX;
  e.motion.y = windowY;
  Push(e);
}

void PushTestMouseButton(int button, bool down) {
  // A motion still in the queue does not count here; to press at its position, use
  // PushTestMouseButtonAt.
  const WindowPoint at = LastPointerInWindow();
  PushTestMouseButtonAt(button, down, at.x, at.y);
}

void PushTestMouseButtonAt(int button, bool down, int windowX, int windowY) {
  if (!SdlAvailable()) return;
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = TestWindowId();
  e.button.button = static_cast<uint8_t>(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = windowX;
  e.button.y = windowY;
  Push(e);
}

void PushTestWheel(int y, bool flipped) {
  if (!SdlAvailable()) return;
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = TestWindowId();
  // A flipped turn carries the opposite sign along with the flipped direction: y = 1 is sent as
  // -1, which the reader must negate again.
  e.wheel.y = flipped ? -y : y;
  e.wheel.preciseY = static_cast<float>(e.wheel.y);
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  Push(e);
}

void PushTestPointerCrossing(bool entering) {
  if (!SdlAvailable()) return;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = TestWindowId();
  e.window.event = entering ? SDL_WINDOWEVENT_ENTER : SDL_WINDOWEVENT_LEAVE;
  Push(e);
}

void PushTestWindowClose() {
  if (!SdlAvailable()) return;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = TestWindowId();
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(e);
}

// SDL_QUERY asks for the state without changing it.
bool TestCursorShown() { return SdlAvailable() && SDL_CALL(ShowCursor)(SDL_QUERY) == SDL_ENABLE; }

std::string TestRendererName() {
  SDL_RendererInfo info{};
  if (Renderer() == nullptr || SDL_CALL(GetRendererInfo)(Renderer(), &info) != 0) return {};
  return info.name;
}

std::string TestWindowTitle() {
  return Window() != nullptr ? SDL_CALL(GetWindowTitle)(Window()) : std::string();
}

bool TestTerminalIsCooked(int fd) {
  termios now{};
  // Also false when fd is not a terminal, since tcgetattr then fails.
  return tcgetattr(fd, &now) == 0 && (now.c_lflag & ECHO) != 0 && (now.c_lflag & ICANON) != 0;
}

} // namespace platform::host
