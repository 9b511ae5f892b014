// Control of the script backend, for tests only. The backend is a headless
// stand-in for the console, keyboard, video and mouse services.
//
// Input is one ordered queue of key bytes and mouse states (a wheel turn
// counts as a mouse state that leaves the pointer where it is):
// - KeyWaiting() is true when the front item is a key byte.
// - MouseRead() applies the front item when it is a mouse state, at most one
//   mouse state per keyboard poll (KeyWaiting or ReadKeyByte), so that a
//   loop that reads the mouse and then polls the keys once per pass sees one
//   mouse state per pass. A KeyWaiting() call that finds an unread mouse
//   state at the front applies it itself, so loops that never read the mouse
//   still make progress. MouseOnPicture(), MouseTakeButtonChange() and
//   MouseTakeWheel() apply it as MouseRead() does. Button changes and wheel
//   notches are kept until taken, however long that takes.
// - ReadKeyByte() applies mouse states until a key byte is at the front.
// - A shift flags change (PushShiftFlags) sits in the queue among the other
//   items but is no input of its own: it takes effect when the item after
//   it is taken (the key byte read, the mouse state applied). The flags are
//   a state, like keys held down, and stay until the next change. So
//   PushShiftFlags(kCtrl | kShiftLeft), PushKey(26), PushShiftFlags(0),
//   PushKeys("x") is Ctrl-Shift-Z and then x: ShiftFlags() shows Shift and
//   Ctrl from the read of 26 to the read of 'x'. SetShiftFlags sets them at
//   once.
// - When the queue holds no key byte or mouse state, the input has ended:
//   KeyWaiting() is true and every key byte is 27 (Escape); InputEnded() is
//   true.
// - The clock (TickMilliseconds) moves on by a fixed step at every
//   KeyWaiting() call, so that a loop polling once per pass sees the same
//   time pass whatever its work costs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace script {

// Thrown by platform::ExitProgram in the script backend so that a test can
// see the exit code of the code under test.
struct ProgramExit {
  int code;
};

// Empty queues and transcript, text mode, DAC zero, count -1, no shift
// flags, no wheel notches, no window title, no screen captures.
void Reset();

// Queue input.
void PushKeys(std::string_view bytes); // each byte as typed ("\r" is Enter)
void PushKey(uint8_t byte);
void PushExtended(uint8_t scanCode); // 0, scanCode
void PushShiftFlags(uint8_t flags);  // platform::kShiftRight | kShiftLeft | kCtrl | kAlt
void SetShiftFlags(uint8_t flags);
// A change of the keys held down, as PushShiftFlags is one (it sets the
// shift flags too): the scan codes that KeyHeld reports held (in either video
// mode) from the item after it on, until the next change (a PushShiftFlags lets them go). It queues
// no key byte.
void PushHeldKeys(uint8_t flags, std::initializer_list<uint8_t> scanCodes);
// A mouse state in screen pixels (x 0..319 is sent to the driver as 2x).
// When its buttons differ from the state before it, it is also a button
// change made at its position; when it moves with a button held, a
// position reported while held.
void PushMouse(uint16_t buttons, int x, int y);
void PushDriverMouse(uint16_t buttons, uint16_t driverX, uint16_t y);
// A mouse state with the pointer off the picture; (x, y) is the last
// position seen on it.
void PushMouseOffPicture(uint16_t buttons, int x, int y);
// A mouse state reached through several button changes since the previous
// one, each given as the buttons word just after it (MouseTakeButtonChange
// hands them out); the last word is the state that stays. {1, 0} is a press
// and its release between two polls.
void PushMouseChanges(std::initializer_list<uint16_t> buttonWords, int x, int y);
// The states the mouse went through between two polls, in screen pixels,
// the last one being the state that stays: a step that moves with a button
// held is a position reported while held, and a step whose buttons differ
// from those before it a button change made where it ends. {{1, 10, 10},
// {1, 40, 10}, {0, 40, 20}} is a press at (10, 10), moves to (40, 10) and
// (40, 20) and a release there, all before the next poll.
struct MouseStep {
  uint16_t buttons;
  int x;
  int y;
};
void PushMousePath(std::initializer_list<MouseStep> steps);
void PushMousePath(std::span<const MouseStep> steps);
// Wheel notches turned (positive up, as MouseTakeWheel gives them).
void PushWheel(int notches);
// A copy of the screen, taken when the item after it is taken (as a shift
// flags change takes effect), for a test to see what a loop had drawn then.
void PushScreenCapture();
// The copies taken since Reset, in order, 64,000 bytes each.
const std::vector<std::vector<uint8_t>>& ScreenCaptures();
size_t PendingInput(); // items left in the queue

// The clock: Reset starts it at 0 with a step of kDefaultClockStep, about
// one pass of a loop paced at 70 a second.
constexpr uint32_t kDefaultClockStep = 14;
void SetClockStep(uint32_t milliseconds); // per KeyWaiting() call
void AdvanceClock(uint32_t milliseconds);

// Console transcript: printed text; line end "\n", clear "\f", backspace
// "\b"; column placement pads with spaces from the tracked column.
const std::string& Transcript();
void ClearTranscript();

// Video and mouse state.
uint8_t VideoMode();                      // 0x03 or 0x13
const uint8_t* Screen();                  // 64,000 bytes
const uint8_t* Dac();                     // 768 bytes of 6-bit values
int ShowCount();                          // driver count: >= 0 means pointer shown
void SetDisplayAvailable(bool available); // false: mode 13h fails
int GraphicsEntries();                    // times mode 13h was entered since Reset
// The video mode and mouse driver set-up calls since Reset, in order:
// "mode 13h", "mode 03h" (each also when it fails), "mouse reset",
// "light pen".
const std::vector<std::string>& SetupCalls();
// The title last given to SetWindowTitle since Reset, as the program gave
// it (the host backend shows bad bytes of it as '?'); empty when none.
const std::string& WindowTitle();

} // namespace script
