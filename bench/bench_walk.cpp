// First-person view speed: whole 320 x 192 frames composed by
// ComposeWalkView, against clearing such a frame (the baseline). The demo
// level with the demo's WAD pictures, and a 128 x 128 level of the same
// pictures with 30% of its cells walls and 2000 sprites. Each frame is
// seen from another of 64 open places, in another heading.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "level/level.h"
#include "level/plane_cells.h"
#include "programs/demo/demo_data.h"
#include "render/walk_view.h"
#include "startup/startup_data.h"

namespace {

// Set-up shared by the level benchmarks: the constructor writes a demo directory, loads pictures
// and level from it into memory, then fills a second level at random from the same pictures.
struct WalkBench {
  WalkBench() {
    char folder[] = "/tmp/vexlan-bench-walk-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    // The loads below name their files relative to the current directory, so the process moves
    // into the demo directory and must be brought back afterwards.
    const std::filesystem::path home = std::filesystem::current_path();
    const std::string demo = std::string(folder) + "/demo";
    if (MakeDemoDirectory(demo) != 0) std::abort();
    std::filesystem::current_path(demo);
    data = std::move(LoadStartupData().data);
    palette = LoadPalette("vexlan.pal");
    pictures =
        LoadWalkPictures(data.wadDirectory.get(), ViewsOf(data.catalogues), ReadWalkLumpNames());
    const auto directory = ReadLevelDirectory("demo.rtl");
    const LevelSlot& slot = *directory->slots[0];
    for (size_t plane = 0; plane < kPlaneCount; ++plane) {
      demoPlanes[plane] = std::move(
          ReadPlane("demo.rtl", slot.planeOffset[plane], slot.planeLength[plane], slot.rleTag)
              .value());
    }
    // Leave the folder before deleting it; its path is absolute, so the removal works from here.
    std::filesystem::current_path(home);
    std::filesystem::remove_all(folder);

    std::vector<uint16_t> wallIds;
    std::vector<uint16_t> spriteIds;
    // The walls plane can also map ids to pictures of other kinds; only those of kind Wall may
    // fill the big level.
    for (const auto& [id, picture] : pictures.objects[PlaneId::Walls])
      if (picture.kind == WalkPictureKind::Wall) wallIds.push_back(id);
    for (const auto& [id, picture] : pictures.objects[PlaneId::Sprites]) spriteIds.push_back(id);
    std::mt19937 random(28);
    for (const PlaneId plane : kPlanes) bigPlanes[plane] = std::make_unique<Plane>();
    // Remainders 0, 1 and 2 of ten make a wall, hence about 30%; a cell left at 0 counts as open
    // below.
    for (int i = 0; i < kPlaneCells; ++i) {
      if (random() % 10 < 3)
        bigPlanes[PlaneId::Walls]->cells[i] = wallIds[random() % wallIds.size()];
    }
    // The count rises only when a sprite lands, so a draw that hits a wall or an earlier sprite is
    // repeated and exactly 2000 distinct cells are filled.
    for (int placed = 0; placed < 2000;) {
      const auto i = static_cast<size_t>(random() % kPlaneCells);
      if (bigPlanes[PlaneId::Walls]->cells[i] != 0 || bigPlanes[PlaneId::Sprites]->cells[i] != 0)
        continue;
      bigPlanes[PlaneId::Sprites]->cells[i] = spriteIds[random() % spriteIds.size()];
      ++placed;
    }
  }
  StartupData data;
  std::unique_ptr<Palette> palette;
  WalkPictures pictures;
  LevelPlanes demoPlanes;
  LevelPlanes bigPlanes;
};

// Built on the first call and kept until exit, so the levels share one set-up and the baseline
// alone never triggers it.
WalkBench& Bench() {
  static WalkBench bench;
  return bench;
}

// The fixed seed repeats the same draws on every run, keeping timings comparable; the start's own
// heading is replaced by one from 0 to 359.
std::vector<Walker> Places(const WalkScene& scene) {
  std::vector<Walker> places;
  std::mt19937 random(5);
  while (places.size() < 64) {
    const auto cx = static_cast<int16_t>(random() % kPlaneSide);
    const auto cy = static_cast<int16_t>(random() % kPlaneSide);
    std::optional<Walker> walker = WalkerStart(scene, {cx, cy});
    walker->heading = static_cast<int32_t>(random() % 360);
    places.push_back(*walker);
  }
  return places;
}

void Frames(benchmark::State& state, const LevelPlanes& planes) {
  // Scene and places are made before the timed loop, so their cost stays out of the frame time.
  const WalkScene scene = BuildWalkScene(ViewsOf(planes), Bench().pictures, *Bench().palette);
  const std::vector<Walker> places = Places(scene);
  std::vector<uint8_t> frame(walk::kViewPixels);
  size_t next = 0;
  for (auto _ : state) {
    // The index wraps after 64 places: frame 64 is seen from place 0 again.
    ComposeWalkView(scene, places[next++ % places.size()],
                    std::span<uint8_t, walk::kViewPixels>(frame));
    benchmark::DoNotOptimize(frame.data());
  }
}

void BM_WalkClear(benchmark::State& state) {
  std::vector<uint8_t> frame(walk::kViewPixels);
  uint8_t colour = 0;
  for (auto _ : state) {
    // The colour changes with each frame and wraps from 255 to 0.
    std::memset(frame.data(), colour++, frame.size());
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_WalkClear)->Name("walk/baseline");

void BM_WalkDemo(benchmark::State& state) { Frames(state, Bench().demoPlanes); }
BENCHMARK(BM_WalkDemo)->Name("walk/demo_level_frame");

void BM_WalkBig(benchmark::State& state) { Frames(state, Bench().bigPlanes); }
BENCHMARK(BM_WalkBig)->Name("walk/walls30_sprites2000_frame");

} // namespace
