// Polled mouse and keyboard for the graphics screens.
#pragma once

#include <cstdint>

enum MouseEvent : uint8_t {
  kMouseNothing = 0,
  kMouseMoved = 1,
  kLeftPressed = 2,
  kLeftReleased = 3,
  kRightPressed = 4,
  kRightReleased = 5,
  kMiddlePressed = 6,
  kMiddleReleased = 7,
};

// Key codes returned by PollKey: the character code, or scan code * 256 for
// an extended key.
enum KeyCode : uint16_t {
  kKeyBackspace = 8,
  kKeyEnter = 13,
  kKeyEscape = 27,
  kKeyF1 = 0x3B00,
  kKeyF2 = 0x3C00,
  kKeyF3 = 0x3D00,
  kKeyF4 = 0x3E00,
  kKeyF5 = 0x3F00,
  kKeyF6 = 0x4000,
  kKeyF7 = 0x4100,
  kKeyF8 = 0x4200,
  kKeyShiftF8 = 0x5B00,
  kKeyCtrlF8 = 0x6500,
  kKeyAltF8 = 0x6F00,
  kKeyUp = 0x4800,
  kKeyPgUp = 0x4900,
  kKeyDown = 0x5000,
  kKeyPgDn = 0x5100,
};

struct MouseReading {
  uint16_t buttons; // bit 0 left, bit 1 right, bit 2 middle
  int16_t x;        // 0..319
  int16_t y;        // 0..199
};

void ShowMouse();
void HideMouse();
MouseReading ReadMouse();
// False while the pointer is elsewhere (outside the window, or the window
// has no pointer focus); ReadMouse then gives the last position on it.
bool MouseOnPicture();
uint8_t PollMouse(); // a MouseEvent code
bool KeyWaiting();
uint8_t ReadKeyByte();
uint16_t PollKey();
void FlushInput();
