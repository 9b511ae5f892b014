// Object catalogues at scale, each group against a baseline that does the
// same job the floor programs' way (one read of the whole file, flat arrays):
// - compile/: a definition file of 5000 objects over a WAD of 16,000
//   entries; the baseline reads the whole WAD once and makes the 5000 icons
//   from it in memory.
// - catalogues/: the three compiled catalogues read and released; the
//   baseline reads each file with one read into a flat table of records.
// - startup_first/, startup_warm/: the whole program's start-up as the
//   first thing a fresh process does, against the floor programs
//   (bench/floor/) on the large measuring set of vexlan-bigdata; the pairs
//   of processes run interleaved (see StartupSamples).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/floor/floor_io.h"
#include "core/little_endian.h"
#include "objects/objects.h"
#include "tests/support/wad_builder.h"
#include "wad/wad.h"

extern char** environ;

namespace {

constexpr int kEntries = 16000;
constexpr int kObjects = 5000;

using wad_builder::Lump;

std::vector<uint8_t> Columns(uint32_t width, uint32_t height, uint32_t skip, uint32_t seed) {
  std::vector<uint8_t> out(skip, 0);
  for (uint32_t x = 0; x < width; ++x)
    for (uint32_t y = 0; y < height; ++y) out.push_back(static_cast<uint8_t>((x + y + seed) % 250));
  return out;
}

// A shape (offsets from byte 10) or masked wall (from byte 12) of 64 x 64
// with two posts per column; the masked wall's second post is a fill run.
std::vector<uint8_t> Posts(bool masked, uint32_t seed) {
  std::vector<uint8_t> column = {4, 20};
  for (uint32_t y = 0; y < 20; ++y) column.push_back(static_cast<uint8_t>((y + seed) % 250));
  if (masked) {
    column.insert(column.end(), {30, 30, 254, 255});
  } else {
    column.push_back(30);
    column.push_back(30);
    for (uint32_t y = 0; y < 30; ++y) column.push_back(static_cast<uint8_t>((y * 3 + seed) % 250));
    column.push_back(255);
  }
  return wad_builder::PostLump(64, 64, masked, std::vector<std::vector<uint8_t>>(64, column));
}

char Name(int i) { return static_cast<char>('A' + i % 26); }

// The WAD, the definition files and the compiled files, made once.
struct Scale {
  std::filesystem::path dir;
  std::string wad;
  std::unique_ptr<WadDirectory> wadDirectory;
  std::string definitions;           // all 5000 objects
  std::vector<std::string> compiled; // wall, sprite, info
  std::vector<int32_t> pictureLumps; // the 5000 lumps the definitions name

  Scale() {
    dir = std::filesystem::temp_directory_path() /
          ("vexlan-bench-objects-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    wad = (dir / "scale.wad").string();

    // Non-picture lumps first (as levels and sounds are), then five groups.
    // Names and lines here are built by appending: GCC 12 at -O3 warns
    // falsely (-Wrestrict) on a literal added to a temporary string.
    std::vector<Lump> lumps;
    const int groups[5] = {2500, 200, 20, 1780, 500};
    const char* markers[5] = {"WALLSTRT", "UPDNSTRT", "SKYSTART", "SHAPSTRT", "MASKSTRT"};
    const int filler = kEntries - kObjects - 5;
    for (int i = 0; i < filler; ++i)
      lumps.push_back({std::string("X").append(std::to_string(i)), std::vector<uint8_t>(32, 1)});
    std::vector<std::string> names;
    for (int g = 0; g < 5; ++g) {
      lumps.push_back({markers[g], {}});
      for (int i = 0; i < groups[g]; ++i) {
        std::string name(1, "WFKSM"[g]);
        name.append(std::to_string(i));
        const auto seed = static_cast<uint32_t>(i);
        std::vector<uint8_t> bytes = g == 0   ? Columns(64, 64, 0, seed)
                                     : g == 1 ? Columns(128, 128, 8, seed)
                                     : g == 2 ? Columns(256, 200, 0, seed)
                                              : Posts(g == 4, seed);
        pictureLumps.push_back(static_cast<int32_t>(lumps.size()));
        names.push_back(name);
        lumps.push_back({name, std::move(bytes)});
      }
    }
    const std::vector<uint8_t> file = wad_builder::BuildWad(lumps);
    WriteBytes(wad, file);

    wadDirectory = ReadWadDirectory(wad.c_str()).value();

    // Definitions in a scattered order (2371 is prime to 5000, so every lump
    // comes once), names in mixed case, both alignments, a name for each.
    std::string all;
    std::string parts[3];
    std::vector<int32_t> order;
    for (int i = 0; i < kObjects; ++i) {
      const int k = static_cast<int>((static_cast<int64_t>(i) * 2371) % kObjects);
      order.push_back(pictureLumps[static_cast<size_t>(k)]);
      std::string lumpName = names[static_cast<size_t>(k)];
      if (i % 3 == 0) lumpName[0] = static_cast<char>(lumpName[0] - 'A' + 'a');
      std::string line = "\"";
      line.append(std::to_string(i)).append("\"\t\"").append(lumpName).append("\" \"");
      line.append(std::to_string(i % 2)).append("\" \"Object ").append(1, Name(i));
      line.append(std::to_string(i)).append("\"\r\n");
      all += line;
      parts[i < 2500 ? 0 : i < 4000 ? 1 : 2] += line;
    }
    pictureLumps = order;
    definitions = (dir / "all.def").string();
    WriteBytes(definitions, std::vector<uint8_t>(all.begin(), all.end()));
    const char* bases[3] = {"wall", "sprite", "info"};
    for (int c = 0; c < 3; ++c) {
      const std::string def = (dir / (std::string(bases[c]) + ".def")).string();
      WriteBytes(def, std::vector<uint8_t>(parts[c].begin(), parts[c].end()));
      auto catalogue = CompileDefinitions(def.c_str(), *wadDirectory);
      compiled.push_back((dir / (std::string(bases[c]) + ".bin")).string());
      const Result<void> written =
          catalogue && *catalogue
              ? WriteCatalogue(compiled.back().c_str(), catalogue->get())
              : Result<void>(catalogue ? FormatError(def, "no objects") : catalogue.error());
      if (!written)
        std::fprintf(stderr, "bench_objects: could not make %s: %s\n", compiled.back().c_str(),
                     written.error().message.c_str());
    }
  }

  ~Scale() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  static void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (std::FILE* out = std::fopen(name.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
  }
};

Scale& TheScale() {
  static Scale scale;
  return scale;
}

// The floor's way: the whole WAD in one read, each picture decoded whole
// from memory and sampled, kinds found beforehand.
void BM_CompileBaseline(benchmark::State& state) {
  Scale& scale = TheScale();
  std::vector<PictureKind> kinds;
  for (int32_t k : scale.pictureLumps) kinds.push_back(ClassifyLump(*scale.wadDirectory, k));
  for (auto _ : state) {
    const std::vector<uint8_t> wad = floor_io::ReadWhole(scale.wad.c_str());
    size_t icons = 0;
    for (size_t i = 0; i < kinds.size(); ++i) {
      const WadEntry& entry =
          scale.wadDirectory->entries[static_cast<size_t>(scale.pictureLumps[i])];
      const std::span<const uint8_t> lump(wad.data() + entry.offset,
                                          static_cast<size_t>(entry.size));
      auto picture = DecodePicture(kinds[i], lump);
      if (picture && MakeIcon(*picture, static_cast<int>(i % 2))) ++icons;
    }
    benchmark::DoNotOptimize(icons);
  }
}
BENCHMARK(BM_CompileBaseline)->Name("compile/baseline")->Unit(benchmark::kMillisecond);

// The compiler's way for the same 5000: each lump read through the
// directory's open file, its icon sampled straight from the bytes.
void BM_IconsFromLumps(benchmark::State& state) {
  Scale& scale = TheScale();
  std::vector<PictureKind> kinds;
  for (int32_t k : scale.pictureLumps) kinds.push_back(ClassifyLump(*scale.wadDirectory, k));
  std::vector<uint8_t> block;
  uint8_t icon[256];
  for (auto _ : state) {
    size_t icons = 0;
    for (size_t i = 0; i < kinds.size(); ++i) {
      const auto lump = ReadEntryLump(*scale.wadDirectory, scale.pictureLumps[i], block);
      if (!lump.empty() && MakeIconFromLump(kinds[i], lump, static_cast<int>(i % 2), icon)) ++icons;
    }
    benchmark::DoNotOptimize(icons);
  }
}
BENCHMARK(BM_IconsFromLumps)->Name("compile/icons_from_lumps")->Unit(benchmark::kMillisecond);

// The viewer's way for the same 5000: each picture read through the open
// file and decoded whole, then made an icon.
void BM_PicturesThenIcons(benchmark::State& state) {
  Scale& scale = TheScale();
  for (auto _ : state) {
    size_t icons = 0;
    for (size_t i = 0; i < scale.pictureLumps.size(); ++i) {
      auto picture = ReadEntryPicture(*scale.wadDirectory, scale.pictureLumps[i]);
      if (picture && MakeIcon(*picture, static_cast<int>(i % 2))) ++icons;
    }
    benchmark::DoNotOptimize(icons);
  }
}
BENCHMARK(BM_PicturesThenIcons)->Name("compile/pictures_then_icons")->Unit(benchmark::kMillisecond);

// The group look-up of the 5000 lumps alone.
void BM_Classify(benchmark::State& state) {
  Scale& scale = TheScale();
  for (auto _ : state) {
    int pictures = 0;
    for (int32_t k : scale.pictureLumps)
      pictures += ClassifyLump(*scale.wadDirectory, k) != PictureKind::NoPicture;
    benchmark::DoNotOptimize(pictures);
  }
}
BENCHMARK(BM_Classify)->Name("compile/classify")->Unit(benchmark::kMillisecond);

void BM_CompileDefinitions(benchmark::State& state) {
  Scale& scale = TheScale();
  for (auto _ : state) {
    auto catalogue = CompileDefinitions(scale.definitions.c_str(), *scale.wadDirectory);
    if (!catalogue || !*catalogue) state.SkipWithError("the definitions did not compile");
    benchmark::DoNotOptimize(catalogue);
  }
}
BENCHMARK(BM_CompileDefinitions)->Name("compile/definitions")->Unit(benchmark::kMillisecond);

// The floor's way: each compiled file read with one read into its bytes
// and a flat table of where each record's icon and name lie.
void BM_CataloguesBaseline(benchmark::State& state) {
  Scale& scale = TheScale();
  struct Record {
    uint16_t id, width, height, nameLength;
    uint32_t icon, name;
  };
  for (auto _ : state) {
    size_t objects = 0;
    for (const std::string& file : scale.compiled) {
      const std::vector<uint8_t> bytes = floor_io::ReadWhole(file.c_str());
      std::vector<Record> records;
      records.reserve(bytes.size() / 262 + 1);
      for (size_t p = 0; p + 6 <= bytes.size();) {
        Record r{};
        r.id = little_endian::GetU16(bytes, p);
        r.width = little_endian::GetU16(bytes, p + 2);
        r.height = little_endian::GetU16(bytes, p + 4);
        p += 6;
        r.icon = static_cast<uint32_t>(p);
        p += size_t{r.width} * r.height;
        if (p + 2 > bytes.size()) break;
        r.nameLength = little_endian::GetU16(bytes, p);
        r.name = static_cast<uint32_t>(p + 2);
        p += 2 + r.nameLength;
        records.push_back(r);
      }
      objects += records.size();
    }
    benchmark::DoNotOptimize(objects);
  }
}
BENCHMARK(BM_CataloguesBaseline)->Name("catalogues/baseline")->Unit(benchmark::kMillisecond);

void BM_ReadCompiled(benchmark::State& state) {
  Scale& scale = TheScale();
  for (auto _ : state) {
    for (const std::string& file : scale.compiled) {
      auto catalogue = ReadCatalogue(file.c_str());
      if (!catalogue || !*catalogue) state.SkipWithError("a compiled catalogue did not read");
      benchmark::DoNotOptimize(catalogue);
    }
  }
}
BENCHMARK(BM_ReadCompiled)->Name("catalogues/read")->Unit(benchmark::kMillisecond);

// ---- Start-up in fresh processes ----------------------------------------------

// Runs `program` in `dir` with standard input from `input` (or /dev/null)
// and standard output to /dev/null; the time until it has ended, or none
// when it could not be started or did not end with exit code 0.
std::optional<double> TimedRun(const std::filesystem::path& program,
                               const std::filesystem::path& dir, const char* input) {
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int started = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return std::nullopt;
  int status = 0;
  waitpid(child, &status, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return seconds;
}

// The measuring set of vexlan-bigdata in two copies, one for the program
// and one for its floor, and the times of `kRuns` pairs of runs taken once:
// program and floor one after the other, which one goes first changing from
// pair to pair, so that a drifting machine moves both alike. The compiled
// files are removed before each first start, outside the times.
struct StartupSamples {
  static constexpr int kRuns = 15;
  std::vector<double> programFirst, floorFirst, programWarm, floorWarm;
  std::string error;

  StartupSamples() {
    namespace fs = std::filesystem;
    const fs::path build = fs::read_symlink("/proc/self/exe").parent_path();
    for (const char* name : {"vexlan", "vexlan-bigdata", "floor_first_start", "floor_warm_start"}) {
      if (!fs::exists(build / name)) {
        error = std::string("no ") + name + " beside the benchmark program";
        return;
      }
    }
    const fs::path dir =
        fs::temp_directory_path() / ("vexlan-bench-startup-" + std::to_string(::getpid()));
    const fs::path set = dir / "set";
    fs::create_directories(dir);
    const std::string make =
        "'" + (build / "vexlan-bigdata").string() + "' '" + set.string() + "' >/dev/null";
    if (std::system(make.c_str()) != 0) {
      error = "vexlan-bigdata failed";
      return;
    }
    const fs::path ours = dir / "ours";
    const fs::path floor = dir / "floor";
    fs::copy(set, ours, fs::copy_options::recursive);
    fs::copy(set, floor, fs::copy_options::recursive);
    const std::string quit = (dir / "quit.txt").string();
    Scale::WriteBytes(quit, {'q', '\r'});
    auto clean = [](const fs::path& at) {
      for (const char* name : {"wall.bin", "sprite.bin", "info.bin"}) fs::remove(at / name);
    };
    auto record = [this](std::optional<double> time, std::vector<double>& into) {
      if (!time) error = "a start-up did not end with exit code 0";
      into.push_back(time.value_or(0));
    };
    for (int i = 0; i < kRuns && error.empty(); ++i) {
      clean(ours);
      clean(floor);
      if (i % 2 == 0) {
        record(TimedRun(build / "vexlan", ours, quit.c_str()), programFirst);
        record(TimedRun(build / "floor_first_start", floor, "/dev/null"), floorFirst);
      } else {
        record(TimedRun(build / "floor_first_start", floor, "/dev/null"), floorFirst);
        record(TimedRun(build / "vexlan", ours, quit.c_str()), programFirst);
      }
    }
    // The warm starts read the compiled files that the program wrote.
    for (int i = 0; i < 2 * kRuns && error.empty(); ++i) {
      if (i % 2 == 0) {
        record(TimedRun(build / "vexlan", ours, quit.c_str()), programWarm);
        record(TimedRun(build / "floor_warm_start", ours, "/dev/null"), floorWarm);
      } else {
        record(TimedRun(build / "floor_warm_start", ours, "/dev/null"), floorWarm);
        record(TimedRun(build / "vexlan", ours, quit.c_str()), programWarm);
      }
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

StartupSamples& TheStartupSamples() {
  static StartupSamples samples;
  return samples;
}

// Reports the samples one per iteration, as manual times.
void ReportSamples(benchmark::State& state, std::vector<double> StartupSamples::*which) {
  StartupSamples& samples = TheStartupSamples();
  if (!samples.error.empty()) {
    state.SkipWithError(samples.error.c_str());
    for (auto _ : state) {
    }
    return;
  }
  const std::vector<double>& times = samples.*which;
  size_t i = 0;
  for (auto _ : state) state.SetIterationTime(times[i++ % times.size()]);
}

void BM_FirstStartFloor(benchmark::State& state) {
  ReportSamples(state, &StartupSamples::floorFirst);
}
void BM_FirstStartProgram(benchmark::State& state) {
  ReportSamples(state, &StartupSamples::programFirst);
}
void BM_WarmStartFloor(benchmark::State& state) {
  ReportSamples(state, &StartupSamples::floorWarm);
}
void BM_WarmStartProgram(benchmark::State& state) {
  ReportSamples(state, &StartupSamples::programWarm);
}
BENCHMARK(BM_FirstStartFloor)
    ->Name("startup_first/baseline")
    ->UseManualTime()
    ->Iterations(StartupSamples::kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstStartProgram)
    ->Name("startup_first/vexlan")
    ->UseManualTime()
    ->Iterations(StartupSamples::kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmStartFloor)
    ->Name("startup_warm/baseline")
    ->UseManualTime()
    ->Iterations(2 * StartupSamples::kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmStartProgram)
    ->Name("startup_warm/vexlan")
    ->UseManualTime()
    ->Iterations(2 * StartupSamples::kRuns)
    ->Unit(benchmark::kMillisecond);

} // namespace
