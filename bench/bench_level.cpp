// Level file speed: packing and unpacking planes against a 32 KB memcpy,
// and the Built command against a plain read/write copy of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "level/level.h"
#include "platform/script.h"
#include "shell/commands.h"
#include "shell/program_state.h"

namespace {

constexpr uint16_t kTag = 0x4344;

std::unique_ptr<Plane> ZeroPlane() { return NewPlane(); }

// Walls along the border, a grid of rooms with doors, and a few kinds of
// wall: runs of many lengths broken by single cells.
std::unique_ptr<Plane> TypicalPlane() {
  auto plane = NewPlane();
  for (int y = 0; y < kPlaneSide; ++y) {
    for (int x = 0; x < kPlaneSide; ++x) {
      const bool border = x == 0 || y == 0 || x == kPlaneSide - 1 || y == kPlaneSide - 1;
      const bool roomWall = (x % 16 == 0 || y % 12 == 0) && (x + y) % 7 != 0;
      uint16_t cell = 0;
      if (border)
        cell = 1;
      else if (roomWall)
        cell = static_cast<uint16_t>(1 + (x / 16 + y / 12) % 5);
      else if ((x * 31 + y * 17) % 97 == 0)
        cell = 0x30; // scattered objects
      plane->cells[static_cast<size_t>(y * kPlaneSide + x)] = cell;
    }
  }
  return plane;
}

// No two neighbouring cells equal: every cell is a plain word.
std::unique_ptr<Plane> WorstPlane() {
  auto plane = NewPlane();
  for (int i = 0; i < kPlaneCells; ++i)
    plane->cells[static_cast<size_t>(i)] = static_cast<uint16_t>(i);
  return plane;
}

void BM_PlaneMemcpy(benchmark::State& state) {
  const auto source = WorstPlane();
  auto target = NewPlane();
  for (auto _ : state) {
    std::memcpy(target->cells.data(), source->cells.data(), sizeof target->cells);
    benchmark::DoNotOptimize(target->cells.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlaneMemcpy)->Name("plane/baseline");

template <std::unique_ptr<Plane> (*Make)()>
void BM_Pack(benchmark::State& state) {
  const auto plane = Make();
  for (auto _ : state) {
    auto packed = PackPlane(*plane, kTag);
    benchmark::DoNotOptimize(packed->bytes.data());
  }
}
BENCHMARK(BM_Pack<ZeroPlane>)->Name("plane/pack_all_zero");
BENCHMARK(BM_Pack<TypicalPlane>)->Name("plane/pack_typical");
BENCHMARK(BM_Pack<WorstPlane>)->Name("plane/pack_worst_case");

template <std::unique_ptr<Plane> (*Make)()>
void BM_Unpack(benchmark::State& state) {
  const auto packed = PackPlane(*Make(), kTag);
  for (auto _ : state) {
    auto plane = UnpackPlane(packed->bytes, kTag);
    benchmark::DoNotOptimize(plane->cells.data());
  }
  state.counters["packed_bytes"] = packed->length;
}
BENCHMARK(BM_Unpack<ZeroPlane>)->Name("plane/unpack_all_zero");
BENCHMARK(BM_Unpack<TypicalPlane>)->Name("plane/unpack_typical");
BENCHMARK(BM_Unpack<WorstPlane>)->Name("plane/unpack_worst_case");

// A working directory holding one source file of 100 typical levels.
class BuiltFixture {
 public:
  BuiltFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexlan-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    script::Reset();
    gProgram = ProgramState{};
    // 100 one-level files gathered once into the source.
    const auto walls = TypicalPlane();
    const auto sprites = NewPlane();
    sprites->cells[500] = 0x20;
    const auto info = NewPlane();
    std::string keys = "source.rtl\r";
    for (int n = 0; n < kLevelSlots; ++n) {
      const std::string name = "part" + std::to_string(n) + ".rtl";
      walls->cells[static_cast<size_t>(200 + n)] = static_cast<uint16_t>(n); // each level differs
      auto written = WriteLevelFile(name.c_str(), ("Level " + std::to_string(n)).c_str(),
                                    {walls.get(), sprites.get(), info.get()}, gProgram.options);
      if (!written) std::abort();
      keys += name + "\r";
    }
    script::PushKeys(keys + "\r");
    BuiltCommand();
    script::ClearTranscript();
    auto built = ReadLevelDirectory("source.rtl");
    if (!built || !built->slots[kLevelSlots - 1]) std::abort();
    for (int n = 0; n < kLevelSlots; ++n)
      std::filesystem::remove("part" + std::to_string(n) + ".rtl");
  }
  ~BuiltFixture() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

// The same bytes as Built moves, copied with a read/write loop.
void CopyLoop(bool sync) {
  const int in = ::open("source.rtl", O_RDONLY);
  const int out = ::open("copy.rtl", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) std::abort();
  std::vector<char> buffer(64 * 1024);
  ssize_t got = 0;
  while ((got = ::read(in, buffer.data(), buffer.size())) > 0) {
    if (::write(out, buffer.data(), static_cast<size_t>(got)) != got) std::abort();
  }
  if (sync) ::fsync(out);
  ::close(in);
  ::close(out);
}

void BM_CopyLoop(benchmark::State& state) {
  BuiltFixture fixture;
  for (auto _ : state) CopyLoop(false);
}
BENCHMARK(BM_CopyLoop)->Name("built/baseline")->Unit(benchmark::kMicrosecond);

// The same copy flushed to the disk, as the Built output is before it is
// moved over its target: shows how much of Built's time the flush takes.
void BM_CopyLoopSynced(benchmark::State& state) {
  BuiltFixture fixture;
  for (auto _ : state) CopyLoop(true);
}
BENCHMARK(BM_CopyLoopSynced)->Name("built/copy_loop_with_fsync")->Unit(benchmark::kMicrosecond);

void BM_Built(benchmark::State& state) {
  BuiltFixture fixture;
  for (auto _ : state) {
    script::PushKeys("out.rtl\rsource.rtl\r\r");
    BuiltCommand();
    script::ClearTranscript();
  }
}
BENCHMARK(BM_Built)->Name("built/levels_100")->Unit(benchmark::kMicrosecond);

} // namespace
