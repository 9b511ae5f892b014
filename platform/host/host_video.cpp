// Placeholder SDL half of the host backend; replaced by the real one.
#include <array>

#include "platform/host/host_internal.h"
#include "platform/platform.h"

namespace platform {
namespace {
std::array<uint8_t, kScreenBytes> gScreen{};
}
bool SetVideoMode(uint8_t mode) {
  if (mode == 0x13) {
    ConsolePrint("No graphics display available.");
    ConsoleLineEnd();
    return false;
  }
  return true;
}
uint8_t* ScreenMemory() { return gScreen.data(); }
void SetDacRegisters(int, int, const uint8_t*) {}
void MouseReset() {}
void MouseLightPen() {}
void MouseShow() {}
void MouseHide() {}
MouseStatus MouseRead() { return {0, 0, 0}; }
} // namespace platform

namespace platform::host {
bool VideoActive() { return false; }
bool VideoKeyWaiting() { return false; }
uint8_t VideoReadKeyByte() { return 27; }
void ShutdownVideo() {}
} // namespace platform::host
