// Map display speed: a full DrawMap of a busy level (every cell a wall with
// an icon, many sprites and info objects with icons) against catalogues of
// 5000 objects each, measured against ClearScreen. The goal is a DrawMap in
// at most 10 times a ClearScreen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

#include "editor/editor.h"
#include "gfx/gfx.h"
#include "level/level.h"
#include "objects/objects.h"

namespace {

constexpr int kObjects = 5000;

uint16_t Pick(std::mt19937& random, int used) {
  return static_cast<uint16_t>(1 + (random() % used) * (kObjects / used));
}

// Objects of ids first .. first + kObjects - 1, each with a 16x16 icon;
// `holes` makes a quarter of every icon's pixels transparent.
std::unique_ptr<ObjectCatalogue> BusyCatalogue(uint16_t first, bool holes, std::mt19937& random) {
  auto catalogue = std::make_unique<ObjectCatalogue>();
  std::unique_ptr<ObjectDef>* link = &catalogue->first;
  for (int i = 0; i < kObjects; ++i) {
    auto object = std::make_unique<ObjectDef>();
    object->id = static_cast<uint16_t>(first + i);
    object->name = "object " + std::to_string(i);
    object->icon = std::make_unique<Image>();
    object->icon->width = 16;
    object->icon->height = 16;
    object->icon->pixels.resize(256);
    for (uint8_t& pixel : object->icon->pixels) {
      pixel = static_cast<uint8_t>(random() % 255);
      if (holes && random() % 4 == 0) pixel = 255;
    }
    *link = std::move(object);
    link = &(*link)->next;
  }
  BuildCatalogueIndex(*catalogue);
  return catalogue;
}

// `used` distinct objects of each catalogue appear in the level, spread
// over the whole catalogue.
struct BusyLevel {
  explicit BusyLevel(int used) {
    std::mt19937 random(7);
    StartGraphics();
    walls = BusyCatalogue(1, false, random);
    sprites = BusyCatalogue(1, true, random);
    info = BusyCatalogue(1, true, random);
    planes.walls = std::make_unique<Plane>();
    planes.sprites = std::make_unique<Plane>();
    planes.info = std::make_unique<Plane>();
    for (int i = 0; i < kPlaneCells; ++i) {
      planes.walls->cells[i] = Pick(random, used);
      if (random() % 2 == 0) {
        planes.sprites->cells[i] = Pick(random, used);
      }
      if (random() % 2 == 0) {
        planes.info->cells[i] = Pick(random, used);
      }
    }
    state =
        std::make_unique<EditorState>(planes, Catalogues{walls.get(), sprites.get(), info.get()});
    state->originX = 40;
    state->originY = 50;
  }

  std::unique_ptr<ObjectCatalogue> walls;
  std::unique_ptr<ObjectCatalogue> sprites;
  std::unique_ptr<ObjectCatalogue> info;
  LevelPlanes planes;
  std::unique_ptr<EditorState> state;
};

void BM_ClearScreen(benchmark::State& state) {
  StartGraphics();
  uint8_t colour = 0;
  for (auto _ : state) {
    ClearScreen(colour++);
    benchmark::DoNotOptimize(gGraphics.screen[0]);
  }
}
BENCHMARK(BM_ClearScreen)->Name("drawmap/baseline");

// Every cell a different object, drawn at random from all 5000.
void BM_DrawMapBusy(benchmark::State& state) {
  BusyLevel level(kObjects);
  for (auto _ : state) {
    DrawMap(*level.state);
    benchmark::DoNotOptimize(gGraphics.screen[0]);
  }
}
BENCHMARK(BM_DrawMapBusy)->Name("drawmap/busy");

// The same density with 64 distinct objects per plane, as levels are built.
void BM_DrawMapBusyFewKinds(benchmark::State& state) {
  BusyLevel level(64);
  for (auto _ : state) {
    DrawMap(*level.state);
    benchmark::DoNotOptimize(gGraphics.screen[0]);
  }
}
BENCHMARK(BM_DrawMapBusyFewKinds)->Name("drawmap/busy_64_kinds");

// As after each step of a scroll: the view one cell further on every time,
// so that the cells drawn are new ones.
void BM_DrawMapScrolling(benchmark::State& state) {
  BusyLevel level(kObjects);
  int step = 0;
  for (auto _ : state) {
    level.state->originX = static_cast<int16_t>(step % 108);
    level.state->originY = static_cast<int16_t>(step / 108 % 116);
    ++step;
    DrawMap(*level.state);
    benchmark::DoNotOptimize(gGraphics.screen[0]);
  }
}
BENCHMARK(BM_DrawMapScrolling)->Name("drawmap/busy_scrolling");

// The icon tables that every entry of the editor builds from the three
// catalogues.
void BM_BuildIconTables(benchmark::State& state) {
  BusyLevel level(kObjects);
  const Catalogues catalogues{level.walls.get(), level.sprites.get(), level.info.get()};
  for (auto _ : state) {
    IconTables tables = BuildIconTables(catalogues);
    benchmark::DoNotOptimize(tables.layers[0].data());
  }
}
BENCHMARK(BM_BuildIconTables)->Name("drawmap/icon_tables");

} // namespace
