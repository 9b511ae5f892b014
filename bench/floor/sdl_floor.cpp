// floor_sdl: the floor of the editor's window. A plain SDL2 program that
// opens a 960 x 720 resizable window as the editor's does (the accelerated
// renderer unless its OpenGL rasterizes on the processor, then SDL's
// software one; nearest scaling; a 320 x 200 streaming RGB888 texture),
// and for SECONDS draws into a 320 x 200 byte screen what the editor draws
// in the measured sessions, paced to 70 passes a second and presenting at
// most once per pass, only when the screen changed:
//
//   drag   the cells of 16 x 16 pixels under a pointer that sweeps over the
//          middle of the map as scripts/measure-window.sh moves it (16
//          window pixels a move, RATE moves a second, 100 unless given),
//          painted along the line from each position's cell to the next
//          one's as the editor's brush paints, and the status line (rows
//          190-199) cleared and written again in the pass in which the
//          pointer's cell changed;
//   drag2  the same with cells of 2 x 2 pixels (the map at zoom 2);
//   edge   the map drawn anew (the same pixels, an empty level) and the
//          status line cleared and written again for every cell the view
//          scrolls, 15 cells a second;
//   edge2  the same with cells of 2 x 2 pixels;
//   walk   a changed 320 x 192 picture every pass (a first-person view
//          while its walker moves), through SDL's software renderer;
//   idle   nothing.
//
// That is what the editor shows in those sessions.
//
// Only the rows that changed are converted and uploaded. VARIANT "surface"
// draws without a renderer instead: the changed rows are scaled into the
// window's own surface and only their band of the window is handed on.
//
// Prints the processor time it used after the window first showed, and the
// seconds that took: "cpu SECONDS elapsed SECONDS presents N".
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 720;
constexpr int kCell = 16;
constexpr auto kPass = std::chrono::nanoseconds(1'000'000'000 / 70);

double CpuSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

bool Software(const char* name) {
  if (name == nullptr) return false;
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* known : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (lower.find(known) != std::string::npos) return true;
  }
  return false;
}

SDL_Renderer* MakeRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  SDL_RendererInfo info{};
  if (renderer != nullptr && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr &&
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0) {
    bool software = Software(info.name);
    if (!software && SDL_GL_GetCurrentContext() != nullptr) {
      using GetString = const unsigned char* (*)(unsigned);
      const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
      software = getString != nullptr && Software(reinterpret_cast<const char*>(getString(0x1F01)));
    }
    if (software) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
  }
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer;
}

struct Screen {
  std::array<uint8_t, kWidth * kHeight> pixels{};
  std::array<uint8_t, kWidth * kHeight> shown{};
  std::array<uint32_t, 256> colours{};
};

void Fill(Screen& s, int x0, int y0, int w, int h, uint8_t colour) {
  for (int y = std::max(y0, 0); y < std::min(y0 + h, kHeight); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x0 + w, kWidth); ++x) {
      s.pixels[y * kWidth + x] = colour;
    }
  }
}

// The map of an empty level: cells of `cell` pixels in one colour, their
// edges of another (none for cells too small to show them).
void DrawMap(Screen& s, int cell) {
  for (int y = 0; y < 190; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool edge = cell > 2 && (x % cell == 0 || y % cell == 0);
      s.pixels[y * kWidth + x] = edge ? 8 : 2;
    }
  }
}

// The cells of the line from one cell to another, both included, each
// painted (one step along the longer axis at a time).
void PaintLine(Screen& s, int cell, int x0, int y0, int x1, int y1) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int k = 0; k <= steps; ++k) {
    const int x = steps == 0 ? x0 : x0 + (x1 - x0) * k / steps;
    const int y = steps == 0 ? y0 : y0 + (y1 - y0) * k / steps;
    const int inset = cell > 2 ? 1 : 0;
    Fill(s, x * cell + inset, y * cell + inset, cell - inset, cell - inset, 4);
  }
}

bool RowChanged(const Screen& s, int y) {
  return std::memcmp(&s.pixels[y * kWidth], &s.shown[y * kWidth], kWidth) != 0;
}

// The 4:3 picture centred in the output.
SDL_Rect Picture(int width, int height) {
  SDL_Rect r{};
  if (width * 3 > height * 4) {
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

// Through the renderer: changed rows into the texture, the texture scaled
// to the window, presented.
bool PresentRenderer(Screen& s, SDL_Renderer* renderer, SDL_Texture* texture) {
  bool changed = false;
  for (int y = 0; y < kHeight;) {
    if (!RowChanged(s, y)) {
      ++y;
      continue;
    }
    int end = y + 1;
    while (end < kHeight && RowChanged(s, end)) ++end;
    const SDL_Rect rows{0, y, kWidth, end - y};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, &rows, &pixels, &pitch) == 0) {
      for (int r = y; r < end; ++r) {
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + (r - y) * pitch);
        for (int x = 0; x < kWidth; ++x) out[x] = s.colours[s.pixels[r * kWidth + x]];
        std::memcpy(&s.shown[r * kWidth], &s.pixels[r * kWidth], kWidth);
      }
      SDL_UnlockTexture(texture);
    }
    changed = true;
    y = end;
  }
  if (!changed) return false;
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  const SDL_Rect target = Picture(width, height);
  SDL_RenderCopy(renderer, texture, nullptr, &target);
  SDL_RenderPresent(renderer);
  return true;
}

// Without a renderer: the changed rows scaled straight into the window's
// surface (nearest, as SDL's own scaler picks its source pixels), and only
// the window rows they cover updated.
bool PresentSurface(Screen& s, SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
  const SDL_Rect r = Picture(surface->w, surface->h);
  const uint32_t incy = (static_cast<uint32_t>(kHeight) << 16) / static_cast<uint32_t>(r.h);
  const uint32_t incx = (static_cast<uint32_t>(kWidth) << 16) / static_cast<uint32_t>(r.w);
  std::array<SDL_Rect, kHeight> bands{};
  int count = 0;
  std::array<bool, kHeight> changed{};
  for (int y = 0; y < kHeight; ++y) changed[y] = RowChanged(s, y);
  uint32_t posy = incy / 2;
  int bandStart = -1;
  std::array<uint32_t, kWidth * 4> scaled{}; // one window row
  int lastSource = -1;
  for (int dy = 0; dy <= r.h; ++dy) {
    const int sy = dy < r.h ? static_cast<int>(posy >> 16) : -1;
    posy += incy;
    const bool draw = sy >= 0 && changed[sy];
    if (draw) {
      if (sy != lastSource) {
        uint32_t posx = incx / 2;
        for (int dx = 0; dx < r.w; ++dx) {
          scaled[dx] = s.colours[s.pixels[sy * kWidth + (posx >> 16)]];
          posx += incx;
        }
        lastSource = sy;
      }
      std::memcpy(static_cast<uint8_t*>(surface->pixels) + (r.y + dy) * surface->pitch + r.x * 4,
                  scaled.data(), static_cast<size_t>(r.w) * 4);
      if (bandStart < 0) bandStart = dy;
    } else if (bandStart >= 0) {
      bands[count++] = SDL_Rect{r.x, r.y + bandStart, r.w, dy - bandStart};
      bandStart = -1;
    }
  }
  if (count == 0) return false;
  std::memcpy(s.shown.data(), s.pixels.data(), s.pixels.size());
  SDL_UpdateWindowSurfaceRects(window, bands.data(), count);
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: floor_sdl drag|drag2|edge|edge2|walk|idle SECONDS "
                 "[renderer|surface [RATE]]\n");
    return 2;
  }
  const std::string mode = argv[1];
  const double seconds = std::atof(argv[2]);
  const bool surface = argc > 3 && std::string(argv[3]) == "surface";
  const double rate = argc > 4 ? std::atof(argv[4]) : 100;
  const int cell = mode == "drag2" || mode == "edge2" ? 2 : kCell;
  const bool drag = mode == "drag" || mode == "drag2";
  const bool edge = mode == "edge" || mode == "edge2";
  if (mode == "walk") SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "floor_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        kWindowWidth, kWindowHeight, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  if (window != nullptr && !surface) {
    renderer = MakeRenderer(window);
    if (renderer != nullptr) {
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  kWidth, kHeight);
    }
  }
  if (window == nullptr || (!surface && texture == nullptr)) {
    std::fprintf(stderr, "floor_sdl: %s\n", SDL_GetError());
    return 1;
  }
  Screen s;
  for (int i = 0; i < 256; ++i) {
    s.colours[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010305);
  }
  s.shown.fill(255);
  DrawMap(s, cell);
  const auto present = [&] {
    return surface ? PresentSurface(s, window) : PresentRenderer(s, renderer, texture);
  };
  present();
  // Let the window show before the measured time starts.
  for (int i = 0; i < 35; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
    }
    std::this_thread::sleep_for(kPass);
  }
  const double cpu0 = CpuSeconds();
  const auto start = Clock::now();
  const auto end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  auto next = start;
  int lastCellX = -1;
  int lastCellY = -1;
  int64_t lastMove = -1;
  int scrolled = 0;
  int frame = 0;
  int statusPhase = 0;
  int statusCount = 0;
  // At most one present per display refresh.
  auto refresh = std::chrono::duration_cast<Clock::duration>(kPass);
  SDL_DisplayMode display{};
  if (SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(window), 0), &display) == 0 &&
      display.refresh_rate > 0) {
    refresh = std::chrono::nanoseconds(1'000'000'000 / display.refresh_rate);
  }
  auto nextPresent = start;
  uint64_t presents = 0;
  // The sweep of measure-window.sh, in window pixels.
  constexpr int kLeft = kWindowWidth / 4;
  constexpr int kRight = 3 * kWindowWidth / 4;
  constexpr int kTop = kWindowHeight / 4;
  constexpr int kBottom = kWindowHeight * 2 / 3;
  constexpr int kStep = kWindowWidth / 64 + 1;
  constexpr int kRowStep = kWindowHeight / 50 + 1;
  constexpr int kPerRow = (kRight - kLeft) / kStep + 1;
  constexpr int kRows = (kBottom - kTop) / kRowStep + 1;
  for (auto now = start; now < end; now = Clock::now()) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
      if (e.type == SDL_QUIT) return 0;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
    if (statusPhase == 1) { // written a pass after it was cleared
      for (int i = 0; i < 6; ++i) Fill(s, 16 + 12 * i, 192, 3, 6, 15);
      Fill(s, 16 + 12 * (statusCount % 6), 192, 6, 6, 15);
      statusPhase = 0;
    }
    const auto clearStatus = [&] {
      Fill(s, 0, 190, kWidth, 10, 0);
      statusPhase = 1;
      ++statusCount;
    };
    // The status line cleared and written again at once, as the editor's
    // pass draws it, with text that tells the pointer's cell.
    const auto rewriteStatus = [&](int cx, int cy) {
      Fill(s, 0, 190, kWidth, 10, 0);
      for (int i = 0; i < 6; ++i) Fill(s, 16 + 12 * i, 192, 3, 6, 15);
      Fill(s, 16 + 12 * (cx % 6), 192, 6, 3, 15);
      Fill(s, 16 + 12 * (cy % 6), 195, 6, 3, 15);
    };
    if (drag) {
      // Every move made since the last pass, each a line from the cell
      // before it.
      const auto moves = static_cast<int64_t>(static_cast<double>(ms) * rate / 1000);
      bool moved = false;
      for (int64_t move = lastMove + 1; move <= moves; ++move) {
        const int x = kLeft + static_cast<int>(move % kPerRow) * kStep;
        const int y = kTop + static_cast<int>((move / kPerRow) % kRows) * kRowStep;
        const int cx = x * kWidth / kWindowWidth / cell;
        const int cy = y * kHeight / kWindowHeight / cell;
        if (cx == lastCellX && cy == lastCellY) continue;
        PaintLine(s, cell, lastCellX < 0 ? cx : lastCellX, lastCellY < 0 ? cy : lastCellY, cx, cy);
        lastCellX = cx;
        lastCellY = cy;
        moved = true;
      }
      lastMove = std::max(lastMove, moves);
      if (moved) rewriteStatus(lastCellX, lastCellY);
    } else if (edge) {
      const int cells = static_cast<int>(ms * 15 / 1000);
      if (cells != scrolled) {
        scrolled = cells;
        DrawMap(s, cell);
        clearStatus();
      }
    } else if (mode == "walk") {
      // A picture that differs in every one of its rows from the last.
      ++frame;
      for (int y = 0; y < 192; ++y) {
        uint8_t* row = &s.pixels[y * kWidth];
        for (int x = 0; x < kWidth; ++x) row[x] = static_cast<uint8_t>((x + y + frame) & 63);
      }
    }
    if (now >= nextPresent && present()) {
      ++presents;
      nextPresent = now + refresh;
    }
    next += kPass;
    if (next < Clock::now()) next = Clock::now() + kPass;
    std::this_thread::sleep_until(next);
  }
  const double cpu = CpuSeconds() - cpu0;
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("cpu %.3f elapsed %.3f presents %llu\n", cpu, elapsed,
              static_cast<unsigned long long>(presents));
  SDL_Quit();
  return 0;
}
