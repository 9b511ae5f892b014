// Polled mouse and keyboard for the graphics screens.
#pragma once

#include <cstdint>
#include <optional>

#include "core/keys.h"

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
// A MouseEvent with the position where it happened. Unlike PollMouse, a
// button change waiting in the driver comes before a move, at the position
// where it was made, so that a press or release made while the pointer
// moves is seen at once: for a loop that follows the pointer between two
// polls itself (TakeHeldPosition).
struct PointerEvent {
  uint8_t code;
  int16_t x; // 0..319
  int16_t y; // 0..199
};
PointerEvent PollPointer();
// The next pointer position reported while a button was held, from those
// that came before the next button change (platform.h).
std::optional<MouseReading> TakeHeldPosition();
bool KeyWaiting();
uint8_t ReadKeyByte();
uint16_t PollKey();
void FlushInput();
