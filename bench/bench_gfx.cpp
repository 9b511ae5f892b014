// Drawing layer speed, measured against a whole-screen ClearScreen.
#include <benchmark/benchmark.h>

#include <string>

#include "gfx/gfx.h"
#include "platform/script.h"

namespace {

void Prepare() {
  script::Reset();
  StartGraphics();
}

void BM_GfxClear(benchmark::State& state) {
  Prepare();
  uint8_t colour = 0;
  for (auto _ : state) {
    ClearScreen(colour++);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GfxClear)->Name("gfx/baseline");

// A screen of 16 x 16 icons with a transparent border, as the map draws
// them, the last row and column clipped.
void BM_GfxIcons(benchmark::State& state) {
  Prepare();
  auto icon = NewImage(16, 16);
  for (int j = 1; j < 15; ++j)
    for (int i = 1; i < 15; ++i) icon->pixels[j * 16 + i] = static_cast<uint8_t>(i + j);
  for (auto _ : state) {
    for (int y = 0; y < 208; y += 16)
      for (int x = 0; x < 320; x += 16)
        DrawImage(static_cast<int16_t>(x), static_cast<int16_t>(y), icon.get());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GfxIcons)->Name("gfx/icons_full_screen");

void BM_GfxFrames(benchmark::State& state) {
  Prepare();
  for (auto _ : state) {
    for (int k = 0; k < 100; ++k)
      DrawFrame(static_cast<int16_t>(k - 10), static_cast<int16_t>(k - 10), 300, 180,
                static_cast<uint8_t>(k));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GfxFrames)->Name("gfx/frames_100");

// 28 lines of 80 characters in a 4 x 7 font, as a full help screen.
void BM_GfxText(benchmark::State& state) {
  Prepare();
  Font font;
  font.width = 4;
  font.height = 7;
  font.sheet.assign(256 * 28, 255);
  for (size_t k = 0; k < font.sheet.size(); k += 3) font.sheet[k] = 15;
  SelectFont(&font);
  const std::string line(80, 'M');
  for (auto _ : state) {
    for (int row = 0; row < 28; ++row) DrawText(0, static_cast<int16_t>(row * 7), line.c_str());
    benchmark::ClobberMemory();
  }
  SelectFont(nullptr);
}
BENCHMARK(BM_GfxText)->Name("gfx/text_full_screen");

} // namespace
