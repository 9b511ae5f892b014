// Map display speed: a full DrawMap of a busy level (every cell a wall with
// an icon, many sprites and info objects with icons) against catalogues of
// 5000 objects each, measured against ClearScreen. The goal is a DrawMap in
// at most 10 times a ClearScreen. With them the pictures of every cell of
// the level, as render composes them.
//
// Drag-painting: whole editor sessions through the script backend, the
// pointer swept across the busy map with the left button held, against
// the same sweep with no button (what moving the pointer alone costs).
//
// Edits: fills of a whole plane through the edit funnel with their undo
// steps, against a copy of the three planes (what keeping every step as a
// snapshot would cost); and, as counters, the bytes that a history of 1000
// such steps holds.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>

#include "editor/edit_history.h"
#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/map_display.h"
#include "editor/tools.h"
#include "gfx/gfx.h"
#include "level/level.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "platform/script.h"
#include "render/cell_picture.h"

namespace {

constexpr int kObjects = 5000;

uint16_t Pick(std::mt19937& random, int used) {
  return static_cast<uint16_t>(1 + (random() % used) * (kObjects / used));
}

// Objects of ids first .. first + kObjects - 1, each with a 16x16 icon;
// `holes` makes a quarter of every icon's pixels transparent.
std::unique_ptr<ObjectCatalogue> BusyCatalogue(uint16_t first, bool holes, std::mt19937& random) {
  auto catalogue = std::make_unique<ObjectCatalogue>();
  catalogue->objects.reserve(kObjects);
  MoveIconBlock(*catalogue, size_t{kObjects} * 256);
  for (int i = 0; i < kObjects; ++i) {
    ObjectDef& object = catalogue->objects.emplace_back();
    object.id = static_cast<uint16_t>(first + i);
    SetObjectName(*catalogue, object, "object " + std::to_string(i));
    std::array<uint8_t, 256> icon;
    for (uint8_t& pixel : icon) {
      pixel = static_cast<uint8_t>(random() % 255);
      if (holes && random() % 4 == 0) pixel = 255;
    }
    SetObjectIcon(*catalogue, object, 16, 16, icon);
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
    planes[PlaneId::Walls] = std::make_unique<Plane>();
    planes[PlaneId::Sprites] = std::make_unique<Plane>();
    planes[PlaneId::Info] = std::make_unique<Plane>();
    for (int i = 0; i < kPlaneCells; ++i) {
      planes[PlaneId::Walls]->cells[i] = Pick(random, used);
      if (random() % 2 == 0) {
        planes[PlaneId::Sprites]->cells[i] = Pick(random, used);
      }
      if (random() % 2 == 0) {
        planes[PlaneId::Info]->cells[i] = Pick(random, used);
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

// The pictures of all 16,384 cells of the busy level side by side in one
// 2048 x 2048 buffer, as render composes a level before its PNG: the cell
// renderer that the map area shares, drawn into a buffer with a stride.
void BM_LevelPicture(benchmark::State& state) {
  BusyLevel level(kObjects);
  const CellLayers layers = MapLayers(*level.state);
  constexpr size_t kSide = kPlaneSide * kCellSide;
  std::vector<uint8_t> picture(kSide * kSide);
  for (auto _ : state) {
    for (int16_t cy = 0; cy < kPlaneSide; ++cy) {
      for (int16_t cx = 0; cx < kPlaneSide; ++cx) {
        const size_t corner =
            (static_cast<size_t>(cy) * kSide + static_cast<size_t>(cx)) * kCellSide;
        DrawCellPicture(CellSourcesAt(layers, {cx, cy}), std::span(picture).subspan(corner), kSide);
      }
    }
    benchmark::DoNotOptimize(picture.data());
  }
  state.counters["cells"] = benchmark::Counter(static_cast<double>(kPlaneCells),
                                               benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LevelPicture)->Name("drawmap/level_picture");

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

// An editor state on three planes and no catalogues; `varied` gives the
// walls plane a different value in every cell but few.
struct EditLevel {
  explicit EditLevel(bool varied) {
    StartGraphics();
    planes[PlaneId::Walls] = NewPlane();
    planes[PlaneId::Sprites] = NewPlane();
    planes[PlaneId::Info] = NewPlane();
    if (varied) {
      std::mt19937 random(11);
      for (uint16_t& cell : planes[PlaneId::Walls]->cells)
        cell = static_cast<uint16_t>(random() % 4000);
    }
    state = std::make_unique<EditorState>(planes, Catalogues{}, EditorContext{"", "", &clipboard});
  }
  LevelPlanes planes;
  Clipboard clipboard;
  std::unique_ptr<EditorState> state;
};

constexpr CellRect kWholePlane{0, 0, kPlaneSide - 1, kPlaneSide - 1};

void BM_CopyPlanes(benchmark::State& state) {
  EditLevel level(true);
  LevelPlanes copy{NewPlane(), NewPlane(), NewPlane()};
  for (auto _ : state) {
    *copy[PlaneId::Walls] = *level.planes[PlaneId::Walls];
    *copy[PlaneId::Sprites] = *level.planes[PlaneId::Sprites];
    *copy[PlaneId::Info] = *level.planes[PlaneId::Info];
    benchmark::DoNotOptimize(copy[PlaneId::Walls]->cells.data());
  }
}
BENCHMARK(BM_CopyPlanes)->Name("edit/baseline");

// A bucket fill of a plane of one value, its step closed.
void BM_BucketFillWholePlane(benchmark::State& state) {
  EditLevel level(false);
  EditorState& editor = *level.state;
  uint16_t value = 1;
  for (auto _ : state) {
    editor.currentValue = value++;
    BucketFill(editor, {5, 5});
    EndEditStep(editor);
    editor.history.steps.clear();
  }
}
BENCHMARK(BM_BucketFillWholePlane)->Name("edit/bucket_fill_whole_plane");

// A shape fill over a plane of varied values, its step closed.
void BM_ShapeFillVariedPlane(benchmark::State& state) {
  EditLevel level(true);
  EditorState& editor = *level.state;
  for (auto _ : state) {
    FillRect(editor, PlaneId::Walls, kWholePlane, 4001);
    EndEditStep(editor);
    state.PauseTiming();
    Undo(editor);
    editor.history = EditHistory{};
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShapeFillVariedPlane)->Name("edit/shape_fill_varied_plane");

// Undo and redo of a step of a whole varied plane.
void BM_UndoRedoVariedPlane(benchmark::State& state) {
  EditLevel level(true);
  EditorState& editor = *level.state;
  FillRect(editor, PlaneId::Walls, kWholePlane, 4001);
  EndEditStep(editor);
  for (auto _ : state) {
    Undo(editor);
    Redo(editor);
  }
}
BENCHMARK(BM_UndoRedoVariedPlane)->Name("edit/undo_redo_varied_plane");

// The bytes that a history of 1000 whole-plane fills holds, as the
// program's allocator counts them (the buffer of the step being made
// included). Arg 0: bucket fills of a plane of one value, the value taking
// turns between 1 and 2. Arg 1: a plane of varied values filled with one
// value and then given its values back, in turn, so that every step holds
// 16384 different old or new values.
void BM_HistoryOfThousandFills(benchmark::State& state) {
  const bool varied = state.range(0) != 0;
  for (auto _ : state) {
    EditLevel level(varied);
    EditorState& editor = *level.state;
    const Plane original = *level.planes[PlaneId::Walls];
    const int64_t before = platform::AllocatedBytes();
    for (size_t step = 0; step < kHistorySteps; ++step) {
      if (!varied) {
        editor.currentValue = static_cast<uint16_t>(1 + step % 2);
        BucketFill(editor, {5, 5});
      } else if (step % 2 == 0) {
        FillRect(editor, PlaneId::Walls, kWholePlane, 4001);
      } else {
        for (int k = 0; k < kPlaneCells; ++k) {
          SetCell(editor, PlaneId::Walls,
                  {static_cast<int16_t>(k % kPlaneSide), static_cast<int16_t>(k / kPlaneSide)},
                  original.cells[static_cast<size_t>(k)]);
        }
      }
      EndEditStep(editor);
    }
    const int64_t held = platform::AllocatedBytes() - before;
    size_t stepBytes = 0;
    for (const EditStep& step : editor.history.steps) stepBytes += StepBytes(step);
    state.counters["steps"] = static_cast<double>(editor.history.steps.size());
    state.counters["allocated_bytes"] = static_cast<double>(held);
    state.counters["bytes_per_step"] = static_cast<double>(held) / kHistorySteps;
    state.counters["step_bytes_sum"] = static_cast<double>(stepBytes);
  }
}
BENCHMARK(BM_HistoryOfThousandFills)
    ->Name("edit/history_1000_fills")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One session: the pointer sweeps the map area row by row, 8 pixels a
// step, then the input ends (every key reads as Escape) and the editor
// leaves. Painting alternates two values so that every step changes cells.
void Sweep(benchmark::State& state, uint16_t buttons) {
  BusyLevel level(kObjects);
  uint16_t value = 1;
  int64_t painted = 0;
  for (auto _ : state) {
    script::Reset();
    StartGraphics(); // the mouse state the screens keep, as after a fresh start
    // The button goes down where the pointer already is, as a press does.
    script::PushMouse(0, 4, 4);
    script::PushMouse(buttons, 4, 4);
    for (int y = 4; y < 188; y += 8) {
      for (int x = 4; x < 316; x += 8) script::PushMouse(buttons, x, y);
    }
    script::PushMouse(0, 160, 100);
    EditorState session(level.planes,
                        Catalogues{level.walls.get(), level.sprites.get(), level.info.get()});
    session.currentValue = value;
    value = value == 1 ? 2 : 1;
    const Plane before = *level.planes[PlaneId::Walls];
    RunEditor(session);
    for (int i = 0; i < kPlaneCells; ++i)
      painted += before.cells[i] != level.planes[PlaneId::Walls]->cells[i];
    benchmark::DoNotOptimize(level.planes[PlaneId::Walls]->cells[0]);
  }
  state.counters["cells_painted"] =
      benchmark::Counter(static_cast<double>(painted), benchmark::Counter::kAvgIterations);
}

void BM_SweepWithoutButton(benchmark::State& state) { Sweep(state, 0); }
BENCHMARK(BM_SweepWithoutButton)->Name("drag/baseline")->Unit(benchmark::kMillisecond);

void BM_DragPaint(benchmark::State& state) { Sweep(state, 1); }
BENCHMARK(BM_DragPaint)->Name("drag/paint_sweep")->Unit(benchmark::kMillisecond);

} // namespace
