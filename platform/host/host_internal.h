// Seams between the two halves of the host backend: the terminal half
// (host_console.cpp: console, keyboard dispatch, exit paths) and the SDL
// half (host_video.cpp: window, screen, DAC, mouse, window keys).
#pragma once

#include <cstdint>

namespace platform::host {

// Video half.
bool VideoActive();         // mode 13h is on
bool VideoKeyWaiting();     // pumps window events, refreshes, paces the loop
uint8_t VideoReadKeyByte(); // blocks (pumping events) until a window key byte
void ShutdownVideo();       // closes SDL; safe to call more than once

// Terminal half.
void RestoreTerminal(); // leaves raw mode; safe to call more than once

} // namespace platform::host
