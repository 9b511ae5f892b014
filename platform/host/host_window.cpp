// The graphics window that shows video mode 13h's screen through the DAC:
// opening it, the texture it is drawn from and the picture's place in it
// (the mode set, the DAC and the mouse driver over it: host_video_mode.cpp).
//
// Screen memory and the DAC are plain arrays that the program writes at
// will. Whenever the program polls for input the window is refreshed from
// them when they differ from what was last shown, at most once per display
// refresh; an unchanged screen is never presented again.
//
// What a refresh costs follows what changed: the texture keeps a shadow copy
// of the screen it was filled from, and only the rows that differ from it
// are converted and uploaded (all of them after a DAC change). On a display
// whose OpenGL is a software rasterizer (a virtual X server, a machine
// without a GPU driver) every frame would be scaled by its worker threads at
// several times the cost of SDL's own software renderer, so that one is
// used there instead; where no graphics processor can be reached at all no
// OpenGL context is made to find that out. That renderer would scale the whole picture again on
// every present, whatever changed; so with it the backend scales a changed
// row itself, into a texture of the picture's size (picking the source
// pixels exactly as SDL's nearest scaling does), and copies only the bands
// of changed rows to the window: the software renderer draws into the
// window's own surface, which keeps the rest of the last frame. After an
// expose, a resize or a mode set the whole picture is copied again.
//
// The end of the process: the window is closed once, and SDL and the
// libraries it loaded (OpenGL drivers with their worker threads, the input
// method's bus connection) are not taken down one by one: once the window
// has been opened, an exit handler that runs before theirs does the
// program's own exit work (output flushed, terminal restored, temporary
// files removed, window closed) and ends the process with the exit status,
// so leaving never waits on a library's teardown.
//
// The pointer: its position is the last one seen inside the window, and
// the picture counts as left when the pointer leaves the window or moves
// beyond it (SDL goes on reporting a pointer that a held button took
// outside). The bars beside a letterboxed picture belong to the picture's
// nearest edge, so that a pointer pushed against the side of a maximised
// window still rests on an edge.
#include "platform/host/host_window.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/host_internal.h"
#include "platform/host/host_sdl_library.h"
#include "platform/pending_files.h"
#include "platform/platform.h"
#include "platform/uncounted.h"

namespace platform::host {

namespace {

constexpr int kDefaultWidth = 960; // 320 x 200 shown at 4:3
constexpr int kDefaultHeight = 720;

struct Rect {
  int x, y, w, h;
};

// The 4:3 picture centred in an area of the given size.
Rect PictureRect(int width, int height) {
  Rect r{};
  if (static_cast<int64_t>(width) * 3 > static_cast<int64_t>(height) * 4) {
    r.h = height;
    r.w = height * 4 / 3;
  } else {
    r.w = width;
    r.h = width * 3 / 4;
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

void CloseWindow() {
  Video& v = V();
  if (v.scaled != nullptr) sdl.DestroyTexture(v.scaled);
  v.scaled = nullptr;
  v.scaledWidth = 0;
  v.scaledHeight = 0;
  if (v.texture != nullptr) sdl.DestroyTexture(v.texture);
  if (v.renderer != nullptr) sdl.DestroyRenderer(v.renderer);
  if (v.window != nullptr) sdl.DestroyWindow(v.window);
  v.texture = nullptr;
  v.renderer = nullptr;
  v.window = nullptr;
  v.textureValid = false;
}

// Mesa's rasterizers that run on the processor, by the names their GL
// renderer strings carry.
bool NamesSoftwareRasterizer(const char* name) {
  if (name == nullptr) return false;
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* known : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (lower.find(known) != std::string::npos) return true;
  }
  return false;
}

// True when an accelerated renderer draws with a software rasterizer
// underneath (a virtual display, a machine without a GPU driver). Its
// worker threads then cost far more than SDL's own software renderer,
// which scales the picture in one pass and hands the X server the result.
bool RasterizesInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (sdl.GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return false; // SDL's own already
  if (NamesSoftwareRasterizer(info.name)) return true;
  // An OpenGL renderer leaves its context current once made.
  if (sdl.GL_GetCurrentContext() == nullptr) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(sdl.GL_GetProcAddress("glGetString"));
  return getString != nullptr &&
         NamesSoftwareRasterizer(reinterpret_cast<const char*>(getString(kGlRenderer)));
}

// Whether an OpenGL driver could draw with a graphics processor here: a
// DRM device node that this process may open, and no setting that asks
// Mesa for its software rasterizer. Without one every OpenGL context would
// be rasterized on the processor, by worker threads that stay for the
// process's life once the first context has made them.
bool GraphicsProcessorReachable() {
  const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (forced != nullptr && *forced != '\0' && std::strcmp(forced, "0") != 0) return false;
  DIR* devices = opendir("/dev/dri");
  if (devices == nullptr) return false;
  bool reachable = false;
  while (const dirent* entry = readdir(devices)) {
    if (std::strncmp(entry->d_name, "renderD", 7) != 0 &&
        std::strncmp(entry->d_name, "card", 4) != 0) {
      continue;
    }
    char path[sizeof "/dev/dri/" + sizeof entry->d_name];
    std::snprintf(path, sizeof path, "/dev/dri/%s", entry->d_name);
    if (access(path, R_OK | W_OK) == 0) {
      reachable = true;
      break;
    }
  }
  closedir(devices);
  return reachable;
}

// The accelerated renderer, unless it rasterizes in software or none can be
// made: then SDL's software one. Where no graphics processor can be reached
// the accelerated renderer is not even tried, so no OpenGL context is made.
// A renderer named through SDL's own setting (SDL_RENDER_DRIVER) is taken
// as it is.
SDL_Renderer* MakeRenderer(SDL_Window* window) {
  const bool named = sdl.GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  SDL_Renderer* renderer =
      named || GraphicsProcessorReachable() ? sdl.CreateRenderer(window, -1, 0) : nullptr;
  if (renderer != nullptr && !named && RasterizesInSoftware(renderer)) {
    sdl.DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (renderer == nullptr) renderer = sdl.CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer;
}

// The end of a process that has opened the window (see the notes above):
// the program's own exit work, then the end, before the handlers of the
// libraries that SDL loaded run.
void EndProcess(int status, void*) {
  std::fflush(nullptr);
  RestoreTerminal();
  RemovePendingTemporaryFiles();
  ShutdownVideo();
  _exit(status);
}

} // namespace

bool OpenWindow(std::string& error) {
  Video& v = V();
  if (!LoadSdl(error)) return false;
  if (sdl.WasInit(SDL_INIT_VIDEO) == 0) {
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // the terminal half owns the signals
    sdl.SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // The software renderer hands its frames straight to the window system;
    // otherwise SDL would upload them through an accelerated renderer again.
    sdl.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = sdl.GetError();
      return false;
    }
    // Without a display SDL may fall back to a driver that shows nothing
    // (offscreen, dummy); a window there could never be seen or closed, so
    // it counts as no display unless SDL was told to use it.
    const char* driver = sdl.GetCurrentVideoDriver();
    const char* wanted = sdl.GetHint(SDL_HINT_VIDEODRIVER);
    const bool invisible = driver != nullptr && (sdl.strcasecmp(driver, "offscreen") == 0 ||
                                                 sdl.strcasecmp(driver, "dummy") == 0 ||
                                                 sdl.strcasecmp(driver, "evdev") == 0);
    if (invisible && (wanted == nullptr || sdl.strcasecmp(wanted, driver) != 0)) {
      error = "no display";
      sdl.QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
  }
  v.window = sdl.CreateWindow(v.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              kDefaultWidth, kDefaultHeight, SDL_WINDOW_RESIZABLE);
  if (v.window != nullptr) v.renderer = MakeRenderer(v.window);
  if (v.renderer != nullptr) {
    // Without alpha, so that no renderer blends it.
    v.texture = sdl.CreateTexture(v.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  kScreenWidth, kScreenHeight);
  }
  if (v.texture == nullptr) {
    error = sdl.GetError();
    CloseWindow();
    sdl.QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  v.textureValid = false;
  SDL_RendererInfo info{};
  v.scaleHere =
      sdl.GetRendererInfo(v.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  sdl.SetWindowMinimumSize(v.window, kScreenWidth, kScreenHeight * 6 / 5);
  SDL_DisplayMode mode{};
  if (sdl.GetCurrentDisplayMode(std::max(sdl.GetWindowDisplayIndex(v.window), 0), &mode) == 0 &&
      mode.refresh_rate > 0) {
    v.refreshPeriod = std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);
  }
  // Registered after the libraries are loaded, so it runs before their own
  // exit handlers.
  static const bool registered = on_exit(EndProcess, nullptr) == 0;
  (void)registered;
  return true;
}

namespace {

// The DAC's 6-bit values widened exactly to the texture's 8 bits.
void ConvertDac(Video& v) {
  for (int i = 0; i < 256; ++i) {
    uint32_t xrgb = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      const uint32_t six = v.dac[i * 3 + c] & 63u;
      xrgb |= ((six << 2) | (six >> 4)) << (16 - 8 * c);
    }
    v.colours[i] = xrgb;
  }
}

bool RowUploaded(const Video& v, int y) {
  const size_t at = static_cast<size_t>(y) * kScreenWidth;
  return std::memcmp(v.screen.data() + at, v.uploadedScreen.data() + at, kScreenWidth) == 0;
}

// The step between the source pixels of neighbouring picture pixels, and
// the first one's position, in 16.16 fixed point: SDL's nearest scaling.
uint32_t ScaleStep(int source, int picture) {
  return (static_cast<uint32_t>(source) << 16) / static_cast<uint32_t>(picture);
}

// Rows first..end-1 of the screen scaled into the picture's texture,
// through the DAC; their band of picture rows noted for the next draw.
void ScaleRows(Video& v, int first, int end) {
  const uint32_t stepY = ScaleStep(kScreenHeight, v.scaledHeight);
  const uint32_t stepX = ScaleStep(kScreenWidth, v.scaledWidth);
  int top = 0; // the picture rows whose source rows lie in first..end-1
  while (top < v.scaledHeight && static_cast<int>((stepY / 2 + top * stepY) >> 16) < first) ++top;
  int bottom = top;
  while (bottom < v.scaledHeight && static_cast<int>((stepY / 2 + bottom * stepY) >> 16) < end) {
    ++bottom;
  }
  if (bottom > top) {
    const SDL_Rect rows{0, top, v.scaledWidth, bottom - top};
    void* pixels = nullptr;
    int pitch = 0;
    if (sdl.LockTexture(v.scaled, &rows, &pixels, &pitch) != 0) {
      v.textureValid = false;
      return;
    }
    for (int y = top; y < bottom; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + (y - top) * pitch);
      const int sourceY = static_cast<int>((stepY / 2 + y * stepY) >> 16);
      if (y > top && sourceY == static_cast<int>((stepY / 2 + (y - 1) * stepY) >> 16)) {
        std::memcpy(row, reinterpret_cast<uint8_t*>(row) - pitch, v.scaledWidth * 4u);
        continue;
      }
      const uint8_t* source = v.screen.data() + static_cast<size_t>(sourceY) * kScreenWidth;
      uint32_t x16 = stepX / 2;
      for (int x = 0; x < v.scaledWidth; ++x, x16 += stepX) row[x] = v.colours[source[x16 >> 16]];
    }
    sdl.UnlockTexture(v.scaled);
    if (v.changedBandCount < static_cast<int>(v.changedBands.size())) {
      v.changedBands[v.changedBandCount++] = rows;
    }
  }
  for (int y = first; y < end; ++y) {
    const size_t at = static_cast<size_t>(y) * kScreenWidth;
    std::memcpy(v.uploadedScreen.data() + at, v.screen.data() + at, kScreenWidth);
  }
  v.rowsUploaded += static_cast<uint64_t>(end - first);
}

// Rows first..end-1 of the screen into the texture, through the DAC.
void UploadRows(Video& v, int first, int end) {
  if (v.scaleHere) {
    ScaleRows(v, first, end);
    return;
  }
  const SDL_Rect rows{0, first, kScreenWidth, end - first};
  void* pixels = nullptr;
  int pitch = 0;
  if (sdl.LockTexture(v.texture, &rows, &pixels, &pitch) != 0) {
    v.textureValid = false; // all of it again next time
    return;
  }
  for (int y = first; y < end; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + (y - first) * pitch);
    const size_t at = static_cast<size_t>(y) * kScreenWidth;
    const uint8_t* source = v.screen.data() + at;
    for (int x = 0; x < kScreenWidth; ++x) row[x] = v.colours[source[x]];
    std::memcpy(v.uploadedScreen.data() + at, source, kScreenWidth);
  }
  sdl.UnlockTexture(v.texture);
  v.rowsUploaded += static_cast<uint64_t>(end - first);
}

// Brings the texture up to date: the rows of the screen that changed since
// they were last uploaded, or all of them after a DAC change. True when it
// changed.
bool UploadChanges() {
  Video& v = V();
  if (v.scaleHere) { // the picture's texture follows the window's size
    int width = 0;
    int height = 0;
    sdl.GetRendererOutputSize(v.renderer, &width, &height);
    const Rect r = PictureRect(width, height);
    if (r.w != v.scaledWidth || r.h != v.scaledHeight) {
      if (v.scaled != nullptr) sdl.DestroyTexture(v.scaled);
      v.scaled = r.w > 0 && r.h > 0 ? sdl.CreateTexture(v.renderer, SDL_PIXELFORMAT_RGB888,
                                                        SDL_TEXTUREACCESS_STREAMING, r.w, r.h)
                                    : nullptr;
      v.scaledWidth = v.scaled != nullptr ? r.w : 0;
      v.scaledHeight = v.scaled != nullptr ? r.h : 0;
      v.textureValid = false;
      v.presentWanted = true;
    }
    if (v.scaled == nullptr) return false;
  }
  const bool all = !v.textureValid || v.dac != v.uploadedDac;
  if (!all && v.screen == v.uploadedScreen) return false; // the usual case, in one pass
  if (all) {
    v.uploadedDac = v.dac;
    ConvertDac(v);
  }
  v.textureValid = true;
  bool changed = false;
  for (int y = 0; y < kScreenHeight;) {
    if (!all && RowUploaded(v, y)) {
      ++y;
      continue;
    }
    int end = y + 1;
    while (end < kScreenHeight && (all || !RowUploaded(v, end))) ++end;
    UploadRows(v, y, end);
    changed = true;
    y = end;
  }
  return changed;
}

// The texture scaled into the renderer's back buffer; `whole`: all of it,
// else, where the backend scales, only the bands of rows scaled since the
// last draw (the window's surface holds the rest).
void DrawPicture(bool whole) {
  Video& v = V();
  int width = 0;
  int height = 0;
  sdl.GetRendererOutputSize(v.renderer, &width, &height);
  // Not every renderer follows a resize with its viewport; take the whole
  // output each time.
  sdl.RenderSetViewport(v.renderer, nullptr);
  const Rect r = PictureRect(width, height);
  if (v.scaleHere) {
    const int bands = v.changedBandCount;
    v.changedBandCount = 0;
    if (v.scaled == nullptr) return;
    // A full list may have missed a band.
    if (!whole && bands < static_cast<int>(v.changedBands.size())) {
      for (int k = 0; k < bands; ++k) {
        const SDL_Rect& band = v.changedBands[k];
        const SDL_Rect target{r.x + band.x, r.y + band.y, band.w, band.h};
        sdl.RenderCopy(v.renderer, v.scaled, &band, &target);
      }
      return;
    }
  }
  if (r.w != width || r.h != height) { // bars beside or above the picture
    sdl.SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
    sdl.RenderClear(v.renderer);
  }
  const SDL_Rect target{r.x, r.y, r.w, r.h};
  sdl.RenderCopy(v.renderer, v.scaleHere ? v.scaled : v.texture, nullptr, &target);
}

} // namespace

Video& V() {
  static Video* video = [] {
    const UncountedScope uncounted;
    return new Video();
  }();
  return *video;
}

void Refresh() {
  Video& v = V();
  if (!WindowShown(v)) return;
  const auto now = Clock::now();
  if (now < v.nextPresent) return; // shown at the next poll after the display refresh
  // Asked for before any change: the window lost its picture (an expose, a
  // resize) or the mode was set.
  bool whole = v.presentWanted;
  if (UploadChanges()) v.presentWanted = true;
  if (!v.presentWanted) return;
  whole = whole || v.changedBandCount == 0;
  DrawPicture(whole);
  sdl.RenderPresent(v.renderer);
  v.presentWanted = false;
  v.nextPresent = now + v.refreshPeriod;
  v.activity = true;
  ++v.presents;
}

bool ChangePending() {
  const Video& v = V();
  return v.presentWanted || !v.textureValid || v.dac != v.uploadedDac ||
         v.screen != v.uploadedScreen;
}

std::optional<Clock::time_point> HeldBackPresent() {
  const Video& v = V();
  if (!WindowShown(v) || Clock::now() >= v.nextPresent || !ChangePending()) {
    return std::nullopt;
  }
  return v.nextPresent;
}

bool VideoActive() { return V().active; }

bool VideoWindowClosed() { return V().active && V().closed; }

void ShutdownVideo() {
  Video& v = V();
  v.active = false;
  if (SdlLoaded()) CloseWindow();
}

// ---- For the backend's own tests ------------------------------------------

SDL_Window* Window() { return V().window; }
SDL_Renderer* Renderer() { return V().renderer; }

void DrawFrame() {
  Video& v = V();
  if (v.window == nullptr) return;
  UploadChanges();
  DrawPicture(true);
  v.presentWanted = true; // the back buffer was drawn over; present it anew
}

WindowStats Stats() { return {V().presents, V().rowsUploaded, V().restWaits}; }

void SetWaitAtRest(bool wait) { V().waitAtRest = wait; }

WindowPoint LastPointerInWindow() { return {V().pointerX, V().pointerY}; }

// The last position seen inside the window; in a bar beside the picture it
// clamps onto the picture's nearest edge below.
MouseStatus DriverPosition(const Video& v, int x, int y) {
  int width = 0;
  int height = 0;
  sdl.GetWindowSize(v.window, &width, &height);
  const Rect r = PictureRect(width, height);
  if (r.w <= 0 || r.h <= 0) return {v.buttons, 0, 0};
  // The driver's x runs 0..639 across the picture, twice the screen's width.
  constexpr int kDriverWidth = 2 * kScreenWidth;
  const int64_t driverX = (static_cast<int64_t>(x) - r.x) * kDriverWidth / r.w;
  const int64_t screenY = (static_cast<int64_t>(y) - r.y) * kScreenHeight / r.h;
  const auto cx = std::clamp<int64_t>(x < r.x ? -1 : driverX, 0, kDriverWidth - 1);
  const auto cy = std::clamp<int64_t>(y < r.y ? -1 : screenY, 0, kScreenHeight - 1);
  return {v.buttons, static_cast<uint16_t>(cx), static_cast<uint16_t>(cy)};
}

} // namespace platform::host
