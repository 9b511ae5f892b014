// export to and import from Tiled's maps: the files around the map text.
#include "programs/vexlan-tool/tiled.h"

#include <bitset>
#include <filesystem>

#include "platform/utf8.h"
#include "programs/vexlan-tool/tool.h"
#include "programs/vexlan-tool/tool_internal.h"
#include "render/cell_picture.h"

namespace vexlan_tool {
namespace {

// Tiles to a row of a tileset picture.
constexpr size_t kTilesetColumns = 16;

// The values of a plane that get a tile, in ascending order: every value
// of the walls, which draw something for each; the others but 0, which
// draws nothing there and is an empty cell.
std::vector<uint16_t> TiledValues(size_t plane, const Plane& cells) {
  std::bitset<65536> used;
  for (const uint16_t value : cells.cells) used.set(value);
  if (plane != 0) used.reset(0);
  std::vector<uint16_t> values;
  for (size_t value = 0; value < used.size(); ++value) {
    if (used.test(value)) values.push_back(static_cast<uint16_t>(value));
  }
  return values;
}

} // namespace

int ExportTiled(const Invocation& call, const std::string& name, const PlaneViews& planes,
                const std::string& output, TiledFormat format) {
  const std::unique_ptr<Palette> palette = LoadPalette("vexlan.pal");
  if (!palette) return call.Fail("vexlan.pal: not a palette file that can be read");
  const std::optional<StartupData> data = LoadStartupData(call);
  if (!data) return kProblem;
  const IconTables icons = BuildIconTables(ViewsOf(data->catalogues));

  const std::filesystem::path out(output);
  TiledMap map;
  map.name = BytesToUtf8(name);
  std::vector<std::pair<std::string, std::string>> pictures; // file name, PNG bytes
  uint32_t nextGid = 1;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    const Plane& cells = *planes[plane];
    TiledTileset tileset;
    tileset.values = TiledValues(plane, cells);
    map.gids[plane].assign(cells.cells.size(), 0);
    if (tileset.values.empty()) continue;
    tileset.name = kPlaneNames[plane];
    tileset.image = out.stem().string() + "-" + kPlaneNames[plane] + ".png";
    tileset.columns = static_cast<int>(std::min(kTilesetColumns, tileset.values.size()));
    tileset.firstGid = nextGid;
    std::vector<uint32_t> gidOf(65536, 0);
    std::vector<TilePicture> tiles;
    for (size_t id = 0; id < tileset.values.size(); ++id) {
      gidOf[tileset.values[id]] = nextGid + static_cast<uint32_t>(id);
      tiles.push_back(TilePixels(plane, tileset.values[id], icons));
    }
    for (size_t cell = 0; cell < cells.cells.size(); ++cell) {
      map.gids[plane][cell] = gidOf[cells.cells[cell]];
    }
    const std::string picture = (out.parent_path() / tileset.image).string();
    const std::optional<std::string> png = EncodeTilesetPng(tiles, tileset.columns, *palette);
    if (!png) return call.Fail(picture + ": cannot be written");
    pictures.emplace_back(picture, *png);
    nextGid += static_cast<uint32_t>(tileset.values.size());
    map.tilesets.push_back(std::move(tileset));
  }
  for (const auto& [file, bytes] : pictures) {
    if (!WriteOutput(file, bytes, call.out)) return call.Fail(file + ": cannot be written");
  }
  if (!WriteOutput(output, TiledMapText(map, format), call.out)) {
    return call.Fail(output + ": cannot be written");
  }
  return kSuccess;
}

Reasoned<LevelData> LevelFromTiled(std::string_view text, const std::string& input) {
  const std::filesystem::path folder = std::filesystem::path(input).parent_path();
  const TilesetReader readTileset = [&folder](const std::string& source) {
    // "./" keeps a tileset named "-" from meaning standard input.
    Reasoned<std::string> read =
        ReadInput(((folder.empty() ? std::filesystem::path(".") : folder) / source).string());
    return read ? std::optional<std::string>(std::move(*read)) : std::nullopt;
  };
  Reasoned<TiledLevel> map = ReadTiledMap(text, *TiledFormatOf(input), readTileset);
  if (!map) return Why{map.reason()};
  LevelData level;
  const std::string stem = std::filesystem::path(input).stem().string();
  if (map->name) {
    const Reasoned<std::string> name = LevelNameFromUtf8(*map->name);
    if (!name) return Why{name.reason()};
    level.name = *name;
  } else {
    // A file name of UTF-8 loses whole characters, any other one bytes.
    level.name = stem.substr(0, platform::Utf8CutLength(stem, kLevelNameBytes));
  }
  level.planes = std::move(map->planes);
  level.warnings = std::move(map->warnings);
  return level;
}

} // namespace vexlan_tool
