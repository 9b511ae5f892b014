// The polled mouse and keyboard.
#include "gfx/input.h"

#include <optional>

#include "gfx/gfx.h"

void ShowMouse() { platform::MouseShow(); }
void HideMouse() { platform::MouseHide(); }

MouseReading ReadMouse() {
  const platform::MouseStatus status = platform::MouseRead();
  return MouseReading{status.buttons, static_cast<int16_t>(status.x / 2),
                      static_cast<int16_t>(status.y)};
}

bool MouseOnPicture() { return platform::MouseOnPicture(); }

namespace {
// The last poll reported a button change from the driver's queue.
bool gInButtonRun = false;

// The event of a change to `buttons` from the last buttons, which it
// replaces: the first button that differs, in the order left, right,
// middle. The whole word is taken, so a second button that changed at the
// same time gets no event of its own.
uint8_t ButtonEvent(uint16_t buttons) {
  const uint16_t changed = buttons ^ gGraphics.mouseButtons;
  if (changed == 0) return kMouseNothing;
  uint8_t code;
  if (changed & 1) {
    code = (buttons & 1) ? kLeftPressed : kLeftReleased;
  } else if (changed & 2) {
    code = (buttons & 2) ? kRightPressed : kRightReleased;
  } else {
    code = (buttons & 4) ? kMiddlePressed : kMiddleReleased;
  }
  gGraphics.mouseButtons = buttons;
  return code;
}

} // namespace

uint8_t PollMouse() {
  const MouseReading now = ReadMouse();
  const bool moved = now.x != gGraphics.mouseX || now.y != gGraphics.mouseY;
  // The driver's changes come one per poll, so that a click shorter than a
  // pass still comes as a press and then a release. Once a run of them has
  // begun, the rest of the run comes before any move: they were made before
  // it, and a tap followed by a move must not turn into a drag.
  std::optional<uint16_t> change;
  if (!moved || gInButtonRun) change = platform::MouseTakeButtonChange();
  gInButtonRun = change.has_value();
  if (moved && !change) {
    // A move is reported on its own; the buttons wait for the next poll.
    gGraphics.mouseX = now.x;
    gGraphics.mouseY = now.y;
    return kMouseMoved;
  }
  return ButtonEvent(change.value_or(now.buttons));
}

PointerEvent PollPointer() {
  const platform::PointerReport report = platform::MouseTakePointerReport();
  const auto x = static_cast<int16_t>(report.status.x / 2);
  const auto y = static_cast<int16_t>(report.status.y);
  switch (report.kind) {
    case platform::PointerReport::Kind::kChange:
      gInButtonRun = true;
      return {ButtonEvent(report.status.buttons), x, y, report.status.buttons};
    case platform::PointerReport::Kind::kHeld:
      return {kMouseHeld, x, y, report.status.buttons};
    case platform::PointerReport::Kind::kNow:
      break;
  }
  // Nothing queued: a move to where the pointer is now, or a change of the
  // buttons that the queue no longer holds (left untaken too long).
  gInButtonRun = false;
  if (x != gGraphics.mouseX || y != gGraphics.mouseY) {
    gGraphics.mouseX = x;
    gGraphics.mouseY = y;
    return {kMouseMoved, x, y, report.status.buttons};
  }
  return {ButtonEvent(report.status.buttons), x, y, report.status.buttons};
}

bool KeyWaiting() { return platform::KeyWaiting(); }
uint8_t ReadKeyByte() { return platform::ReadKeyByte(); }

uint16_t PollKey() {
  if (!KeyWaiting()) return 0;
  const uint8_t code = ReadKeyByte();
  if (code != 0) return code;
  return static_cast<uint16_t>(ReadKeyByte() * 256);
}

void FlushInput() {
  while (PollMouse() != kMouseNothing) {
  }
  // Once the input has ended every read gives Escape, so there is nothing
  // left to drain.
  while (!platform::InputEnded() && PollKey() != 0) {
  }
}
