// vexlan-tool's Tiled maps: levels exported to TMX and TMJ and imported
// again, maps changed as Tiled writes them (other layer encodings, tilesets
// in files of their own, cells painted and erased), the maps that import
// refuses, and the maps' pictures against render's: composed here from the
// tileset pictures, and drawn by Tiled's own programs when they are
// installed.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#ifdef VEXLAN_HAVE_ZSTD
#include <zstd.h>
#endif

#include "level/level.h"
#include "objects/objects.h"
#include "programs/demo/demo_data.h"
#include "programs/vexlan-tool/tiled.h"
#include "programs/vexlan-tool/tool.h"
#include "shell/program_state.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"
#include "tests/vexlan_tool/tool_fixture.h"

namespace {

using testing_support::ReadFile;
using testing_support::ReadText;
using testing_support::WriteFile;

using tool_fixture::Tool;
using Result = tool_fixture::ToolRun;

// An import may warn of cells whose values no object has (the tricky
// cells); nothing else may be said.
void Succeeds(const std::vector<std::string>& arguments) {
  const Result result = Tool(arguments);
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  const bool warning = arguments[0] == "import" &&
                       result.err.starts_with("vexlan-tool: warning: ") &&
                       result.err.ends_with(" that no object has (see vexlan-tool check)\n") &&
                       std::count(result.err.begin(), result.err.end(), '\n') == 1;
  if (!warning) {
    EXPECT_EQ(result.err, "");
  }
}

// The level as the JSON export writes it: its name and its three planes.
std::string LevelJson(const std::string& file, const std::string& level = "0") {
  const Result result = Tool({"export", file, level, "-o", "-"});
  EXPECT_EQ(result.code, 0) << result.err;
  return result.out;
}

nlohmann::json Planes(const std::string& file) { return nlohmann::json::parse(LevelJson(file)); }

// ---- Pictures ---------------------------------------------------------------
struct Rgba {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels; // 4 bytes a pixel
};

Rgba ReadRgba(const std::string& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Rgba rgba;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return rgba;
  image.format = PNG_FORMAT_RGBA;
  rgba.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgba.pixels.data(), 0, nullptr) == 0) {
    return Rgba{};
  }
  rgba.width = image.width;
  rgba.height = image.height;
  return rgba;
}

// A tileset of a map, inside it or in a file of its own (kept in `file`),
// and the folder that its picture's name starts from.
struct TilesetOfMap {
  std::shared_ptr<pugi::xml_document> file;
  pugi::xml_node node;
  std::filesystem::path folder;
};

TilesetOfMap FindTileset(const std::filesystem::path& folder, const pugi::xml_node& tileset) {
  const pugi::xml_attribute source = tileset.attribute("source");
  if (!source) return {nullptr, tileset, folder};
  const std::filesystem::path path = folder / source.as_string();
  auto file = std::make_shared<pugi::xml_document>();
  EXPECT_TRUE(file->load_file(path.c_str())) << path;
  return {file, file->child("tileset"), path.parent_path()};
}

// The map drawn from its tileset pictures, layer by layer from the bottom,
// each drawn pixel over what lies below; `only` keeps one layer.
Rgba ComposeTmx(const std::string& file, const std::string& only = "") {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_file(file.c_str()));
  const pugi::xml_node map = document.child("map");
  struct Set {
    uint32_t firstGid, columns;
    Rgba picture;
  };
  std::vector<Set> sets;
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  for (const pugi::xml_node& tileset : map.children("tileset")) {
    const TilesetOfMap found = FindTileset(folder, tileset);
    sets.push_back(
        {tileset.attribute("firstgid").as_uint(), found.node.attribute("columns").as_uint(),
         ReadRgba(
             (found.folder / found.node.child("image").attribute("source").as_string()).string())});
  }
  Rgba out{2048, 2048, std::vector<uint8_t>(2048 * 2048 * 4, 0)};
  for (const pugi::xml_node& layer : map.children("layer")) {
    if (!only.empty() && only != layer.attribute("name").as_string()) continue;
    std::stringstream csv(layer.child("data").text().as_string());
    std::string field;
    for (size_t cell = 0; std::getline(csv, field, ','); ++cell) {
      const uint32_t gid = static_cast<uint32_t>(std::stoul(field));
      if (gid == 0) continue;
      const Set* set = nullptr;
      for (const Set& candidate : sets) {
        if (candidate.firstGid <= gid) set = &candidate;
      }
      const uint32_t id = gid - set->firstGid;
      for (uint32_t j = 0; j < 16; ++j) {
        for (uint32_t i = 0; i < 16; ++i) {
          const uint8_t* from =
              &set->picture.pixels[((id / set->columns * 16 + j) * set->picture.width +
                                    id % set->columns * 16 + i) *
                                   4];
          uint8_t* to = &out.pixels[((cell / 128 * 16 + j) * 2048 + cell % 128 * 16 + i) * 4];
          if (from[3] == 255) std::copy(from, from + 4, to);
          if (from[3] != 0 && from[3] != 255) to[3] = 1; // a mismatch below
        }
      }
    }
  }
  return out;
}

// The pixels where the picture of the map differs from render's: an opaque
// pixel of another colour, or a transparent one where render does not show
// the colour of an empty cell (colour 0).
size_t Mismatches(const Rgba& map, const Rgba& render) {
  if (map.width != render.width || map.height != render.height) return SIZE_MAX;
  const std::vector<uint8_t> palette = ReadFile("vexlan.pal");
  const uint8_t empty[3] = {static_cast<uint8_t>(palette[0] << 2 | palette[0] >> 4),
                            static_cast<uint8_t>(palette[1] << 2 | palette[1] >> 4),
                            static_cast<uint8_t>(palette[2] << 2 | palette[2] >> 4)};
  size_t different = 0;
  for (size_t p = 0; p < map.pixels.size(); p += 4) {
    const uint8_t* drawn = &map.pixels[p];
    const uint8_t* rendered = &render.pixels[p];
    if (drawn[3] == 255) {
      different += !std::equal(drawn, drawn + 3, rendered);
    } else {
      different += drawn[3] != 0 || !std::equal(empty, empty + 3, rendered);
    }
  }
  return different;
}

Rgba Render(const std::string& file, const std::string& level, const std::string& planes) {
  std::vector<std::string> arguments = {"render", file, level, "-o", "render.png"};
  if (!planes.empty()) arguments.insert(arguments.end(), {"--planes", planes});
  EXPECT_EQ(Tool(arguments).code, 0);
  return ReadRgba("render.png");
}

// ---- Layer data as Tiled writes it ------------------------------------------
std::string Base64(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t group = static_cast<uint32_t>(bytes[i]) << 16 |
                           (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    const size_t present = std::min<size_t>(3, bytes.size() - i);
    for (size_t k = 0; k < 4; ++k) {
      text += k <= present ? kDigits[(group >> (18 - 6 * k)) & 63] : '=';
    }
  }
  return text;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes, int windowBits) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<uint8_t> packed(deflateBound(&stream, bytes.size()));
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

// The gids as base64 text, compressed first unless `compression` is empty,
// with the bytes `after` behind the compressed ones.
std::string EncodedGids(const std::vector<uint32_t>& gids, const std::string& compression,
                        const std::vector<uint8_t>& after = {}) {
  std::vector<uint8_t> bytes;
  for (const uint32_t gid : gids) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(gid >> shift));
  }
  if (compression == "zlib") bytes = Deflate(bytes, 15);
  if (compression == "gzip") bytes = Deflate(bytes, 31);
#ifdef VEXLAN_HAVE_ZSTD
  if (compression == "zstd") {
    std::vector<uint8_t> packed(ZSTD_compressBound(bytes.size()));
    packed.resize(ZSTD_compress(packed.data(), packed.size(), bytes.data(), bytes.size(), 3));
    bytes = packed;
  }
#endif
  bytes.insert(bytes.end(), after.begin(), after.end());
  return Base64(bytes);
}

std::vector<uint32_t> CsvGids(const pugi::xml_node& layer) {
  std::vector<uint32_t> gids;
  std::stringstream csv(layer.child("data").text().as_string());
  std::string field;
  while (std::getline(csv, field, ',')) gids.push_back(static_cast<uint32_t>(std::stoul(field)));
  return gids;
}

pugi::xml_node Layer(pugi::xml_document& document, const char* name) {
  return document.child("map").find_child_by_attribute("layer", "name", name);
}

void SetCsv(pugi::xml_node layer, const std::vector<uint32_t>& gids) {
  std::string text = "\n";
  for (size_t i = 0; i < gids.size(); ++i) {
    text += std::to_string(gids[i]) + (i + 1 < gids.size() ? "," : "\n");
  }
  layer.child("data").text().set(text.c_str());
}

void SaveXml(const pugi::xml_document& document, const std::string& file) {
  ASSERT_TRUE(document.save_file(file.c_str()));
}

nlohmann::json LoadJson(const std::string& file) { return nlohmann::json::parse(ReadText(file)); }

nlohmann::json& JsonLayer(nlohmann::json& map, const std::string& name) {
  for (nlohmann::json& layer : map["layers"]) {
    if (layer["name"] == name) return layer;
  }
  ADD_FAILURE() << "no layer " << name;
  return map;
}

// The layer `name` of the map moved into `depth` groups, each within the
// one before.
void NestInGroups(pugi::xml_document& document, const char* name, size_t depth) {
  pugi::xml_node map = document.child("map");
  const pugi::xml_node layer = Layer(document, name);
  pugi::xml_node group = map.insert_child_before("group", layer);
  for (size_t i = 1; i < depth; ++i) group = group.append_child("group");
  group.append_copy(layer);
  map.remove_child(layer);
}

void NestInGroups(nlohmann::json& map, const std::string& name, size_t depth) {
  nlohmann::json& layers = map["layers"];
  const auto found = std::find_if(layers.begin(), layers.end(), [&](const nlohmann::json& layer) {
    return layer["name"] == name;
  });
  nlohmann::json nested = std::move(*found);
  layers.erase(found);
  for (size_t i = 0; i < depth; ++i) {
    nlohmann::json group = {{"type", "group"}, {"name", "group"}};
    group["layers"] = nlohmann::json::array();
    group["layers"].push_back(std::move(nested));
    nested = std::move(group);
  }
  layers.push_back(std::move(nested));
}

// `count` more tilesets of one tile without a value, after the map's own.
void AddTilesets(pugi::xml_document& document, size_t count) {
  pugi::xml_node map = document.child("map");
  pugi::xml_node last = map.last_child();
  while (std::string_view(last.name()) != "tileset") last = last.previous_sibling();
  for (size_t k = 0; k < count; ++k) {
    last = map.insert_child_after("tileset", last);
    last.append_attribute("firstgid") = 100000 + k;
    last.append_attribute("tilecount") = 1;
  }
}

void AddTilesets(nlohmann::json& map, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    map["tilesets"].push_back({{"firstgid", 100000 + k}, {"tilecount", 1}});
  }
}

// The walls layer's data as base64 of these gids.
void SetEncodedWalls(pugi::xml_document& document, const std::string& text,
                     const std::string& compression) {
  pugi::xml_node data = Layer(document, "walls").child("data");
  data.attribute("encoding").set_value("base64");
  if (!compression.empty()) data.append_attribute("compression") = compression.c_str();
  data.text().set(text.c_str());
}

// The gid of the exported tile that stands for `value` in the tileset
// named `set` (inside the map in the folder, or in a file of its own).
uint32_t GidOf(const pugi::xml_document& document, const std::string& set, uint16_t value,
               const std::filesystem::path& folder = ".") {
  for (const pugi::xml_node& use : document.child("map").children("tileset")) {
    const TilesetOfMap tileset = FindTileset(folder, use);
    if (set != tileset.node.attribute("name").as_string()) continue;
    for (const pugi::xml_node& tile : tileset.node.children("tile")) {
      const pugi::xml_node property =
          tile.child("properties").find_child_by_attribute("property", "name", "value");
      if (property.attribute("value").as_uint() == value) {
        return use.attribute("firstgid").as_uint() + tile.attribute("id").as_uint();
      }
    }
  }
  ADD_FAILURE() << "no tile for " << value << " in " << set;
  return 0;
}

using TiledTest = tool_fixture::DemoDirectoryTest;

// Every demo level through both formats: the same name and planes again,
// the layers in the order the map display draws them, and the map drawn
// from its tileset pictures the same as render's picture, whole and layer
// by layer.
// The two forms of an exported map: on the shared tilesets, and with its
// tilesets inside it.
const std::vector<std::vector<std::string>> kForms = {{}, {"--embed"}};

std::vector<std::string> Joined(std::vector<std::string> arguments,
                                const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

TEST_F(TiledTest, DemoLevelsRoundTripAndLookAsRendered) {
  for (const auto& [slot, form] : {std::pair(0, kForms[0]), std::pair(1, kForms[0]),
                                   std::pair(2, kForms[1]), std::pair(3, kForms[0])}) {
    SCOPED_TRACE(slot);
    SCOPED_TRACE(form.empty() ? "shared tilesets" : "embedded tilesets");
    const std::string level = std::to_string(slot);
    for (const char* out : {"level.tmx", "level.tmj"}) {
      SCOPED_TRACE(out);
      Succeeds(Joined({"export", "demo.rtl", level, "-o", out}, form));
      Succeeds({"import", out, "-o", "back.rtl"});
      EXPECT_EQ(LevelJson("back.rtl"), LevelJson("demo.rtl", level));
    }
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file("level.tmx"));
    std::vector<std::string> layers;
    for (const pugi::xml_node& layer : document.child("map").children("layer")) {
      layers.push_back(layer.attribute("name").as_string());
    }
    EXPECT_EQ(layers, (std::vector<std::string>{"walls", "info", "sprites"}));
    EXPECT_EQ(Mismatches(ComposeTmx("level.tmx"), Render("demo.rtl", level, "")), 0u);
    for (const char* plane : {"walls", "sprites", "info"}) {
      EXPECT_EQ(Mismatches(ComposeTmx("level.tmx", plane), Render("demo.rtl", level, plane)), 0u)
          << plane;
    }
  }
}

// Cells that the demo does not have: a sprite over an info icon, a sprite
// square of colour 255 over a wall (drawn, unlike an icon's colour 255), an
// info value that draws nothing but must come back, values without objects
// and every cell of a row different.
class TiledFixtureTest : public TiledTest {
 protected:
  void SetUp() override {
    TiledTest::SetUp();
    const StartupData data = std::move(LoadStartupData().data);
    const auto firstWithIcon = [](const ObjectCatalogue& catalogue) {
      const ObjectDef* object = FirstObject(&catalogue);
      while (object != nullptr && !ObjectIcon(*object)) object = NextObject(&catalogue, object);
      return object;
    };
    const ObjectDef* sprite = firstWithIcon(*data.catalogues[PlaneId::Sprites]);
    const ObjectDef* info = firstWithIcon(*data.catalogues[PlaneId::Info]);
    ASSERT_TRUE(sprite != nullptr && info != nullptr);
    std::unique_ptr<Plane> walls = NewPlane(), sprites = NewPlane(), infos = NewPlane();
    for (uint16_t x = 0; x < 128; ++x) walls->cells[5 * 128 + x] = static_cast<uint16_t>(x * 300);
    sprites->cells[1 * 128 + 1] = sprite->id;
    infos->cells[1 * 128 + 1] = info->id;
    walls->cells[2 * 128 + 2] = 261;
    sprites->cells[2 * 128 + 2] = 0x03FF; // a square of colour 255
    infos->cells[3 * 128 + 3] = 0xE205;   // next level 5: nothing drawn
    infos->cells[3 * 128 + 4] = 10 * 256 + 20;
    ASSERT_TRUE(WriteLevelFile("fixture.rtl", "Caf\xE9 <&> \"x\"",
                               {walls.get(), sprites.get(), infos.get()}, gProgram.options));
    testing_support::ResetAll();
  }
};

TEST_F(TiledFixtureTest, TrickyCellsRoundTripAndLookAsRendered) {
  for (const std::vector<std::string>& form : kForms) {
    SCOPED_TRACE(form.empty() ? "shared tilesets" : "embedded tilesets");
    for (const char* out : {"fixture.tmx", "fixture.tmj"}) {
      SCOPED_TRACE(out);
      Succeeds(Joined({"export", "fixture.rtl", "0", "-o", out}, form));
      Succeeds({"import", out, "-o", "back.rtl"});
      EXPECT_EQ(LevelJson("back.rtl"), LevelJson("fixture.rtl"));
    }
    EXPECT_EQ(Mismatches(ComposeTmx("fixture.tmx"), Render("fixture.rtl", "0", "")), 0u);
    for (const char* plane : {"walls", "sprites", "info"}) {
      EXPECT_EQ(Mismatches(ComposeTmx("fixture.tmx", plane), Render("fixture.rtl", "0", plane)), 0u)
          << plane;
    }
  }
  // --name wins over the map's name; a map without one is named after its
  // file.
  Succeeds({"import", "fixture.tmx", "-o", "named.rtl", "--name", "Other"});
  EXPECT_EQ(Planes("named.rtl")["name"], "Other");
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file("fixture.tmx"));
  document.child("map").remove_child("properties");
  SaveXml(document, "unnamed.tmx");
  Succeeds({"import", "unnamed.tmx", "-o", "unnamed.rtl"});
  EXPECT_EQ(Planes("unnamed.rtl")["name"], "unnamed");
  // A UTF-8 file name longer than a level name loses whole characters.
  const std::string stem = std::string(22, 'k') + "\xC3\xA9"; // 22 letters and an e-acute
  SaveXml(document, stem + ".tmx");
  Succeeds({"import", stem + ".tmx", "-o", "long.rtl"});
  const ::Result<LevelDirectory> imported = ReadLevelDirectory("long.rtl");
  ASSERT_TRUE(imported && imported->slots[0]);
  EXPECT_EQ(LevelSlotName(*imported->slots[0]), std::string(22, 'k'));
}

// Every layer encoding and compression that Tiled writes, in both formats,
// reads back the same planes; so does a map whose info layer is missing,
// with an info plane of zeros.
TEST_F(TiledFixtureTest, EveryLayerEncodingReadsTheSamePlanes) {
  Succeeds({"export", "fixture.rtl", "0", "-o", "fixture.tmx"});
  Succeeds({"export", "fixture.rtl", "0", "-o", "fixture.tmj"});
  const nlohmann::json expected = Planes("fixture.rtl");
  std::vector<std::string> compressions = {"", "zlib", "gzip"};
#ifdef VEXLAN_HAVE_ZSTD
  compressions.push_back("zstd");
#endif
  for (const std::string& compression : compressions) {
    SCOPED_TRACE("base64 " + compression);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file("fixture.tmx"));
    for (const char* name : {"walls", "sprites", "info"}) {
      pugi::xml_node data = Layer(document, name).child("data");
      const std::string text =
          "\n   " + EncodedGids(CsvGids(Layer(document, name)), compression) + "\n  ";
      data.attribute("encoding").set_value("base64");
      if (!compression.empty()) data.append_attribute("compression") = compression.c_str();
      data.text().set(text.c_str());
    }
    SaveXml(document, "encoded.tmx");
    Succeeds({"import", "encoded.tmx", "-o", "encoded.rtl"});
    EXPECT_EQ(Planes("encoded.rtl"), expected);

    nlohmann::json map = LoadJson("fixture.tmj");
    for (const char* name : {"walls", "sprites", "info"}) {
      nlohmann::json& layer = JsonLayer(map, name);
      layer["data"] = EncodedGids(layer["data"].get<std::vector<uint32_t>>(), compression);
      layer["encoding"] = "base64";
      if (!compression.empty()) layer["compression"] = compression;
    }
    WriteFile("encoded.tmj", map.dump(1));
    Succeeds({"import", "encoded.tmj", "-o", "encoded.rtl"});
    EXPECT_EQ(Planes("encoded.rtl"), expected);
  }
  // The old XML form: one <tile gid="..."/> per cell, an empty cell without
  // its gid.
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file("fixture.tmx"));
  for (const char* name : {"walls", "sprites", "info"}) {
    const std::vector<uint32_t> gids = CsvGids(Layer(document, name));
    pugi::xml_node data = Layer(document, name).child("data");
    data.remove_attribute("encoding");
    data.remove_children();
    for (const uint32_t gid : gids) {
      pugi::xml_node tile = data.append_child("tile");
      if (gid != 0) tile.append_attribute("gid") = gid;
    }
  }
  document.child("map").remove_child(Layer(document, "info"));
  SaveXml(document, "tiles.tmx");
  Succeeds({"import", "tiles.tmx", "-o", "tiles.rtl"});
  nlohmann::json withoutInfo = expected;
  withoutInfo["info"] = nlohmann::json(std::vector<std::vector<int>>(128, std::vector<int>(128)));
  EXPECT_EQ(Planes("tiles.rtl"), withoutInfo);
}

// Tilesets moved into files of their own, as Tiled's "export tileset"
// does, in a folder beside the map: TSX from TMX, TSJ from TMJ and each
// from the other.
TEST_F(TiledFixtureTest, ExternalTilesetsAreRead) {
  Succeeds({"export", "fixture.rtl", "0", "-o", "fixture.tmx", "--embed"});
  Succeeds({"export", "fixture.rtl", "0", "-o", "fixture.tmj", "--embed"});
  std::filesystem::create_directory("maps");
  std::filesystem::create_directory("maps/sets");
  pugi::xml_document tmx;
  ASSERT_TRUE(tmx.load_file("fixture.tmx"));
  nlohmann::json tmj = LoadJson("fixture.tmj");
  size_t k = 0;
  for (pugi::xml_node tileset : tmx.child("map").children("tileset")) {
    const std::string name = tileset.attribute("name").as_string();
    const bool xml = k % 2 == 0; // walls and info as TSX, sprites as TSJ
    const std::string source = "sets/" + name + (xml ? ".tsx" : ".tsj");
    if (xml) {
      pugi::xml_document file;
      file.append_copy(tileset).remove_attribute("firstgid");
      SaveXml(file, "maps/" + source);
    } else {
      nlohmann::json file = tmj["tilesets"][k];
      file.erase("firstgid");
      file["type"] = "tileset";
      WriteFile("maps/" + source, file.dump(1));
    }
    const uint32_t firstGid = tileset.attribute("firstgid").as_uint();
    tileset.remove_children();
    for (auto attribute = tileset.first_attribute(); attribute;) {
      const auto next = attribute.next_attribute();
      tileset.remove_attribute(attribute);
      attribute = next;
    }
    tileset.append_attribute("firstgid") = firstGid;
    tileset.append_attribute("source") = source.c_str();
    tmj["tilesets"][k] = {{"firstgid", firstGid}, {"source", source}};
    ++k;
  }
  ASSERT_EQ(k, 3u);
  SaveXml(tmx, "maps/external.tmx");
  WriteFile("maps/external.tmj", tmj.dump(1));
  for (const char* file : {"maps/external.tmx", "maps/external.tmj"}) {
    SCOPED_TRACE(file);
    Succeeds({"import", file, "-o", "external.rtl"});
    EXPECT_EQ(Planes("external.rtl"), Planes("fixture.rtl"));
  }
}

// A map painted in Tiled with the shared tilesets: a cell of every object
// of every catalogue (most of them not in the level), cells set to values
// that the level has without an object (from its extra tileset) and a cell
// erased import with exactly those values, and the painted map looks as
// render draws the imported level.
TEST_F(TiledFixtureTest, AMapPaintedInTiledImportsThePaintedValues) {
  Succeeds({"export", "fixture.rtl", "0", "-o", "fixture.tmx"});
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file("fixture.tmx"));
  PerPlane<std::vector<uint32_t>> gids;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    gids[plane] = CsvGids(Layer(document, kPlaneNames[plane]));
  }
  nlohmann::json expected = Planes("fixture.rtl");
  const auto paint = [&](PlaneId plane, size_t x, size_t y, uint32_t gid, uint16_t value) {
    gids[plane][y * 128 + x] = gid;
    expected[kPlaneNames[static_cast<size_t>(plane)]][y][x] = value;
  };
  const StartupData data = std::move(LoadStartupData().data);
  size_t painted = 0;
  for (const PlaneId plane : {PlaneId::Walls, PlaneId::Sprites, PlaneId::Info}) {
    const ObjectCatalogue* catalogue = data.catalogues[plane].get();
    size_t k = 0;
    for (const ObjectDef* object = FirstObject(catalogue); object != nullptr;
         object = NextObject(catalogue, object), ++k) {
      const size_t x = k % 64 * 2;
      const size_t y = 20 + 10 * static_cast<size_t>(plane) + k / 64;
      paint(plane, x, y, GidOf(document, kPlaneNames[static_cast<size_t>(plane)], object->id),
            object->id);
      ++painted;
    }
  }
  testing_support::ResetAll();
  ASSERT_GT(painted, 30u);
  paint(PlaneId::Walls, 0, 0, GidOf(document, "fixture-extra", 900), 900);
  paint(PlaneId::Walls, 9, 7, GidOf(document, "fixture-extra", 261), 261);
  paint(PlaneId::Sprites, 1, 1, 0, 0); // erased
  paint(PlaneId::Sprites, 50, 100, GidOf(document, "fixture-extra", 0x03FF), 0x03FF);
  paint(PlaneId::Info, 3, 3, GidOf(document, "fixture-extra", 10 * 256 + 20), 10 * 256 + 20);
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    SetCsv(Layer(document, kPlaneNames[plane]), gids[plane]);
  }
  SaveXml(document, "painted.tmx");
  Succeeds({"import", "painted.tmx", "-o", "painted.rtl"});
  EXPECT_EQ(Planes("painted.rtl"), expected);
  EXPECT_EQ(Mismatches(ComposeTmx("painted.tmx"), Render("painted.rtl", "0", "")), 0u);
}

// Maps as Tiled users leave them: layer names in another case of letters,
// layers in groups up to 64 deep, up to 65,536 tilesets (here most of them
// unused), object layers, and tile layers that name no plane. They import
// the planes of the level; each tile layer of no plane is named in a
// warning, and the cells whose values no object has are counted in the
// same warning as JSON import gives.
TEST_F(TiledFixtureTest, LooselyNamedLayersImportWithWarnings) {
  Succeeds({"export", "fixture.rtl", "0", "-o", "fixture.tmx", "--embed"});
  Succeeds({"export", "fixture.rtl", "0", "-o", "fixture.tmj", "--embed"});
  Succeeds({"export", "fixture.rtl", "0", "-o", "fixture.json"});
  const Result json = Tool({"import", "fixture.json", "-o", "json.rtl"});
  ASSERT_EQ(json.code, 0);
  const std::string unknown = json.err;
  ASSERT_TRUE(unknown.starts_with("vexlan-tool: warning: ")) << unknown;
  EXPECT_EQ(Tool({"import", "fixture.tmx", "-o", "back.rtl"}).err, unknown);
  EXPECT_EQ(Tool({"import", "fixture.tmj", "-o", "back.rtl"}).err, unknown);
  const std::string passedOver = " is passed over (the planes are walls, sprites and info)\n";

  pugi::xml_document tmx;
  ASSERT_TRUE(tmx.load_file("fixture.tmx"));
  pugi::xml_node map = tmx.child("map");
  map.append_copy(Layer(tmx, "walls")).attribute("name") = "walls copy";
  map.append_child("objectgroup").append_attribute("name") = "notes";
  Layer(tmx, "walls").attribute("name") = "Walls";
  Layer(tmx, "sprites").attribute("name") = "SPRITES";
  NestInGroups(tmx, "info", 64);
  AddTilesets(tmx, 65536 - 3);
  SaveXml(tmx, "loose.tmx");

  nlohmann::json tmj = LoadJson("fixture.tmj");
  nlohmann::json copy = JsonLayer(tmj, "info");
  copy["name"] = "info\ncopy";
  tmj["layers"].push_back(copy);
  tmj["layers"].push_back({{"type", "objectgroup"}, {"name", "notes"}, {"objects", {}}});
  JsonLayer(tmj, "walls")["name"] = "WALLS";
  JsonLayer(tmj, "info")["name"] = "Info";
  NestInGroups(tmj, "sprites", 64);
  AddTilesets(tmj, 65536 - 3);
  WriteFile("loose.tmj", tmj.dump());

  const std::pair<std::string, std::string> cases[] = {
      {"loose.tmx", "vexlan-tool: warning: layer 'walls copy'" + passedOver},
      {"loose.tmj", "vexlan-tool: warning: layer 'info\\ncopy'" + passedOver},
  };
  for (const auto& [file, warning] : cases) {
    SCOPED_TRACE(file);
    const Result result = Tool({"import", file, "-o", "loose.rtl"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, warning + unknown);
    EXPECT_EQ(Planes("loose.rtl"), Planes("fixture.rtl"));
  }

  // Many layers of no plane: ten are named, the others counted.
  pugi::xml_document copies;
  ASSERT_TRUE(copies.load_file("fixture.tmx"));
  for (int k = 0; k < 12; ++k) {
    copies.child("map").append_copy(Layer(copies, "walls")).attribute("name") =
        ("copy " + std::to_string(k)).c_str();
  }
  SaveXml(copies, "copies.tmx");
  std::string expected;
  for (int k = 0; k < 10; ++k) {
    expected += "vexlan-tool: warning: layer 'copy " + std::to_string(k) + "'" + passedOver;
  }
  expected += "vexlan-tool: warning: 2 more layers are passed over\n" + unknown;
  const Result result = Tool({"import", "copies.tmx", "-o", "copies.rtl"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.err, expected);
}

// A tileset file that the map names many times (here 1000, in no order of
// their first gids, and one inline tileset after them with the first gid
// of one of them) is read once, and every gid takes the value of its tile
// in the tileset where it falls: the named-first of those with the
// greatest first gid not above it.
TEST(TiledReading, ATilesetFileNamedManyTimesIsReadOnce) {
  constexpr uint32_t kUses = 1000;
  constexpr uint32_t kTiles = 1000;
  const auto firstGid = [](uint32_t k) { return 1 + k * kTiles; };
  std::vector<uint32_t> walls(128 * 128);
  std::vector<uint16_t> expected(walls.size());
  for (size_t cell = 0; cell < walls.size(); ++cell) {
    const auto id = static_cast<uint32_t>(cell / 7 % kTiles);
    walls[cell] = firstGid(static_cast<uint32_t>(cell % kUses)) + id;
    expected[cell] = static_cast<uint16_t>(id + 1);
  }
  std::string tsx = "<tileset name=\"big\" tilecount=\"1000\">";
  nlohmann::json tsj = {{"name", "big"}, {"tilecount", kTiles}, {"tiles", nlohmann::json::array()}};
  for (uint32_t id = 0; id < kTiles; ++id) {
    tsx += "<tile id=\"" + std::to_string(id) + "\"><properties><property name=\"value\" value=\"" +
           std::to_string(id + 1) + "\"/></properties></tile>";
    tsj["tiles"].push_back({{"id", id}, {"properties", {{{"name", "value"}, {"value", id + 1}}}}});
  }
  tsx += "</tileset>";
  const std::string lateTileset = "<tileset firstgid=\"1\" name=\"late\" tilecount=\"1000\"/>";
  std::string tmx = "<map width=\"128\" height=\"128\">";
  nlohmann::json tmj = {{"width", 128}, {"height", 128}, {"tilesets", nlohmann::json::array()}};
  for (uint32_t j = 0; j < kUses; ++j) {
    const uint32_t k = j * 7919 % kUses; // every use once, out of order
    tmx += "<tileset firstgid=\"" + std::to_string(firstGid(k)) + "\" source=\"big.tsx\"/>";
    tmj["tilesets"].push_back({{"firstgid", firstGid(k)}, {"source", "big.tsj"}});
  }
  tmx += lateTileset + "<layer name=\"walls\"><data encoding=\"csv\">";
  tmj["tilesets"].push_back({{"firstgid", 1}, {"name", "late"}, {"tilecount", kTiles}});
  for (size_t cell = 0; cell < walls.size(); ++cell) {
    tmx += (cell == 0 ? "" : ",") + std::to_string(walls[cell]);
  }
  tmx += "</data></layer></map>";
  tmj["layers"] = {{{"type", "tilelayer"}, {"name", "walls"}, {"data", walls}}};

  const std::pair<vexlan_tool::TiledFormat, std::string> maps[] = {
      {vexlan_tool::TiledFormat::Tmx, tmx}, {vexlan_tool::TiledFormat::Tmj, tmj.dump()}};
  for (const auto& [format, text] : maps) {
    SCOPED_TRACE(text.substr(0, 40));
    std::map<std::string, int> reads;
    const vexlan_tool::TilesetReader reader =
        [&](const std::string& source) -> std::optional<std::string> {
      ++reads[source];
      return source == "big.tsx" ? tsx : tsj.dump();
    };
    const vexlan_tool::Reasoned<vexlan_tool::TiledLevel> level =
        vexlan_tool::ReadTiledMap(text, format, reader);
    ASSERT_TRUE(level) << level.reason();
    EXPECT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads.begin()->second, 1);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), level->planes[0]->cells.begin()));
  }
}

struct Refusal {
  std::string what;
  std::string file; // written from `change` applied to the exported map
  std::function<void(pugi::xml_document&, nlohmann::json&)> change;
  std::string message; // part of the one error line
};

// Each map that is not a level: exit 1, one line naming the input, and the
// level file that was there before left as it was.
TEST_F(TiledFixtureTest, MapsThatHoldNoLevelAreRefused) {
  Succeeds({"export", "fixture.rtl", "0", "-o", "fixture.tmx", "--embed"});
  Succeeds({"export", "fixture.rtl", "0", "-o", "fixture.tmj", "--embed"});
  const auto setGid = [](pugi::xml_document& document, const char* layer, size_t cell,
                         uint32_t gid) {
    std::vector<uint32_t> gids = CsvGids(Layer(document, layer));
    gids[cell] = gid;
    SetCsv(Layer(document, layer), gids);
  };
  const auto setValue = [](pugi::xml_document& document, const char* value) {
    document.child("map")
        .child("tileset")
        .child("tile")
        .child("properties")
        .child("property")
        .attribute("value")
        .set_value(value);
  };
  std::vector<Refusal> refusals = {
      {"narrow map", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) { d.child("map").attribute("width") = 64; },
       "the map is 64 x 128 cells, not 128 x 128"},
      {"short map", "bad.tmj", [](pugi::xml_document&, nlohmann::json& j) { j["height"] = 127; },
       "the map is 128 x 127 cells, not 128 x 128"},
      {"infinite", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) { d.child("map").attribute("infinite") = 1; },
       "the map is infinite"},
      {"infinite", "bad.tmj", [](pugi::xml_document&, nlohmann::json& j) { j["infinite"] = true; },
       "the map is infinite"},
      {"flipped", "bad.tmx",
       [&](pugi::xml_document& d, nlohmann::json&) { setGid(d, "walls", 130, 0x80000001); },
       "layer 'walls' cell (2, 1) holds a flipped or rotated tile"},
      {"rotated", "bad.tmj",
       [](pugi::xml_document&, nlohmann::json& j) { JsonLayer(j, "info")["data"][5] = 0x20000001; },
       "layer 'info' cell (5, 0) holds a flipped or rotated tile"},
      {"no tileset", "bad.tmx",
       [&](pugi::xml_document& d, nlohmann::json&) { setGid(d, "sprites", 1, 5000); },
       "layer 'sprites' cell (1, 0) holds gid 5000, which names no tileset's tile"},
      {"no value", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) {
         d.child("map").child("tileset").child("tile").remove_child("properties");
       },
       "tile 0 of tileset 'walls' has no property 'value'"},
      {"no value", "bad.tmj",
       [](pugi::xml_document&, nlohmann::json& j) {
         j["tilesets"][0]["tiles"][0].erase("properties");
       },
       "tile 0 of tileset 'walls' has no property 'value'"},
      {"value too large", "bad.tmx",
       [&](pugi::xml_document& d, nlohmann::json&) { setValue(d, "65536"); },
       "has the value 65536, outside 0 to 65535"},
      {"negative value", "bad.tmj",
       [](pugi::xml_document&, nlohmann::json& j) {
         j["tilesets"][0]["tiles"][0]["properties"][0]["value"] = -1;
       },
       "has the value -1, outside 0 to 65535"},
      {"value not a number", "bad.tmx",
       [&](pugi::xml_document& d, nlohmann::json&) { setValue(d, "wall"); },
       "has the value 'wall', which is not a whole number"},
      {"short layer", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) {
         Layer(d, "info").child("data").text().set("0,0,0");
       },
       "layer 'info' holds 3 cells, not 16384"},
      {"unknown compression", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) {
         pugi::xml_node data = Layer(d, "walls").child("data");
         data.attribute("encoding").set_value("base64");
         data.append_attribute("compression") = "lzma";
         data.text().set("AAAA");
       },
       "unknown compression 'lzma'"},
      {"missing tileset file", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) {
         pugi::xml_node tileset = d.child("map").child("tileset");
         tileset.remove_children();
         tileset.append_attribute("source") = "gone.tsx";
       },
       "the tileset file 'gone.tsx' cannot be read"},
      // Hostile maps: no stack overflow, no runaway, one line.
      {"65 nested groups", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) { NestInGroups(d, "walls", 65); },
       "groups are nested more than 64 deep"},
      {"65 nested groups", "bad.tmj",
       [](pugi::xml_document&, nlohmann::json& j) { NestInGroups(j, "walls", 65); },
       "groups are nested more than 64 deep"},
      {"2000 nested groups", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) { NestInGroups(d, "walls", 2000); },
       "groups are nested more than 64 deep"},
      {"100 nested groups", "bad.tmj",
       [](pugi::xml_document&, nlohmann::json& j) { NestInGroups(j, "walls", 100); },
       "the JSON text is nested deeper than 192 levels"},
      {"65,537 tilesets", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) { AddTilesets(d, 65537 - 3); },
       "the map has more than 65536 tilesets"},
      {"65,537 tilesets", "bad.tmj",
       [](pugi::xml_document&, nlohmann::json& j) { AddTilesets(j, 65537 - 3); },
       "the map has more than 65536 tilesets"},
      // Layers.
      {"two walls layers", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) {
         d.child("map").append_copy(Layer(d, "walls")).attribute("name") = "Walls";
       },
       "the layers 'walls' and 'Walls' are both the walls plane"},
      {"two walls layers", "bad.tmj",
       [](pugi::xml_document&, nlohmann::json& j) { JsonLayer(j, "info")["name"] = "WALLS"; },
       "the layers 'walls' and 'WALLS' are both the walls plane"},
      // Numbers are plain decimals.
      {"hexadecimal width", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) { d.child("map").attribute("width") = "0x80"; },
       "width '0x80' is not a whole number"},
      {"height with a suffix", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) {
         d.child("map").attribute("height") = "128abc";
       },
       "height '128abc' is not a whole number"},
      {"infinite in hexadecimal", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) { d.child("map").attribute("infinite") = "0x0"; },
       "infinite '0x0' is not a whole number from 0 to 1"},
      {"firstgid with a suffix", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) {
         d.child("map").child("tileset").attribute("firstgid") = "1st";
       },
       "firstgid '1st' is not a whole number"},
      {"tilecount in hexadecimal", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) {
         d.child("map").child("tileset").attribute("tilecount") = "0x10";
       },
       "tilecount '0x10' is not a whole number"},
      {"tile id with a sign", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) {
         d.child("map").child("tileset").child("tile").attribute("id") = "+0";
       },
       "tile id '+0' is not a whole number"},
      {"tile gid in hexadecimal", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) {
         pugi::xml_node data = Layer(d, "walls").child("data");
         data.remove_attribute("encoding");
         data.remove_children();
         data.append_child("tile").append_attribute("gid") = "0x1";
       },
       "the gid '0x1' is not a whole number"},
      {"CSV gid at a line's start", "bad.tmx",
       [](pugi::xml_document& d, nlohmann::json&) {
         Layer(d, "walls").child("data").text().set("\n1,1,\n12x,\n1");
       },
       "the gid '12x' is not a whole number from 0 to 4294967295"},
      {"tileset name with a line break", "bad.tmj",
       [](pugi::xml_document&, nlohmann::json& j) {
         j["tilesets"][0]["name"] = "wa\nlls";
         j["tilesets"][0]["tiles"][0].erase("properties");
       },
       "tile 0 of tileset 'wa\\nlls' has no property 'value'"},
  };
  // Compressed data followed by other bytes, and compressed data that
  // unpacks to far more than a layer.
  std::vector<std::string> compressions = {"zlib", "gzip"};
#ifdef VEXLAN_HAVE_ZSTD
  compressions.push_back("zstd");
#endif
  const std::vector<uint32_t> bomb(1 << 20, 0);
  for (const std::string& compression : compressions) {
    refusals.push_back({compression + " and more bytes", "bad.tmx",
                        [compression](pugi::xml_document& d, nlohmann::json&) {
                          SetEncodedWalls(
                              d, EncodedGids(CsvGids(Layer(d, "walls")), compression, {1, 2, 3}),
                              compression);
                        },
                        "bytes follow the compressed layer data"});
    refusals.push_back({compression + " bomb", "bad.tmx",
                        [compression, &bomb](pugi::xml_document& d, nlohmann::json&) {
                          SetEncodedWalls(d, EncodedGids(bomb, compression), compression);
                        },
                        "the compressed layer data is more than 65536 bytes unpacked"});
  }
  const std::vector<uint8_t> before = ReadFile("fixture.rtl");
  const auto refuse = [&](const std::string& file, const std::string& message) {
    const Result result = Tool({"import", file, "-o", "fixture.rtl"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(result.err.starts_with("vexlan-tool: " + file + ": ")) << result.err;
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile("fixture.rtl"), before);
    const Result fresh = Tool({"import", file, "-o", "fresh.rtl"});
    EXPECT_EQ(fresh.code, 1);
    EXPECT_FALSE(std::filesystem::exists("fresh.rtl"));
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what + " " + refusal.file);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file("fixture.tmx"));
    nlohmann::json map = LoadJson("fixture.tmj");
    refusal.change(document, map);
    if (refusal.file.ends_with(".tmx")) {
      SaveXml(document, refusal.file);
    } else {
      WriteFile(refusal.file, map.dump());
    }
    refuse(refusal.file, refusal.message);
  }
  WriteFile("broken.tmx", std::string("<map width=\"128\" height=\"128\"><layer>"));
  refuse("broken.tmx", "malformed XML");
  WriteFile("broken.tmj", std::string("{\"width\": 128, \"height\": "));
  refuse("broken.tmj", "malformed JSON");
  refuse("absent.tmx", "cannot be read");
}

// ---- Shared tilesets and worlds ---------------------------------------------
// The files of a folder, by name.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The value and name properties of a tileset file's tiles, in tile order.
std::vector<std::pair<int, std::string>> TilesOf(const std::string& tsx) {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_file(tsx.c_str())) << tsx;
  std::vector<std::pair<int, std::string>> tiles;
  int id = 0;
  for (const pugi::xml_node& tile : document.child("tileset").children("tile")) {
    EXPECT_EQ(tile.attribute("id").as_int(), id++);
    const pugi::xml_node properties = tile.child("properties");
    tiles.emplace_back(
        properties.find_child_by_attribute("property", "name", "value").attribute("value").as_int(),
        properties.find_child_by_attribute("property", "name", "name")
            .attribute("value")
            .as_string());
  }
  return tiles;
}

// Files whose times were set long ago, to tell later whether they were
// written again.
const std::filesystem::file_time_type kLongAgo =
    std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);

void AgeFiles(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::filesystem::last_write_time(entry.path(), kLongAgo);
  }
}

bool Rewritten(const std::string& file) {
  return std::filesystem::last_write_time(file) != kLongAgo;
}

// The tilesets of the whole catalogues: a tile for the first object of
// every id but 0, in catalogue order, with its value and name; a second
// run writes nothing, and a changed catalogue rewrites its tileset alone,
// keeping the replaced file as a numbered backup.
TEST_F(TiledTest, TilesetsHoldEveryObjectAndAreRewrittenOnlyWhenChanged) {
  {
    std::ofstream walls("wall.def", std::ios::app);
    walls << "\"1\" \"STONES\" \"0\" \"Second brick\"\n\"0\" \"PANEL\" \"0\" \"Nothing\"\n";
  }
  Succeeds({"tilesets", "-o", "sets"});
  EXPECT_EQ(FilesIn("sets"), (std::vector<std::string>{"info.png", "info.tsx", "sprites.png",
                                                       "sprites.tsx", "walls.png", "walls.tsx"}));
  const StartupData data = std::move(LoadStartupData().data);
  for (const PlaneId plane : {PlaneId::Walls, PlaneId::Sprites, PlaneId::Info}) {
    SCOPED_TRACE(kPlaneNames[static_cast<size_t>(plane)]);
    const std::vector<std::pair<int, std::string>> tiles =
        TilesOf(std::string("sets/") + kPlaneNames[static_cast<size_t>(plane)] + ".tsx");
    std::set<int> ids;
    const ObjectCatalogue* catalogue = data.catalogues[plane].get();
    for (const ObjectDef* object = FirstObject(catalogue); object != nullptr;
         object = NextObject(catalogue, object)) {
      if (object->id != 0) ids.insert(object->id);
    }
    EXPECT_EQ(tiles.size(), ids.size());
    std::set<int> values;
    for (const auto& [value, name] : tiles) {
      EXPECT_TRUE(values.insert(value).second) << value << " twice";
      EXPECT_NE(value, 0);
      EXPECT_FALSE(name.empty()) << value;
    }
  }
  testing_support::ResetAll();
  const std::vector<std::pair<int, std::string>> walls = TilesOf("sets/walls.tsx");
  ASSERT_GE(walls.size(), 2u);
  EXPECT_EQ(walls[0], std::pair(1, std::string("Red brick")));
  EXPECT_EQ(walls[1], std::pair(2, std::string("Grey stone")));

  AgeFiles("sets");
  Succeeds({"tilesets", "-o", "sets"});
  for (const std::string& file : FilesIn("sets")) EXPECT_FALSE(Rewritten("sets/" + file)) << file;

  std::string definitions = ReadText("wall.def");
  definitions.replace(definitions.find("Red brick"), 9, "Dark brick");
  WriteFile("wall.def", definitions);
  std::filesystem::remove("wall.bin");
  Succeeds({"tilesets", "-o", "sets"});
  EXPECT_EQ(TilesOf("sets/walls.tsx")[0], std::pair(1, std::string("Dark brick")));
  EXPECT_TRUE(Rewritten("sets/walls.tsx"));
  for (const char* file : {"walls.png", "sprites.tsx", "sprites.png", "info.tsx", "info.png"}) {
    EXPECT_FALSE(Rewritten(std::string("sets/") + file)) << file;
  }
  EXPECT_EQ(FilesIn("sets"),
            (std::vector<std::string>{"info.png", "info.tsx", "sprites.png", "sprites.tsx",
                                      "walls.png", "walls.tsx", "walls.tsx.~1~"}));
}

// Maps refer to the tilesets of their folder; a level whose values all
// have objects gets no tileset of its own, one with values that none has
// gets OUT-extra.tsx with a tile for each, named as the status line names
// it; value 0 is gid 0 in every layer; exporting again leaves no backup.
TEST_F(TiledFixtureTest, MapsShareTheTilesetsAndHaveAnExtraOneOnlyWhenNeeded) {
  std::filesystem::create_directory("maps");
  for (int round = 0; round < 2; ++round) {
    Succeeds({"export", "demo.rtl", "1", "-o", "maps/cellars.tmx"});
    Succeeds({"export", "demo.rtl", "1", "-o", "maps/cellars.tmj"});
    Succeeds({"export", "fixture.rtl", "0", "-o", "maps/fixture.tmx"});
  }
  EXPECT_EQ(FilesIn("maps"),
            (std::vector<std::string>{"cellars.tmj", "cellars.tmx", "fixture-extra.png",
                                      "fixture-extra.tsx", "fixture.tmx", "info.png", "info.tsx",
                                      "sprites.png", "sprites.tsx", "walls.png", "walls.tsx"}));
  const nlohmann::json tmj = LoadJson("maps/cellars.tmj");
  std::vector<std::string> sources;
  for (const nlohmann::json& tileset : tmj["tilesets"]) sources.push_back(tileset["source"]);
  EXPECT_EQ(sources, (std::vector<std::string>{"walls.tsx", "sprites.tsx", "info.tsx"}));

  const std::vector<std::pair<int, std::string>> extra = TilesOf("maps/fixture-extra.tsx");
  const auto has = [&extra](int value, const std::string& name) {
    return std::find(extra.begin(), extra.end(), std::pair(value, name)) != extra.end();
  };
  EXPECT_TRUE(has(261, "walls value 261 (no object)"));
  EXPECT_TRUE(has(0x03FF, "sprites value 1023 (no object)"));
  EXPECT_TRUE(has(0xE205, "Next level: 5"));
  EXPECT_TRUE(has(10 * 256 + 20, "XY position or delay time: 10,20"));
  EXPECT_FALSE(has(0, ""));

  pugi::xml_document document;
  ASSERT_TRUE(document.load_file("maps/fixture.tmx"));
  const nlohmann::json planes = Planes("fixture.rtl");
  for (const char* plane : {"walls", "sprites", "info"}) {
    const std::vector<uint32_t> gids = CsvGids(Layer(document, plane));
    for (size_t cell = 0; cell < gids.size(); ++cell) {
      if ((gids[cell] == 0) != (planes[plane][cell / 128][cell % 128] == 0)) {
        ADD_FAILURE() << plane << " cell " << cell << " gid " << gids[cell];
        break;
      }
    }
  }
  Succeeds({"import", "maps/fixture.tmx", "-o", "back.rtl"});
  EXPECT_EQ(Planes("back.rtl"), planes);
}

// A pack of levels in slots 0, 3 and 11 as a world: a map per level named by
// its slot and name, the shared tilesets once, the world in rows of ten by
// slot and a project of the folder; importing the world gives the pack
// again, the same slots, names and cells.
TEST_F(TiledFixtureTest, APackGoesToAWorldAndBack) {
  Succeeds({"put", "pack.rtl", "0", "demo.rtl", "0"});
  Succeeds({"put", "pack.rtl", "3", "demo.rtl", "1"});
  Succeeds({"put", "pack.rtl", "11", "fixture.rtl"});
  Succeeds({"export", "pack.rtl", "--all", "-o", "world"});
  EXPECT_EQ(FilesIn("world"), (std::vector<std::string>{
                                  "00-entry-hall.tmx", "03-stone-cellars.tmx", "11-caf-x-extra.png",
                                  "11-caf-x-extra.tsx", "11-caf-x.tmx", "info.png", "info.tsx",
                                  "pack.rtl.tiled-project", "pack.rtl.world", "sprites.png",
                                  "sprites.tsx", "walls.png", "walls.tsx"}));
  const nlohmann::json world = LoadJson("world/pack.rtl.world");
  EXPECT_EQ(world["type"], "world");
  const nlohmann::json expectedMaps = {
      {{"fileName", "00-entry-hall.tmx"}, {"height", 2048}, {"width", 2048}, {"x", 0}, {"y", 0}},
      {{"fileName", "03-stone-cellars.tmx"},
       {"height", 2048},
       {"width", 2048},
       {"x", 3 * 2064},
       {"y", 0}},
      {{"fileName", "11-caf-x.tmx"}, {"height", 2048}, {"width", 2048}, {"x", 2064}, {"y", 2064}},
  };
  EXPECT_EQ(world["maps"], expectedMaps);
  EXPECT_EQ(LoadJson("world/pack.rtl.tiled-project")["folders"], nlohmann::json({"."}));

  Succeeds({"import", "world/pack.rtl.world", "-o", "back.rtl"});
  const Result same = Tool({"diff", "pack.rtl", "back.rtl"});
  EXPECT_EQ(same.code, 0) << same.out << same.err;
  EXPECT_EQ(same.out, "");

  // Exported again: nothing is rewritten.
  AgeFiles("world");
  Succeeds({"export", "pack.rtl", "--all", "-o", "world"});
  for (const std::string& file : FilesIn("world")) {
    EXPECT_FALSE(Rewritten("world/" + file)) << file;
  }

  // Maps whose names carry no slot go into the slots left, in the world's
  // order, named after their files when they have no name property.
  std::filesystem::create_directory("plain");
  for (const std::string& file : FilesIn("world")) {
    std::filesystem::copy_file("world/" + file, "plain/" + file);
  }
  pugi::xml_document cellars;
  ASSERT_TRUE(cellars.load_file("world/03-stone-cellars.tmx"));
  cellars.child("map").remove_child("properties");
  SaveXml(cellars, "plain/cellars.tmx");
  std::filesystem::rename("plain/00-entry-hall.tmx", "plain/hall.tmx");
  WriteFile("plain/plain.world", nlohmann::json({{"maps",
                                                  {{{"fileName", "11-caf-x.tmx"}},
                                                   {{"fileName", "cellars.tmx"}},
                                                   {{"fileName", "hall.tmx"}}}}})
                                     .dump());
  Succeeds({"import", "plain/plain.world", "-o", "plain.rtl"});
  const Result listed = Tool({"list", "plain.rtl", "--json"});
  const nlohmann::json list = nlohmann::json::parse(listed.out);
  std::vector<std::pair<int, std::string>> slots;
  for (const nlohmann::json& level : list["levels"]) {
    slots.emplace_back(level["slot"], level["name"]);
  }
  EXPECT_EQ(slots, (std::vector<std::pair<int, std::string>>{
                       {0, "cellars"}, {1, "Entry hall"}, {11, "Caf\u00e9 <&> \"x\""}}));
}

// A world that cannot be read, or one of whose maps is refused, writes
// nothing, with one line that names the world or the map.
TEST_F(TiledFixtureTest, WorldsThatHoldNoPackAreRefused) {
  std::filesystem::create_directory("w");
  Succeeds({"export", "fixture.rtl", "0", "-o", "w/05-a.tmx"});
  std::filesystem::copy_file("w/05-a.tmx", "w/05-b.tmx");
  pugi::xml_document narrow;
  ASSERT_TRUE(narrow.load_file("w/05-a.tmx"));
  narrow.child("map").attribute("width") = 64;
  SaveXml(narrow, "w/narrow.tmx");
  const auto world = [](const std::vector<std::string>& files) {
    nlohmann::json maps = nlohmann::json::array();
    for (const std::string& file : files) maps.push_back({{"fileName", file}});
    return nlohmann::json({{"maps", maps}, {"type", "world"}}).dump();
  };
  const std::pair<std::string, std::string> cases[] = {
      {world({"05-a.tmx", "05-b.tmx"}), "w/t.world: w/05-a.tmx and w/05-b.tmx are both slot 5"},
      {world({"05-a.tmx", "narrow.tmx"}), "w/narrow.tmx: the map is 64 x 128 cells, not 128 x 128"},
      {world({"gone.tmx"}), "w/gone.tmx: cannot be read (No such file or directory)"},
      {world({"05-a.png"}), "w/05-a.png: not a .tmx or .tmj map"},
      {world({}), "w/t.world: the world lists no maps"},
      {R"({"maps": [{"x": 0}]})", "w/t.world: not a Tiled world: a map without a fileName"},
      {R"({"patterns": []})", "w/t.world: not a Tiled world: no list of maps"},
      {R"({"maps": [)", "w/t.world: malformed JSON"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    WriteFile("w/t.world", text);
    const Result result = Tool({"import", "w/t.world", "-o", "out.rtl"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "vexlan-tool: " + message + "\n");
    EXPECT_FALSE(std::filesystem::exists("out.rtl"));
  }
  EXPECT_EQ(Tool({"import", "w/t.world", "-o", "out.rtl", "--name", "x"}).code, 2);
  EXPECT_EQ(Tool({"export", "fixture.rtl", "0", "--all", "-o", "w"}).code, 2);
  EXPECT_EQ(Tool({"export", "fixture.rtl", "--all"}).code, 2);
  EXPECT_EQ(Tool({"export", "fixture.rtl", "0", "-o", "x.json", "--embed"}).code, 2);
}

// ---- Tiled's own programs -----------------------------------------------------
bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

int Shell(const std::string& command) {
  // Qt's offscreen platform: no display needed.
  const std::string line =
      "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=\"$PWD/runtime\" " + command + " >tiled.log 2>&1";
  std::filesystem::create_directories("runtime");
  std::filesystem::permissions("runtime", std::filesystem::perms::owner_all);
  return std::system(line.c_str());
}

// tmxrasterizer's pictures of level.tmx, one run for each (its options, its
// picture), all at once; 0 when every run succeeded.
int RasterizeAtOnce(const std::vector<std::pair<std::string, std::string>>& runs) {
  std::string script = "pids=\n";
  for (const auto& [options, picture] : runs) {
    script += "tmxrasterizer --no-smoothing " + options + " level.tmx " + picture +
              " & pids=\"$pids $!\"\n";
  }
  script += "status=0\nfor pid in $pids; do wait \"$pid\" || status=1; done\nexit $status\n";
  WriteFile("rasterize.sh", script);
  return Shell("sh rasterize.sh");
}

// tmxrasterizer draws every demo level's map as render draws the level,
// whole and layer by layer. (Its pictures are named apart from the
// tilesets' walls.png, sprites.png and info.png, which the runs read.)
TEST_F(TiledTest, TiledsRasterizerDrawsTheMapAsRender) {
  if (!OnPath("tmxrasterizer")) GTEST_SKIP() << "tmxrasterizer (Debian package tiled) is absent";
  const std::vector<std::string> planes = {"walls", "sprites", "info"};
  std::vector<std::pair<std::string, std::string>> runs = {{"", "tiled.png"}};
  for (const std::string& plane : planes)
    runs.emplace_back("--show-layer " + plane, "tiled-" + plane + ".png");
  for (const int slot : {0, 1, 2, 3}) {
    SCOPED_TRACE(slot);
    const std::string level = std::to_string(slot);
    Succeeds({"export", "demo.rtl", level, "-o", "level.tmx"});
    ASSERT_EQ(RasterizeAtOnce(runs), 0) << ReadText("tiled.log");
    EXPECT_EQ(Mismatches(ReadRgba("tiled.png"), Render("demo.rtl", level, "")), 0u);
    for (const std::string& plane : planes) {
      EXPECT_EQ(Mismatches(ReadRgba("tiled-" + plane + ".png"), Render("demo.rtl", level, plane)),
                0u)
          << plane;
    }
  }
}

// A map that Tiled loads and saves again, in either format and with its
// tilesets in files of their own, imports the same planes.
TEST_F(TiledTest, MapsResavedByTiledImportTheSamePlanes) {
  if (!OnPath("tiled")) GTEST_SKIP() << "tiled (Debian package tiled) is absent";
  Succeeds({"export", "demo.rtl", "2", "-o", "level.tmx"});
  Succeeds({"export", "demo.rtl", "2", "-o", "level.tmj"});
  const std::string expected = LevelJson("demo.rtl", "2");
  const std::vector<std::string> commands = {
      "tiled --export-map tmx level.tmj resaved.tmx",
      "tiled --export-map json level.tmx resaved.tmj",
      "tiled --export-map level.tmx resaved-again.tmx",
  };
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    ASSERT_EQ(Shell(command), 0) << ReadText("tiled.log");
    Succeeds({"import", command.substr(command.rfind(' ') + 1), "-o", "back.rtl"});
    EXPECT_EQ(LevelJson("back.rtl"), expected);
  }
}

// The pack of the world tests of Tiled's programs: a demo level in slot 0
// and the fixture (with its extra tileset) in slot 11, exported to the
// folder "world".
void ExportSmallWorld() {
  Succeeds({"put", "pack.rtl", "0", "demo.rtl", "0"});
  Succeeds({"put", "pack.rtl", "11", "fixture.rtl"});
  Succeeds({"export", "pack.rtl", "--all", "-o", "world"});
}

// The pixels of the rectangle of the picture at (left, top).
Rgba Cut(const Rgba& picture, uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
  Rgba part{width, height, std::vector<uint8_t>(size_t{width} * height * 4, 0)};
  for (uint32_t y = 0; y < height && top + y < picture.height; ++y) {
    const size_t from = (size_t{top + y} * picture.width + left) * 4;
    const size_t length =
        size_t{std::min(width, picture.width - std::min(left, picture.width))} * 4;
    std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(from), length,
                part.pixels.begin() + static_cast<std::ptrdiff_t>(size_t{y} * width * 4));
  }
  return part;
}

// tmxrasterizer draws the world as the levels' renders placed at the
// world's offsets, and nothing between them.
TEST_F(TiledFixtureTest, TiledsRasterizerDrawsTheWorldAsTheLevelsRenders) {
  if (!OnPath("tmxrasterizer")) GTEST_SKIP() << "tmxrasterizer (Debian package tiled) is absent";
  ExportSmallWorld();
  ASSERT_EQ(Shell("tmxrasterizer --no-smoothing world/pack.rtl.world world.png"), 0)
      << ReadText("tiled.log");
  Rgba picture = ReadRgba("world.png");
  ASSERT_EQ(picture.width, 2064u + 2048u);
  ASSERT_EQ(picture.height, 2064u + 2048u);
  const nlohmann::json world = LoadJson("world/pack.rtl.world");
  ASSERT_EQ(world["maps"].size(), 2u);
  for (const nlohmann::json& map : world["maps"]) {
    const std::string file = map["fileName"];
    SCOPED_TRACE(file);
    const uint32_t x = map["x"], y = map["y"];
    EXPECT_EQ(Mismatches(Cut(picture, x, y, 2048, 2048), Render("pack.rtl", file.substr(0, 2), "")),
              0u);
    for (uint32_t row = y; row < y + 2048; ++row) {
      std::fill_n(picture.pixels.begin() +
                      static_cast<std::ptrdiff_t>((size_t{row} * picture.width + x) * 4),
                  2048 * 4, 0);
    }
  }
  // With the maps cleared, nothing is left.
  const auto drawn = std::find_if(picture.pixels.begin(), picture.pixels.end(),
                                  [](uint8_t byte) { return byte != 0; });
  const size_t at = static_cast<size_t>(drawn - picture.pixels.begin()) / 4;
  EXPECT_EQ(drawn, picture.pixels.end())
      << "a pixel at (" << at % picture.width << ", " << at / picture.width << ")";
}

// Each map of a world loaded and saved again by Tiled, as JSON: the world
// of the saved maps imports the same pack.
TEST_F(TiledFixtureTest, AWorldResavedByTiledImportsTheSamePack) {
  if (!OnPath("tiled")) GTEST_SKIP() << "tiled (Debian package tiled) is absent";
  ExportSmallWorld();
  nlohmann::json world = LoadJson("world/pack.rtl.world");
  std::string script = "pids=\n";
  for (nlohmann::json& map : world["maps"]) {
    std::string file = map["fileName"];
    const std::string saved = file.substr(0, file.size() - 4) + ".tmj";
    script +=
        "tiled --export-map json world/" + file + " world/" + saved + " & pids=\"$pids $!\"\n";
    map["fileName"] = saved;
  }
  script += "status=0\nfor pid in $pids; do wait \"$pid\" || status=1; done\nexit $status\n";
  WriteFile("resave.sh", script);
  ASSERT_EQ(Shell("sh resave.sh"), 0) << ReadText("tiled.log");
  WriteFile("world/resaved.world", world.dump());
  Succeeds({"import", "world/resaved.world", "-o", "back.rtl"});
  const Result same = Tool({"diff", "pack.rtl", "back.rtl"});
  EXPECT_EQ(same.code, 0) << same.out << same.err;
}

} // namespace
