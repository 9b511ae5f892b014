// For the host backend's own tests: feed the graphics window events and
// read back what it shows, without the tests including SDL themselves.
// Built on the backend's test seam (platform/host/host_internal.h). Every
// test of the folder polls at the even 1/70 s pace (SetWaitAtRest(false)),
// set before the first one runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::host {

// What the window shows now: the frame rendered from screen memory and the
// DAC, as 0xAARRGGBB pixels of the renderer's output, row after row. Empty
// when no window is open.
struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
};
WindowPixels ReadWindowPixels();
// What the last present left in the window, read without drawing it again.
WindowPixels ReadShownWindowPixels();
// The 320 x 200 screen through the DAC (platform.h's memory), scaled by
// SDL's own nearest scaling to the 4:3 picture centred in an area of the
// given size, black around it.
WindowPixels SdlScaledScreen(int width, int height);

// Resizes the window (window coordinates) and lets the backend see it.
void ResizeTestWindow(int width, int height);

// Keys of the window keyboard that the tests press.
enum class TestKey {
  kF1,
  kF8,
  kF10,
  kF11,
  kF12,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kEnter,
  kEscape,
  kBackspace,
  kTab,
};
// The key pressed with the modifiers that the shift flags (platform.h) name
// held; the text it types, if any, is a separate event (PushTestText).
void PushTestKey(TestKey key, uint8_t shiftFlags);
void PushTestLetterKey(char letter, uint8_t shiftFlags); // 'a'..'z'
void PushTestText(const char* utf8);                     // a text input event
void PushTestMouseMotion(int windowX, int windowY);      // window coordinates
void PushTestMouseButton(int button, bool down);         // 1 left, 2 middle, 3 right
// The same at a window position (the pointer's last one in the window is
// taken when the events are handled, not when they are pushed).
void PushTestMouseButtonAt(int button, bool down, int windowX, int windowY);
void PushTestPointerCrossing(bool entering); // the pointer enters or leaves the window
// A wheel turn of `y` notches (positive away from the user); `flipped`: the
// system reports it the other way round, as for natural scrolling.
void PushTestWheel(int y, bool flipped);
void PushTestWindowClose();
bool TestCursorShown(); // the host pointer is visible over the window
// The name of the SDL renderer that draws the window ("software",
// "opengl", ...); empty while no window is open.
std::string TestRendererName();
std::string TestWindowTitle(); // the SDL window's title; empty while no window is open

// The terminal on fd is in its ordinary cooked, echoing mode.
bool TestTerminalIsCooked(int fd);

} // namespace platform::host
