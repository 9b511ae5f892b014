// The demo data maker: the text files, the sample level file and the writing
// of the whole demo directory.
#include "programs/demo/demo_data.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/options.h"
#include "level/level.h"
#include "level/level_builder.h"
#include "platform/replacement_file.h"
#include "programs/demo/demo_internal.h"

namespace demo {

// The settings the demo's level files are written with: those of its
// vexlan.ini.
const Options kDemoOptions = [] {
  Options options;
  options.wadFilename = "zuzezad.wad";
  return options;
}();
namespace {

// Lines joined with the CR LF line ends of DOS text files.
std::string DosText(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string SettingsText() {
  return DosText({
      "; Settings of the Vexlan Editor demo directory.",
      "",
      "; The WAD file whose pictures the editor shows and uses as icons.",
      "\"WadFilename\"       \"zuzezad.wad\"",
      "; 1: level files are written as game levels, 0: as combat levels.",
      "\"CreateGameLevels\"  \"1\"",
      "; Flags given to a level saved as a game level.",
      "\"GameFlags\"         \"1\"",
      "; Flags given to a level saved as a combat level.",
      "\"CombatFlags\"       \"$0\"",
  });
}

// Wall ids, painted into the walls plane.
enum Wall : uint16_t {
  kBricks = 1,
  kStones = 2,
  kMossyStones = 3,
  kPlanks = 4,
  kPanel = 5,
  kCopper = 6,
  kWater = 0x10,
  kWoodenDoor = 0x20,
  kMetalDoor = 0x21,
  kDoorFrame = 0x22,
  kLift = 0x30,
  kArchway = 0x31,
  kExitSign = 0x32,
};

std::string WallDefinitions() {
  return DosText({
      "; Walls of the demo: \"id\" \"icon lump\" \"alignment\" \"name\"",
      "; The id is the value that the editor paints into the walls plane.",
      "",
      "; Plain walls",
      "\"1\"\t\"BRICKS\"\t\"0\"\t\"Red brick\"",
      "\"2\"\t\"STONES\"\t\"0\"\t\"Grey stone\"",
      "\"3\"\t\"MossyStn\"\t\"0\"\t\"Mossy stone\"   ; icon names ignore case",
      "\"4\"\t\"PLANKS\"\t\"\"\t\"Wooden planks\"",
      "\"5\"\t\"PANEL\"\t\"0\"\t\"Steel panel\"",
      "\"6\"\t\"COPPER\"\t\"0\"\t\"Copper panel\"",
      "",
      "; Animated water (three frames in the WAD, the first one is the icon)",
      "\"$10\"  \"WATER1\"   \"0\"  \"Water\"",
      "",
      "; Doors and what surrounds them",
      "\"$20\"  \"WOODDOOR\" \"0\"  \"Wooden door\"",
      "\"$21\"  \"METLDOOR\" \"0\"  \"Metal door\"",
      "\"34\"   \"DOORSIDE\" \"0\"  \"Door frame\"",
      "\"$30\"  \"LIFTWALL\" \"0\"  \"Lift wall\"",
      "\"$31\"  \"ARCHWAY\"  \"0\"  \"Archway\"",
      "\"50\"   \"EXITSIGN\" \"0\"  \"Exit sign\"",
  });
}

enum Sprite : uint16_t {
  kLamp = 1,
  kFigure = 2,
  kBarrel = 3,
  kPlant = 4,
  kTable = 5,
  kColumn = 6,
  kChains = 7,
  kKey = 0x10,
  kWand = 0x11,
};

std::string SpriteDefinitions() {
  return DosText({
      "; Sprites of the demo: \"id\" \"icon lump\" \"alignment\" \"name\"",
      "; Alignment 0 stands the picture on the icon's bottom, 1 hangs it from the top.",
      "",
      "\"1\"   \"LAMP\"     \"0\" \"Floor lamp\"",
      "\"2\"   \"FIGURE\"   \"0\" \"Villager\"",
      "\"3\"   \"BARREL\"   \"0\" \"Barrel\"",
      "\"4\"   \"PLANT\"    \"0\" \"Potted plant\"",
      "\"5\"   \"TABLE\"    \"0\" \"Table\"",
      "\"6\"   \"COLUMN\"   \"0\" \"Stone column\"",
      "\"7\"   \"CHAINS\"   \"1\" \"Hanging chains\"",
      "",
      "; Things to pick up",
      "\"$10\" \"KEY\"      \"0\" \"Gold key\"",
      "\"$11\" \"WAND\"     \"0\" \"Magic wand\"",
      "\"$12\" \"DOORBOLT\" \"1\" \"Door bolt\"",
  });
}

enum Info : uint16_t {
  kPlayerStart = 1,
  kExitGate = 2,
  kWindow = 3,
  kGrate = 4,
  kCobweb = 5,
  kRailing = 6,
  kBars = 7,
  kSecret = 0x20,
  kWindSound = 0x21,
  kTrigger = 0x22,
};

// One definition line: the id in hexadecimal, the icon lump, alignment 0.
std::string DefinitionLine(uint16_t id, const std::string& icon, const std::string& name) {
  std::array<char, 24> value{};
  std::snprintf(value.data(), value.size(), "\"$%04X\"", static_cast<unsigned>(id));
  std::string line = value.data();
  line.resize(8, ' ');
  line += "\"" + icon + "\"";
  line.resize(19, ' ');
  return line + "\"0\" \"" + name + "\"\r\n";
}

std::string InfoDefinitions() {
  std::string text = DosText({
      "; Info objects of the demo: \"id\" \"icon lump\" \"alignment\" \"name\"",
      "; An object without an icon lump would be listed by name only and stay",
      "; invisible on the map.",
      "",
      "\"1\"    \"FIGURE\"   \"0\" \"Player start\"",
      "\"2\"    \"EXITGATE\" \"0\" \"Exit gate\"",
      "\"3\"    \"WINDOW\"   \"0\" \"Window\"",
      "\"4\"    \"GRATE\"    \"0\" \"Grate\"",
      "\"5\"    \"COBWEB\"   \"1\" \"Cobweb\"",
      "\"6\"    \"RAILING\"  \"0\" \"Railing\"",
      "\"7\"    \"BARS\"     \"0\" \"Iron bars\"",
      "",
      "; Markers",
      "\"$20\"  \"SECRET\"   \"0\" \"Secret spot\"",
      "\"$21\"  \"WIND\"     \"0\" \"Sound: wind\"",
      "\"34\"   \"TRIGGER\"  \"0\" \"Trigger; fires once\"",
      "",
      "; Composed values, listed so that they show on the map. Positions are",
      "; X * 256 + Y (Shift-F8); each arrow points from the middle of the level",
      "; towards its position.",
  });
  // The cell just inside the outer wall that way from the middle, or the middle.
  auto towards = [](int d) { return d < 0 ? 1 : d > 0 ? kPlaneSide - 2 : kPlaneSide / 2; };
  for (const CompassPoint& point : kCompass) {
    const int x = towards(point.dx);
    const int y = towards(point.dy);
    text += DefinitionLine(
        static_cast<uint16_t>(x * 256 + y), ArrowLump(point),
        "Position " + std::to_string(x) + "," + std::to_string(y) + ": " + point.word);
  }
  text += DosText({"", "; Heights are $B000 + height (Ctrl-F8)."});
  for (int h = 0; h <= kLastHeightMarker; ++h) {
    text += DefinitionLine(static_cast<uint16_t>(0xB000 + h), HeightLump(h),
                           "Height " + std::to_string(h));
  }
  text += DosText({"", "; Next levels are $E200 + level number (Alt-F8); 255 ends the game."});
  for (int level : kNextLevels) {
    text += DefinitionLine(static_cast<uint16_t>(0xE200 + level), NextLevelLump(level),
                           level == 255 ? std::string("Next level 255: end of the game")
                                        : "Next level " + std::to_string(level));
  }
  return text;
}

// ---- Levels ------------------------------------------------------------------

struct LevelPlan {
  const char* name;
  uint16_t border;            // wall around the map
  uint16_t inner;             // walls between the rooms
  uint16_t door;              // doors in those walls
  std::array<int, 2> columns; // x of the two inner north-south walls
  std::array<int, 2> rows;    // y of the two inner east-west walls
  uint16_t theme;             // the sprite that this level has most of
  uint32_t seed;
};

constexpr std::array<LevelPlan, 4> kLevels = {{
    {"Entry hall", kStones, kBricks, kWoodenDoor, {40, 84}, {36, 90}, kColumn, 11},
    {"Stone cellars", kMossyStones, kStones, kMetalDoor, {30, 70}, {50, 100}, kBarrel, 23},
    {"Garden court", kBricks, kPlanks, kWoodenDoor, {48, 96}, {40, 80}, kPlant, 37},
    {"Copper works", kPanel, kCopper, kMetalDoor, {36, 92}, {60, 96}, kChains, 41},
}};

struct Random {
  uint32_t state;
  int Next(int bound) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(bound));
  }
};

LevelPlanes EmptyLevel() {
  LevelPlanes level;
  for (std::unique_ptr<Plane>& plane : level) plane = std::make_unique<Plane>();
  return level;
}

void Put(Plane& plane, int x, int y, uint16_t value) {
  if (x >= 0 && y >= 0 && x < kPlaneSide && y < kPlaneSide) {
    plane.cells[At(x, y, kPlaneSide)] = value;
  }
}

uint16_t Get(const Plane& plane, int x, int y) { return plane.cells[At(x, y, kPlaneSide)]; }

// A wall from (x0, y0) to (x1, y1), horizontal or vertical.
void WallLine(Plane& walls, int x0, int y0, int x1, int y1, uint16_t id) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) Put(walls, x, y, id);
  }
}

LevelPlanes BuildLevel(const LevelPlan& plan) {
  LevelPlanes level = EmptyLevel();
  Random random{plan.seed};
  Plane& walls = *level[PlaneId::Walls];
  Plane& sprites = *level[PlaneId::Sprites];
  Plane& info = *level[PlaneId::Info];
  const int last = kPlaneSide - 1;
  WallLine(walls, 0, 0, last, 0, plan.border);
  WallLine(walls, 0, last, last, last, plan.border);
  WallLine(walls, 0, 0, 0, last, plan.border);
  WallLine(walls, last, 0, last, last, plan.border);
  for (int x : plan.columns) WallLine(walls, x, 1, x, last - 1, plan.inner);
  for (int y : plan.rows) WallLine(walls, 1, y, last - 1, y, plan.inner);

  // A door with its frames halfway along every wall piece between crossings.
  const std::array<int, 4> xs = {0, plan.columns[0], plan.columns[1], last};
  const std::array<int, 4> ys = {0, plan.rows[0], plan.rows[1], last};
  for (int x : plan.columns) {
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
      const int y = (ys[k] + ys[k + 1]) / 2;
      Put(walls, x, y, plan.door);
      Put(walls, x, y - 1, kDoorFrame);
      Put(walls, x, y + 1, kDoorFrame);
    }
  }
  for (int y : plan.rows) {
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      const int x = (xs[k] + xs[k + 1]) / 2;
      Put(walls, x, y, plan.door);
      Put(walls, x - 1, y, kDoorFrame);
      Put(walls, x + 1, y, kDoorFrame);
    }
  }

  // Furnish the nine rooms: lamps in the corners, a few things inside.
  constexpr std::array<uint16_t, 6> kFurniture = {kBarrel, kPlant,  kTable,
                                                  kColumn, kChains, kFigure};
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
      const int left = xs[i] + 1;
      const int top = ys[j] + 1;
      const int right = xs[i + 1] - 1;
      const int bottom = ys[j + 1] - 1;
      for (int x : {left + 1, right - 1}) {
        for (int y : {top + 1, bottom - 1}) Put(sprites, x, y, kLamp);
      }
      for (int n = 0; n < 6; ++n) {
        const int x = left + 3 + random.Next(right - left - 5);
        const int y = top + 3 + random.Next(bottom - top - 5);
        Put(sprites, x, y, kFurniture[static_cast<size_t>(random.Next(6))]);
      }
      // A row of the level's own sprite along the room's north wall.
      for (int x = left + 4; x <= right - 4; x += 4) Put(sprites, x, top + 2, plan.theme);
      // Windows and cobwebs along the outer wall, a grate in some floors.
      if (j == 0) Put(info, (left + right) / 2, top, kWindow);
      if (i == 0 && j == 2) Put(info, left, bottom, kCobweb);
      if ((i + j) % 2 == 1) Put(info, (left + right) / 2, (top + bottom) / 2, kGrate);
    }
  }

  // The first room holds the player start, the last one the way out.
  Put(info, 4, 4, kPlayerStart);
  Put(sprites, 6, 4, kKey);
  // Furniture in view of the start, where the editor first opens.
  Put(sprites, 9, 7, kTable);
  Put(sprites, 3, 8, kBarrel);
  Put(sprites, 15, 9, kFigure);
  Put(sprites, 17, 6, kColumn);
  Put(sprites, 11, 10, kPlant);
  WallLine(walls, 6, 10, 8, 10, plan.inner);
  Put(info, last - 4, last - 4, kExitGate);
  WallLine(walls, last - 8, last - 1, last - 8, last - 6, kExitSign);
  WallLine(walls, last - 8, last - 6, last - 1, last - 6, kExitSign);
  Put(walls, last - 8, last - 3, kArchway);
  Put(sprites, last - 3, last - 3, kWand);
  // A lift in the middle room, a pond with a railing and a secret spot.
  const int cx = (xs[1] + xs[2]) / 2;
  const int cy = (ys[1] + ys[2]) / 2;
  WallLine(walls, cx - 2, cy - 2, cx + 2, cy - 2, kLift);
  Put(info, cx, cy - 1, kTrigger);
  for (int y = ys[2] + 6; y < ys[2] + 12; ++y) {
    for (int x = xs[1] + 6; x < xs[1] + 14; ++x) Put(walls, x, y, kWater);
  }
  for (int x = xs[1] + 6; x < xs[1] + 14; ++x) Put(info, x, ys[2] + 5, kRailing);
  Put(info, xs[2] - 3, ys[1] + 3, kSecret);
  Put(info, xs[2] - 4, ys[1] + 3, kBars);
  Put(info, 2, last - 2, kWindSound);

  // Keep sprites and info off the walls.
  for (int y = 0; y < kPlaneSide; ++y) {
    for (int x = 0; x < kPlaneSide; ++x) {
      if (Get(walls, x, y) != 0) {
        Put(sprites, x, y, 0);
        Put(info, x, y, 0);
      }
    }
  }
  return level;
}

// Writes a file as the editor saves one: complete or not at all, a file it
// replaces kept as a numbered backup.
void WriteBytes(const std::string& name, std::span<const uint8_t> bytes) {
  ReplacementFile file;
  if (!file.Create(name) || !file.WriteAt(0, bytes) || !file.Commit()) {
    throw std::runtime_error("cannot write " + name);
  }
}

void WriteBytes(const std::string& name, std::string_view bytes) {
  WriteBytes(name, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Removes the one-level files once they have been gathered (or failed).
struct PartFiles {
  std::vector<std::string> names;
  ~PartFiles() {
    std::error_code ignored;
    for (const std::string& name : names) std::filesystem::remove(name, ignored);
  }
};

[[noreturn]] void Fail(const std::string& what, const Error& error) {
  throw std::runtime_error(what + ": " + error.message);
}

// Writes one file per level with WriteLevelFile, then gathers them into the
// sample level file as the Built command does.
void WriteLevelFiles() {
  PartFiles parts;
  LevelFileBuilder builder;
  if (const Result<void> started =
          StartLevelFile(builder, kDemoLevelFile, kDemoOptions.createGameLevels);
      !started) {
    Fail(std::string("cannot create ") + kDemoLevelFile, started.error());
  }
  for (size_t k = 0; k < kLevels.size(); ++k) {
    const LevelPlanes level = BuildLevel(kLevels[k]);
    const std::string part = "demo-level" + std::to_string(k + 1) + ".rtl";
    parts.names.push_back(part);
    const Result<LevelDirectory> written =
        WriteLevelFile(part.c_str(), kLevels[k].name, ViewsOf(level), kDemoOptions);
    if (!written) Fail("WriteLevelFile failed for " + part, written.error());
    if (const Result<void> added = AddLevelsOf(builder, part); !added) {
      Fail(std::string("cannot gather the levels into ") + kDemoLevelFile, added.error());
    }
  }
  if (const Result<void> finished = FinishLevelFile(builder); !finished) {
    Fail(std::string("cannot write ") + kDemoLevelFile, finished.error());
  }
}

// Restores the current directory when the maker is done.
class DirectoryGuard {
 public:
  explicit DirectoryGuard(const std::filesystem::path& into)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(into);
  }
  ~DirectoryGuard() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  DirectoryGuard(const DirectoryGuard&) = delete;
  DirectoryGuard& operator=(const DirectoryGuard&) = delete;

 private:
  std::filesystem::path previous_;
};

} // namespace
} // namespace demo

int MakeDemoDirectory(const std::string& directory) {
  try {
    std::filesystem::create_directories(directory);
    demo::DirectoryGuard inside(directory);

    demo::WriteBytes("zuzezad.wad", demo::EncodeWad(demo::MakeWadLumps()));
    demo::WriteBytes("vexlan.pal", demo::MakePalette());
    demo::WriteBytes("vexlan.fon", demo::MakeFont());
    demo::WriteBytes("vexlan.ini", demo::SettingsText());
    demo::WriteBytes("wall.def", demo::WallDefinitions());
    demo::WriteBytes("sprite.def", demo::SpriteDefinitions());
    demo::WriteBytes("info.def", demo::InfoDefinitions());
    demo::WriteLevelFiles();
  } catch (const std::exception& failure) {
    std::cerr << "vexlan-demo: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
