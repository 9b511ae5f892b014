// Object catalogues at scale: compiling a definition file of 5000 objects
// over a WAD of 16,000 entries against reading the same 5000 lumps raw, and
// reading the three compiled catalogues against a bare process start.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "objects/objects.h"
#include "platform/script.h"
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

    wadDirectory = ReadWadDirectory(wad.c_str());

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
      if (!catalogue || !WriteCatalogue(compiled.back().c_str(), catalogue.get()))
        std::fprintf(stderr, "bench_objects: could not make %s:\n%s", compiled.back().c_str(),
                     script::Transcript().c_str());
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

void BM_ReadLumpsRaw(benchmark::State& state) {
  Scale& scale = TheScale();
  for (auto _ : state) {
    size_t bytes = 0;
    for (int32_t k : scale.pictureLumps) {
      const WadEntry& entry = *scale.wadDirectory->entries[static_cast<size_t>(k)];
      auto lump = ReadLump(scale.wad.c_str(), entry.offset, entry.size);
      if (lump) bytes += lump->size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ReadLumpsRaw)->Name("compile/baseline")->Unit(benchmark::kMillisecond);

// What the compile cannot do without: each of the 5000 pictures read,
// decoded and turned into an icon, kinds found beforehand.
void BM_PicturesAndIcons(benchmark::State& state) {
  Scale& scale = TheScale();
  std::vector<PictureKind> kinds;
  for (int32_t k : scale.pictureLumps) kinds.push_back(ClassifyLump(*scale.wadDirectory, k));
  for (auto _ : state) {
    size_t icons = 0;
    for (size_t i = 0; i < kinds.size(); ++i) {
      const WadEntry& entry =
          *scale.wadDirectory->entries[static_cast<size_t>(scale.pictureLumps[i])];
      auto picture = ReadLumpPicture(kinds[i], scale.wad.c_str(), entry.offset, entry.size);
      if (picture && MakeIcon(*picture, static_cast<int>(i % 2))) ++icons;
    }
    benchmark::DoNotOptimize(icons);
  }
}
BENCHMARK(BM_PicturesAndIcons)->Name("compile/pictures_and_icons")->Unit(benchmark::kMillisecond);

// The group look-up of the 5000 lumps alone.
void BM_Classify(benchmark::State& state) {
  Scale& scale = TheScale();
  for (auto _ : state) {
    int pictures = 0;
    for (int32_t k : scale.pictureLumps) pictures += ClassifyLump(*scale.wadDirectory, k) != PictureKind::NoPicture;
    benchmark::DoNotOptimize(pictures);
  }
}
BENCHMARK(BM_Classify)->Name("compile/classify")->Unit(benchmark::kMillisecond);

void BM_CompileDefinitions(benchmark::State& state) {
  Scale& scale = TheScale();
  for (auto _ : state) {
    auto catalogue = CompileDefinitions(scale.definitions.c_str(), *scale.wadDirectory);
    if (!catalogue) state.SkipWithError("the definitions did not compile");
    benchmark::DoNotOptimize(catalogue.get());
    FreeCatalogue(catalogue);
  }
}
BENCHMARK(BM_CompileDefinitions)->Name("compile/definitions")->Unit(benchmark::kMillisecond);

// A bare process start: spawn a program that does nothing, wait for it.
void BM_ProcessStart(benchmark::State& state) {
  char program[] = "/bin/true";
  char* argv[] = {program, nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    if (posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start /bin/true");
      break;
    }
    int status = 0;
    waitpid(child, &status, 0);
  }
}
BENCHMARK(BM_ProcessStart)->Name("warmstart/baseline")->Unit(benchmark::kMillisecond);

void BM_ReadCompiled(benchmark::State& state) {
  Scale& scale = TheScale();
  for (auto _ : state) {
    for (const std::string& file : scale.compiled) {
      auto catalogue = ReadCatalogue(file.c_str());
      if (!catalogue) state.SkipWithError("a compiled catalogue did not read");
      benchmark::DoNotOptimize(catalogue.get());
      FreeCatalogue(catalogue);
    }
  }
}
BENCHMARK(BM_ReadCompiled)->Name("warmstart/read_catalogues")->Unit(benchmark::kMillisecond);

// The real program started in the directory of the compiled files (settings
// naming the 16,000-entry WAD), quitting at once: read settings, WAD
// directory and the three catalogues, then shut down. Measured only when
// "vexlan" lies beside this benchmark program.
void BM_ProgramWarmStart(benchmark::State& state) {
  Scale& scale = TheScale();
  const std::filesystem::path program =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vexlan";
  if (!std::filesystem::exists(program)) {
    state.SkipWithError("no vexlan beside the benchmark program");
    return;
  }
  const std::string ini = (scale.dir / "vexlan.ini").string();
  const std::string quit = (scale.dir / "quit.txt").string();
  const std::string settings = "\"WadFilename\" \"scale.wad\"\r\n";
  Scale::WriteBytes(ini, std::vector<uint8_t>(settings.begin(), settings.end()));
  Scale::WriteBytes(quit, {'q', '\r'});
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, scale.dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, quit.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
      state.SkipWithError("cannot start vexlan");
      break;
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("vexlan did not end with exit code 0");
      break;
    }
  }
}
BENCHMARK(BM_ProgramWarmStart)->Name("warmstart/program")->Unit(benchmark::kMillisecond);

} // namespace
