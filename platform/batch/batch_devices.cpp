// The devices of the platform as a program without a console finds them:
// no keyboard (its input has ended, every key read is Escape), no mouse
// (never a button, never on the picture), no display (graphics mode cannot
// be entered, the screen memory is a block that nobody shows) and a clock.
// vexlan-tool links the editor's cell pictures and catalogue look-ups,
// whose objects also hold the code that would reach these; it never calls
// it, and if it did it would find the input ended rather than a device.
#include <array>
#include <chrono>

#include "platform/platform.h"

namespace platform {

bool KeyWaiting() { return false; }
uint8_t ReadKeyByte() { return 27; }
bool InputEnded() { return true; }
uint8_t ShiftFlags() { return 0; }

bool SetVideoMode(uint8_t) { return false; }
uint8_t* ScreenMemory() {
  static std::array<uint8_t, kScreenBytes> screen{};
  return screen.data();
}
void SetWindowTitle(std::string_view) {}
void SetDacRegisters(int, int, const uint8_t*) {}

void MouseReset() {}
void MouseLightPen() {}
void MouseShow() {}
void MouseHide() {}
MouseStatus MouseRead() { return {0, 0, 0}; }
bool MouseOnPicture() { return false; }
std::optional<uint16_t> MouseTakeButtonChange() { return std::nullopt; }
int MouseTakeWheel() { return 0; }

uint32_t TickMilliseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace platform
