// The graphics window's state, shared by the window itself (host_window.cpp:
// opening, rendering, the picture's place in it), the services over it
// (host_video_mode.cpp: mode set, screen memory, DAC, mouse driver) and its
// input (host_window_events.cpp: window keys, the event pump, the pacing).
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/host/host_internal.h"
#include "platform/platform.h"
#include "platform/pointer_queue.h"

namespace platform::host {

using Clock = std::chrono::steady_clock;

constexpr auto kPollPeriod = std::chrono::nanoseconds(1'000'000'000 / 70);

// Button changes and held positions, in driver coordinates where they
// happened.
using platform::PointerItem;

struct Video {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool active = false; // mode 13h
  std::string title = "Vexlan Editor";
  bool closed = false; // the user closed the window in this graphics session

  alignas(64) std::array<uint8_t, kScreenBytes> screen{}; // cache-line aligned
  std::array<uint8_t, 768> dac{};

  // What the texture holds: the screen and the DAC it was last filled from,
  // and the DAC as texture pixels.
  std::array<uint8_t, kScreenBytes> uploadedScreen{};
  std::array<uint8_t, 768> uploadedDac{};
  std::array<uint32_t, 256> colours{};
  bool textureValid = false; // false: the next upload takes every row
  // With SDL's software renderer the picture is scaled here, a changed row
  // at a time, into `scaled` (the picture's size), and only the bands of
  // changed rows are copied to the window (see host_window.cpp).
  bool scaleHere = false;
  SDL_Texture* scaled = nullptr;
  int scaledWidth = 0;
  int scaledHeight = 0;
  std::array<SDL_Rect, kScreenHeight> changedBands{}; // picture rows scaled since the last draw
  int changedBandCount = 0;
  bool presentWanted = false; // the window needs the frame presented again

  std::deque<KeyByte> keys;
  // Key bytes queued by a key's own press, not by its repeat while held:
  // only those cut a paced sleep short.
  uint64_t pressedKeyBytes = 0;
  bool repeating = false;     // the last key event was a repeat (for its text)
  uint8_t textShiftFlags = 0; // those of the last key pressed, for the text it gives
  int showCount = -1;
  uint16_t buttons = 0;
  PointerQueue pointerItems;
  int wheel = 0;    // notches not yet taken, positive up
  int pointerX = 0; // window coordinates of the last position inside the window
  int pointerY = 0;
  bool onPicture = false;

  Clock::duration refreshPeriod = kPollPeriod;
  Clock::time_point nextPresent{}; // no present before this: one per display refresh
  Clock::time_point nextPoll{};
  Clock::time_point lastSystemPump{}; // the window system last asked for its events

  // The loop's pace (host_window_events.cpp): whether anything happened
  // (an event taken, a frame presented) since the last poll of the keys,
  // whether the last paced poll found the loop at rest with nothing
  // happening, and whether a poll may then wait for the next event (the
  // backend's tests turn that off to poll at an even pace).
  bool activity = false;
  bool quietTick = false;
  bool waitAtRest = true;

  uint64_t presents = 0; // counts for the backend's tests
  uint64_t rowsUploaded = 0;
  uint64_t restWaits = 0; // polls that waited for the next event
};

// The window state is the platform's own storage, never counted as the
// program's (see uncounted.h); its key queue grows only under an
// UncountedScope. The record is never destroyed, so the exit handlers that
// close SDL can still use it.
Video& V();

// Mode 13h is on in an open window: only then are there a picture to show
// and a pointer and buttons to read.
inline bool WindowShown(const Video& v) { return v.active && v.window != nullptr; }

// host_window.cpp
// Opens the window with its renderer and texture; false with SDL's reason
// (or "no display") in `error`.
bool OpenWindow(std::string& error);
// The driver's position (x 0..639, y 0..199) of a window position, clamped
// onto the picture.
MouseStatus DriverPosition(const Video& v, int x, int y);
// Shows the screen when it or the DAC changed since it was last shown, or
// when the window asked to be drawn again; at most once per display
// refresh.
void Refresh();
// The screen or the DAC differs from what the window shows, or the window
// asked to be drawn again.
bool ChangePending();
// While a change waits for the next display refresh: the moment it may be
// shown.
std::optional<Clock::time_point> HeldBackPresent();

// host_window_events.cpp
void PointerAt(int x, int y); // a pointer position in window coordinates
void Pump();                  // takes every waiting window event, then refreshes

} // namespace platform::host
