// The SDL library, loaded when the window is first opened.
//
// Most runs never leave the text shell, so SDL is not linked: dlopen loads
// it on first use and its functions are called through a table looked up
// then. Until that moment the program starts and runs without it, like any
// small terminal program. The table holds plain pointers only, so nothing of
// it runs at exit and the exit handlers that close SDL can still call
// through it. The library is never unloaded once loaded, nor shut down:
// the process ends without waiting for it (host_window.cpp).
#pragma once

#include <SDL.h>

#include <string>

namespace platform::host {

// Every SDL function the host backend calls, without its SDL_ prefix.
#define VEXLAN_SDL_FUNCTIONS(X) \
  X(CreateRenderer)             \
  X(CreateTexture)              \
  X(CreateWindow)               \
  X(DestroyRenderer)            \
  X(DestroyTexture)             \
  X(DestroyWindow)              \
  X(FlushEvents)                \
  X(GetCurrentDisplayMode)      \
  X(GetCurrentVideoDriver)      \
  X(GetError)                   \
  X(GetKeyboardState)           \
  X(GetHint)                    \
  X(GetModState)                \
  X(GL_GetCurrentContext)       \
  X(GL_GetProcAddress)          \
  X(GetMouseFocus)              \
  X(GetMouseState)              \
  X(GetRendererInfo)            \
  X(GetRendererOutputSize)      \
  X(GetWindowDisplayIndex)      \
  X(GetWindowSize)              \
  X(HideWindow)                 \
  X(InitSubSystem)              \
  X(LockTexture)                \
  X(PeepEvents)                 \
  X(PumpEvents)                 \
  X(PushEvent)                  \
  X(QuitSubSystem)              \
  X(RaiseWindow)                \
  X(RenderClear)                \
  X(RenderCopy)                 \
  X(RenderPresent)              \
  X(RenderSetViewport)          \
  X(SetHint)                    \
  X(SetRenderDrawColor)         \
  X(SetWindowMinimumSize)       \
  X(SetWindowTitle)             \
  X(ShowCursor)                 \
  X(ShowWindow)                 \
  X(StartTextInput)             \
  X(StopTextInput)              \
  X(UnlockTexture)              \
  X(WaitEventTimeout)           \
  X(WasInit)                    \
  X(strcasecmp)

// The library's handle and its functions; all null until it is loaded.
struct SdlApi {
  void* handle = nullptr;
// The argument is a bare name, which cannot stand in parentheses.
#define VEXLAN_SDL_MEMBER(name) \
  decltype(&::SDL_##name) name = nullptr; // NOLINT(bugprone-macro-parentheses)
  VEXLAN_SDL_FUNCTIONS(VEXLAN_SDL_MEMBER)
#undef VEXLAN_SDL_MEMBER
};

extern constinit SdlApi sdl;

inline bool SdlLoaded() { return sdl.handle != nullptr; }

// Loads the library and looks up every function, once; a failed attempt
// leaves nothing behind and may be made again.
bool LoadSdl(std::string& error);

} // namespace platform::host
