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
  kMouseHeld = 8, // a position reached with a button held (PollPointer only)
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
// What the pointer did next, with the position where it happened: each
// position reported while a button was held (kMouseHeld), each press and
// release, in the order they happened, and once none is left a move to where
// the pointer is now. Unlike PollMouse, a button change waiting in the
// driver comes before a move, at the position where it was made, so that a
// loop that takes these until a move or nothing follows the pointer's whole
// way between two polls.
struct PointerEvent {
  uint8_t code;     // a MouseEvent
  int16_t x;        // 0..319
  int16_t y;        // 0..199
  uint16_t buttons; // the buttons then (for kMouseHeld: those held)
};
PointerEvent PollPointer();
bool KeyWaiting();
uint8_t ReadKeyByte();
uint16_t PollKey();
void FlushInput();
