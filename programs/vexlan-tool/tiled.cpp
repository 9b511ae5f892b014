// export to and import from Tiled's maps: the files around the map text.
//
// A map refers to three tileset files shared by every map of a folder,
// walls.tsx, sprites.tsx and info.tsx, which hold a tile for every object of
// the catalogues, so that a Tiled user can paint any object. Values that no
// object has (a next level, a height, a colour square) get tiles in a small
// tileset of the map's own, OUT-extra.tsx, only when the level uses them.
// The shared files are rewritten only when their bytes change, without a
// backup: they are made from the catalogues, never edited by hand.
#include "programs/vexlan-tool/tiled.h"

#include <bitset>
#include <filesystem>

#include "platform/replacement_file.h"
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
  // One bit for each of the 65,536 values that 16 bits can hold, so repeated values fall together
  // and the scan below yields them in ascending order. Sprite cells 7, 0, 3, 7 give the values 3
  // and 7.
  std::bitset<65536> used;
  for (const uint16_t value : cells.cells) used.set(value);
  if (plane != 0) used.reset(0);
  std::vector<uint16_t> values;
  for (size_t value = 0; value < used.size(); ++value) {
    if (used.test(value)) values.push_back(static_cast<uint16_t>(value));
  }
  return values;
}

int ColumnsFor(size_t tiles) { return static_cast<int>(std::min(kTilesetColumns, tiles)); }

// The error line of a file that cannot be written; false.
bool Unwritten(const Invocation& call, const std::string& file) {
  call.Fail(file + ": cannot be written");
  return false;
}

std::string InFolder(const std::string& folder, const std::string& file) {
  return (std::filesystem::path(folder) / file).string();
}

// The name that the map display's status line gives a value of the plane
// that no object has.
std::string ValueWithoutObject(size_t plane, uint16_t value) {
  if (plane != static_cast<size_t>(PlaneId::Info)) {
    return std::string(kPlaneNames[plane]) + " value " + std::to_string(value) + " (no object)";
  }
  if (value >= 0xE200) return "Next level: " + std::to_string(value - 0xE200);
  if (value >= 0xB000) {
    const int height = value < 0xB0F0 ? value - 0xB000 : static_cast<int16_t>(value - 0xB100);
    return "Height: " + std::to_string(height);
  }
  return "XY position or delay time: " + std::to_string(value / 256) + "," +
         std::to_string(value % 256);
}

} // namespace

bool WriteIfChanged(const std::string& name, std::string_view bytes) {
  const Reasoned<std::string> present = ReadInput(name == "-" ? "./-" : name);
  if (present && *present == bytes) return true;
  ReplacementFile file;
  return file.Create(name, Backups::kNumbered) &&
         file.WriteAt(0, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) &&
         file.Commit();
}

bool WriteEmbeddedMap(const Invocation& call, const TiledArt& art, const std::string& name,
                      const PlaneViews& planes, const std::string& output, TiledFormat format) {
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
    tileset.columns = ColumnsFor(tileset.values.size());
    tileset.firstGid = nextGid;
    std::vector<uint32_t> gidOf(65536, 0);
    std::vector<TilePicture> tiles;
    for (size_t id = 0; id < tileset.values.size(); ++id) {
      gidOf[tileset.values[id]] = nextGid + static_cast<uint32_t>(id);
      tiles.push_back(TilePixels(plane, tileset.values[id], art.icons));
    }
    for (size_t cell = 0; cell < cells.cells.size(); ++cell) {
      map.gids[plane][cell] = gidOf[cells.cells[cell]];
    }
    const std::string picture = (out.parent_path() / tileset.image).string();
    const std::optional<std::string> png = EncodeTilesetPng(tiles, tileset.columns, *art.palette);
    if (!png) return Unwritten(call, picture);
    pictures.emplace_back(picture, *png);
    nextGid += static_cast<uint32_t>(tileset.values.size());
    map.tilesets.push_back(std::move(tileset));
  }
  for (const auto& [file, bytes] : pictures) {
    if (!WriteIfChanged(file, bytes)) return Unwritten(call, file);
  }
  return WriteIfChanged(output, TiledMapText(map, format)) || Unwritten(call, output);
}

bool MakeFolder(const Invocation& call, const std::string& folder) {
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (!failure) return true;
  call.Fail(folder + ": cannot be made (" + failure.message() + ")");
  return false;
}

std::unique_ptr<TiledArt> LoadTiledArt(const Invocation& call) {
  auto art = std::make_unique<TiledArt>();
  art->palette = LoadPalette("vexlan.pal");
  if (!art->palette) {
    call.Fail("vexlan.pal: not a palette file that can be read");
    return nullptr;
  }
  std::optional<StartupData> data = LoadStartupData(call);
  if (!data) return nullptr;
  art->data = std::move(*data);
  art->icons = BuildIconTables(ViewsOf(art->data.catalogues));
  return art;
}

PerPlane<DrawnTileset> CatalogueTilesets(const TiledArt& art) {
  PerPlane<DrawnTileset> sets;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    DrawnTileset& set = sets[plane];
    set.tileset.name = kPlaneNames[plane];
    set.tileset.image = std::string(kPlaneNames[plane]) + ".png";
    set.tileset.source = std::string(kPlaneNames[plane]) + ".tsx";
    std::bitset<65536> seen;
    seen.set(0); // an empty cell in every plane
    const ObjectCatalogue* catalogue = art.data.catalogues[plane].get();
    for (const ObjectDef* object = FirstObject(catalogue); object != nullptr;
         object = NextObject(catalogue, object)) {
      if (seen.test(object->id)) continue;
      seen.set(object->id);
      set.tileset.values.push_back(object->id);
      const std::optional<std::string_view> name = ObjectName(*object);
      set.tileset.names.push_back(name ? BytesToUtf8(std::string(*name)) : std::string());
      set.tiles.push_back(TilePixels(plane, object->id, art.icons));
    }
    set.tileset.columns = ColumnsFor(set.tiles.size());
  }
  return sets;
}

bool WriteTilesetFiles(const Invocation& call, const std::string& folder, const DrawnTileset& set,
                       const Palette& palette) {
  if (!set.tiles.empty()) {
    const std::string picture = InFolder(folder, set.tileset.image);
    const std::optional<std::string> png =
        EncodeTilesetPng(set.tiles, set.tileset.columns, palette);
    if (!png || !WriteIfChanged(picture, *png)) return Unwritten(call, picture);
  }
  const std::string file = InFolder(folder, set.tileset.source);
  return WriteIfChanged(file, TsxText(set.tileset)) || Unwritten(call, file);
}

bool WriteMapOnTilesets(const Invocation& call, const TiledArt& art,
                        const PerPlane<DrawnTileset>& shared, const std::string& name,
                        const PlaneViews& planes, const std::string& output, TiledFormat format) {
  const std::filesystem::path out(output);
  const std::string folder = out.parent_path().string();
  const std::string stem = out.stem().string();
  TiledMap map;
  map.name = BytesToUtf8(name);
  DrawnTileset extra;
  extra.tileset.name = stem + "-extra";
  extra.tileset.image = stem + "-extra.png";
  extra.tileset.source = stem + "-extra.tsx";
  uint32_t nextGid = 1;
  PerPlane<std::vector<uint32_t>> gidOf;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    const TiledTileset& tileset = shared[plane].tileset;
    gidOf[plane].assign(65536, 0);
    if (tileset.values.empty()) continue;
    TiledTileset reference = tileset;
    reference.firstGid = nextGid;
    for (size_t id = 0; id < tileset.values.size(); ++id) {
      gidOf[plane][tileset.values[id]] = nextGid + static_cast<uint32_t>(id);
    }
    nextGid += static_cast<uint32_t>(tileset.values.size());
    map.tilesets.push_back(std::move(reference));
  }
  // The values without an object, plane by plane, each in ascending order.
  extra.tileset.firstGid = nextGid;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    std::bitset<65536> used;
    for (const uint16_t value : planes[plane]->cells) used.set(value);
    for (size_t value = 1; value < used.size(); ++value) {
      if (!used.test(value) || gidOf[plane][value] != 0) continue;
      const auto cell = static_cast<uint16_t>(value);
      gidOf[plane][value] = nextGid++;
      extra.tileset.values.push_back(cell);
      extra.tileset.names.push_back(ValueWithoutObject(plane, cell));
      extra.tiles.push_back(TilePixels(plane, cell, art.icons));
    }
    map.gids[plane].resize(planes[plane]->cells.size());
    for (size_t cell = 0; cell < planes[plane]->cells.size(); ++cell) {
      map.gids[plane][cell] = gidOf[plane][planes[plane]->cells[cell]];
    }
  }
  if (!extra.tiles.empty()) {
    extra.tileset.columns = ColumnsFor(extra.tiles.size());
    if (!WriteTilesetFiles(call, folder, extra, *art.palette)) return false;
    map.tilesets.push_back(extra.tileset);
  }
  return WriteIfChanged(output, TiledMapText(map, format)) || Unwritten(call, output);
}

int ExportTiled(const Invocation& call, const std::string& name, const PlaneViews& planes,
                const std::string& output, TiledFormat format) {
  const std::unique_ptr<TiledArt> art = LoadTiledArt(call);
  if (!art) return kProblem;
  if (call.Has("--embed")) {
    return WriteEmbeddedMap(call, *art, name, planes, output, format) ? kSuccess : kProblem;
  }
  const PerPlane<DrawnTileset> shared = CatalogueTilesets(*art);
  const std::string folder = std::filesystem::path(output).parent_path().string();
  for (const DrawnTileset& set : shared) {
    if (!WriteTilesetFiles(call, folder, set, *art->palette)) return kProblem;
  }
  return WriteMapOnTilesets(call, *art, shared, name, planes, output, format) ? kSuccess : kProblem;
}

int TilesetsCommand(Invocation& call) {
  const std::string folder = call.Has("-o") ? call.Value("-o") : ".";
  if (!MakeFolder(call, folder)) return kProblem;
  const std::unique_ptr<TiledArt> art = LoadTiledArt(call);
  if (!art) return kProblem;
  for (const DrawnTileset& set : CatalogueTilesets(*art)) {
    if (!WriteTilesetFiles(call, folder, set, *art->palette)) return kProblem;
  }
  return kSuccess;
}

Reasoned<LevelData> LevelFromTiled(std::string_view text, const std::string& input,
                                   const std::string& fallbackName) {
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
  if (map->name) {
    const Reasoned<std::string> name = LevelNameFromUtf8(*map->name);
    if (!name) return Why{name.reason()};
    level.name = *name;
  } else {
    // A file name of UTF-8 loses whole characters, any other one bytes.
    level.name = fallbackName.substr(0, platform::Utf8CutLength(fallbackName, kLevelNameBytes));
  }
  level.planes = std::move(map->planes);
  level.warnings = std::move(map->warnings);
  return level;
}

} // namespace vexlan_tool
