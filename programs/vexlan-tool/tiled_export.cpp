// Writing TMX and TMJ maps, through pugixml and nlohmann-json.
#include <array>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>

#include "programs/vexlan-tool/tiled.h"
#include "programs/vexlan-tool/tool_internal.h"

namespace vexlan_tool {
namespace {

// Turns a filled-in TiledMap into TMX or TMJ text, or one tileset into TSX text, wholly in memory:
// no file is touched here. TiledMapText picks the XML or the JSON builder, and both emit tilesets
// first and then one layer per plane in kLayerOrder. SetTilesetElement serves both a tileset
// inside a TMX map and one in a TSX file, so the two have the same content, while the JSON builder
// repeats that content in its own form. What is written here must stay readable by ReadTiledMap,
// above all each tile's `value` property.
constexpr const char* kTiledVersion = "1.8";
constexpr const char* kTiledProgramVersion = "1.8.2";
// Bottom to top, as the map display draws a cell's layers: plane numbers.
constexpr std::array<size_t, kPlaneCount> kLayerOrder = {static_cast<size_t>(PlaneId::Walls),
                                                         static_cast<size_t>(PlaneId::Info),
                                                         static_cast<size_t>(PlaneId::Sprites)};

// Rounds up so that a last row that is only partly filled counts too: 10 tiles in 4 columns give
// (10 + 3) / 4 = 3 rows. Zero columns give 0 instead of a division by zero.
int Rows(const TiledTileset& tileset) {
  if (tileset.columns == 0) return 0;
  return (static_cast<int>(tileset.values.size()) + tileset.columns - 1) / tileset.columns;
}

// `names` may be shorter than `values` or empty, so an id past its end gives "", which the callers
// take as having no name.
std::string TileName(const TiledTileset& tileset, size_t id) {
  return id < tileset.names.size() ? tileset.names[id] : std::string();
}

// Gids are parted by commas, with a line break after each 128th; the last one has no comma, since
// CsvGids would read an empty field between two commas as a faulty gid.
std::string CsvRows(const std::vector<uint32_t>& gids) {
  std::string text = "\n";
  for (size_t i = 0; i < gids.size(); ++i) {
    text += std::to_string(gids[i]);
    if (i + 1 < gids.size()) text += (i + 1) % kPlaneSide == 0 ? ",\n" : ",";
  }
  return text + "\n";
}

// Appends in list order and replaces nothing, so a second call on a node adds to its attributes,
// and a name given twice would appear twice.
void SetAttributes(pugi::xml_node node,
                   std::initializer_list<std::pair<const char*, std::string>> attributes) {
  for (const auto& [name, value] : attributes) node.append_attribute(name) = value.c_str();
}

// The attributes and children of a <tileset> element: the tiles' picture
// and each tile's properties, its name (when it has one) and its value.
void SetTilesetElement(pugi::xml_node node, const TiledTileset& tileset) {
  const std::string tile = std::to_string(kTilePixels);
  SetAttributes(node, {{"name", tileset.name},
                       {"tilewidth", tile},
                       {"tileheight", tile},
                       {"tilecount", std::to_string(tileset.values.size())},
                       {"columns", std::to_string(tileset.columns)}});
  // A tileset without tiles gets no <image>, whose height would be 0.
  if (!tileset.values.empty()) {
    SetAttributes(node.append_child("image"),
                  {{"source", tileset.image},
                   {"width", std::to_string(tileset.columns * kTilePixels)},
                   {"height", std::to_string(Rows(tileset) * kTilePixels)}});
  }
  // The id is the index into `values`, so a map's gid for the tile is firstGid + id: with firstGid
  // 101, tile 4 is gid 105.
  for (size_t id = 0; id < tileset.values.size(); ++id) {
    pugi::xml_node entry = node.append_child("tile");
    SetAttributes(entry, {{"id", std::to_string(id)}});
    pugi::xml_node properties = entry.append_child("properties");
    if (const std::string name = TileName(tileset, id); !name.empty()) {
      SetAttributes(properties.append_child("property"), {{"name", "name"}, {"value", name}});
    }
    // Written for every tile, even one without a name: the reader refuses a used tile that lacks
    // `value`.
    SetAttributes(
        properties.append_child("property"),
        {{"name", "value"}, {"type", "int"}, {"value", std::to_string(tileset.values[id])}});
  }
}

std::string XmlText(const pugi::xml_document& document) {
  std::ostringstream text;
  document.save(text, " ");
  return text.str();
}

// Must be called before the root element is appended, as an XML declaration is only valid at the
// very start of the text.
pugi::xml_node AppendDeclaration(pugi::xml_document& document) {
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  SetAttributes(declaration, {{"version", "1.0"}, {"encoding", "UTF-8"}});
  return declaration;
}

std::string TmxText(const TiledMap& map) {
  pugi::xml_document document;
  AppendDeclaration(document);
  pugi::xml_node root = document.append_child("map");
  const std::string side = std::to_string(kPlaneSide);
  const std::string tile = std::to_string(kTilePixels);
  SetAttributes(root, {{"version", kTiledVersion},
                       {"tiledversion", kTiledProgramVersion},
                       {"orientation", "orthogonal"},
                       {"renderorder", "right-down"},
                       {"width", side},
                       {"height", side},
                       {"tilewidth", tile},
                       {"tileheight", tile},
                       {"infinite", "0"},
                       {"nextlayerid", "4"},
                       {"nextobjectid", "1"}});
  pugi::xml_node name = root.append_child("properties").append_child("property");
  SetAttributes(name, {{"name", "name"}, {"value", map.name}});
  for (const TiledTileset& tileset : map.tilesets) {
    pugi::xml_node node = root.append_child("tileset");
    // The firstgid belongs to the map's use of a tileset, so it stands here for both kinds; name,
    // picture and tiles are left to the tileset file when there is one.
    SetAttributes(node, {{"firstgid", std::to_string(tileset.firstGid)}});
    if (tileset.source.empty()) {
      SetTilesetElement(node, tileset);
    } else {
      SetAttributes(node, {{"source", tileset.source}});
    }
  }
  for (size_t k = 0; k < kLayerOrder.size(); ++k) {
    const size_t plane = kLayerOrder[k];
    pugi::xml_node layer = root.append_child("layer");
    // Ids count from 1 in drawing order, so the three layers take 1 to 3 and `nextlayerid` above
    // is the next free one, 4. The gids are indexed by plane and not by k: k = 1 writes the info
    // plane, which is plane 2.
    SetAttributes(layer, {{"id", std::to_string(k + 1)},
                          {"name", kPlaneNames[plane]},
                          {"width", side},
                          {"height", side}});
    pugi::xml_node data = layer.append_child("data");
    SetAttributes(data, {{"encoding", "csv"}});
    data.append_child(pugi::node_pcdata).set_value(CsvRows(map.gids[plane]).c_str());
  }
  return XmlText(document);
}

std::string TmjText(const TiledMap& map) {
  using Json = nlohmann::ordered_json;
  // Starts as an explicit array because a default Json is null, and a map without tilesets would
  // then say null instead of []. The same holds for `tiles`, `properties` and `layers` below.
  Json tilesets = Json::array();
  for (const TiledTileset& tileset : map.tilesets) {
    if (!tileset.source.empty()) {
      tilesets.push_back({{"firstgid", tileset.firstGid}, {"source", tileset.source}});
      continue;
    }
    Json tiles = Json::array();
    for (size_t id = 0; id < tileset.values.size(); ++id) {
      Json properties = Json::array();
      if (const std::string name = TileName(tileset, id); !name.empty()) {
        properties.push_back({{"name", "name"}, {"type", "string"}, {"value", name}});
      }
      properties.push_back({{"name", "value"}, {"type", "int"}, {"value", tileset.values[id]}});
      tiles.push_back({{"id", id}, {"properties", properties}});
    }
    tilesets.push_back({{"columns", tileset.columns},
                        {"firstgid", tileset.firstGid},
                        {"image", tileset.image},
                        {"imageheight", Rows(tileset) * kTilePixels},
                        {"imagewidth", tileset.columns * kTilePixels},
                        {"margin", 0},
                        {"name", tileset.name},
                        {"spacing", 0},
                        {"tilecount", tileset.values.size()},
                        {"tileheight", kTilePixels},
                        {"tiles", tiles},
                        {"tilewidth", kTilePixels}});
  }
  Json layers = Json::array();
  for (size_t k = 0; k < kLayerOrder.size(); ++k) {
    const size_t plane = kLayerOrder[k];
    // The gids go out as a plain array of numbers, without an `encoding` member; JsonLayers takes
    // data that is not a string in just this way.
    layers.push_back({{"data", map.gids[plane]},
                      {"height", kPlaneSide},
                      {"id", k + 1},
                      {"name", kPlaneNames[plane]},
                      {"opacity", 1},
                      {"type", "tilelayer"},
                      {"visible", true},
                      {"width", kPlaneSide},
                      {"x", 0},
                      {"y", 0}});
  }
  const Json document = {
      {"compressionlevel", -1},
      {"height", kPlaneSide},
      {"infinite", false},
      {"layers", layers},
      {"nextlayerid", 4},
      {"nextobjectid", 1},
      {"orientation", "orthogonal"},
      {"properties", {{{"name", "name"}, {"type", "string"}, {"value", map.name}}}},
      {"renderorder", "right-down"},
      {"tiledversion", kTiledProgramVersion},
      {"tileheight", kTilePixels},
      {"tilesets", tilesets},
      {"tilewidth", kTilePixels},
      {"type", "map"},
      {"version", kTiledVersion},
      {"width", kPlaneSide},
  };
  // dump() throws on a string that is not valid UTF-8, so the map, tileset and tile names and the
  // file names must be UTF-8 by the time they get here.
  return document.dump() + "\n";
}

} // namespace

// Only what follows the last dot counts: "a.b.TMX" is Tmx, while "a.tmx.bak" and a name without a
// dot give none. Only the letters A to Z are lowered, whatever the locale.
std::optional<TiledFormat> TiledFormatOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension == "tmx") return TiledFormat::Tmx;
  if (extension == "tmj") return TiledFormat::Tmj;
  return std::nullopt;
}

std::string TiledMapText(const TiledMap& map, TiledFormat format) {
  return format == TiledFormat::Tmx ? TmxText(map) : TmjText(map);
}

std::string TsxText(const TiledTileset& tileset) {
  pugi::xml_document document;
  AppendDeclaration(document);
  pugi::xml_node root = document.append_child("tileset");
  // Inside a map the <map> element carries these versions, but a tileset file needs them on its
  // own root. It gets no firstgid, since each map that names the file chooses its own.
  SetAttributes(root, {{"version", kTiledVersion}, {"tiledversion", kTiledProgramVersion}});
  SetTilesetElement(root, tileset);
  return XmlText(document);
}

} // namespace vexlan_tool
