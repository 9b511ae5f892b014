// Seams between the two halves of the host backend: the terminal half
// (host_console.cpp: console, keyboard dispatch, exit paths) and the SDL
// half (host_window*.cpp, host_video_mode.cpp: window, screen, DAC, mouse,
// window keys).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Window;
struct SDL_Renderer;

namespace platform::host {

// A key byte and the shift flags (platform.h) held with it.
struct KeyByte {
  uint8_t byte = 0;
  uint8_t shiftFlags = 0;
};

// Video half.
bool VideoActive(); // mode 13h is on
// What the terminal half tells the window's poll about standard input.
struct TerminalInput {
  bool watched = false; // a terminal whose bytes are keys of the window
  bool busy = false;    // a key is decoded, or a key sequence waits for its end
};
// Shows what the pass drew, paces the loop to the next 1/70 s tick, then
// takes the window's events; true when a window key byte is queued. When
// the loop is at rest (see host_window_events.cpp) it waits for the next
// event instead, a byte on a watched terminal included.
bool VideoKeyWaiting(const TerminalInput& terminal = {});
bool VideoKeyQueued();      // a window key byte is queued (or the window closed); never waits
void VideoRefresh();        // shows a changed screen (at most once per display refresh)
KeyByte VideoReadKeyByte(); // blocks (pumping events) until a window key byte
uint8_t VideoShiftFlags();  // the keys held as of the last event taken; 0 without a window
bool VideoKeyHeld(uint8_t scanCode); // a cursor key held as of the last event taken
bool VideoWindowClosed();            // the window was closed while mode 13h is on
void ShutdownVideo();                // closes the window; safe to call more than once

// A window title made of text read from a file: valid UTF-8 without
// control characters, each byte that is not part of a well-formed UTF-8
// character and each control character replaced by '?'.
std::string WindowTitleText(std::string_view text);

// Terminal half.
void RestoreTerminal(); // leaves raw mode; safe to call more than once

// ---- For the backend's own tests ------------------------------------------
// What tests/host needs to feed the window events and read back what it
// shows; the helpers built on it live with those tests.

// A function of the SDL library by its full name, loading the library
// first; null when it cannot be loaded.
void* SdlFunction(const char* name);
SDL_Window* Window();     // null while no window has been opened
SDL_Renderer* Renderer(); // the window's renderer
// Draws screen memory through the DAC into the renderer's back buffer, which
// is presented anew at the next refresh.
void DrawFrame();
void PumpWindowEvents(); // takes every waiting window event, then refreshes
struct WindowPoint {
  int x = 0;
  int y = 0;
};
WindowPoint LastPointerInWindow(); // window coordinates
const uint8_t* DacRegisters();     // the 768 bytes the window draws through
int MouseShowCount();              // the mouse driver's count
// Frames presented and screen rows uploaded into the texture since the
// program started.
struct WindowStats {
  uint64_t presents = 0;
  uint64_t rowsUploaded = 0;
  uint64_t restWaits = 0; // polls that waited for the next event
};
WindowStats Stats();
// Whether a poll of the keys at rest waits for the next event (the default)
// or keeps the 1/70 s pace, as tests that poll a quiet window want.
void SetWaitAtRest(bool wait);

} // namespace platform::host
