// Reading TMX and TMJ maps (and TSX and TSJ tilesets) into level planes.
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "programs/vexlan-tool/tiled.h"
#include "programs/vexlan-tool/tool_internal.h"

#ifdef VEXLAN_HAVE_ZSTD
#include <zstd.h>
#endif

namespace vexlan_tool {
namespace {

// 16,384 cells, and with 4 bytes to a gid 65,536 bytes for a layer once it is unpacked.
constexpr size_t kMapCells = static_cast<size_t>(kPlaneCells);
constexpr size_t kLayerBytes = kMapCells * 4;
// Tiled keeps a tile's flips and rotations in the top bits of its gid.
constexpr uint32_t kTransformBits = 0xF0000000;

// A failure with its reason; the reading stops at the first one.
struct Failure {
  std::string reason;
};

// What is wrong with a text that pugixml refused.
const char* XmlFault(const pugi::xml_parse_result& parsed) {
  // Callers add the byte offset to these words. Statuses without a case of their own share the
  // last answer.
  switch (parsed.status) {
    case pugi::status_out_of_memory:
      return "out of memory";
    case pugi::status_unrecognized_tag:
      return "a tag that cannot be read";
    case pugi::status_bad_pi:
      return "a faulty processing instruction";
    case pugi::status_bad_comment:
      return "a faulty comment";
    case pugi::status_bad_cdata:
      return "a faulty CDATA section";
    case pugi::status_bad_doctype:
      return "a faulty document type";
    case pugi::status_bad_pcdata:
      return "faulty text";
    case pugi::status_bad_start_element:
      return "a faulty start tag";
    case pugi::status_bad_attribute:
      return "a faulty attribute";
    case pugi::status_bad_end_element:
      return "a faulty end tag";
    case pugi::status_end_element_mismatch:
      return "an end tag that does not match its start";
    case pugi::status_no_document_element:
      return "no element";
    default:
      return "a fault";
  }
}

// ---- Tilesets ---------------------------------------------------------------
// The `value` property of one tile, as written.
struct TileValue {
  // Kept apart from `number` so that ValueOfGid can tell a tile without the property from one
  // whose value is not a whole number. Neither is an error while the tileset is read; it becomes
  // one when a cell uses the tile.
  bool present = false;
  std::string text; // the value as text, for the reasons
  std::optional<int64_t> number;
};

// The tileset readers leave `firstGid` at 0, and the map readers fill it in from the map's own
// entry. `tiles` holds just the ids that are listed, which may have gaps; `tileCount` bounds the
// ids that belong to the tileset.
struct Tileset {
  std::string name;
  uint32_t firstGid = 0;
  uint32_t tileCount = 0;
  std::map<uint32_t, TileValue> tiles; // by tile id
};

// Accepts spaces and line breaks around the number but nothing else beside it: " 12\n" gives 12,
// while "", "+5", "1.5", "12a" and a number too large for 64 bits give none. A minus sign is
// accepted, and callers check the range.
std::optional<int64_t> WholeNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\n')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.remove_suffix(1);
  int64_t number = 0;
  const auto [rest, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || failure != std::errc{} || rest != text.data() + text.size()) {
    return std::nullopt;
  }
  return number;
}

// The number is compared as 64 bits before it is narrowed, so 4294967296 is refused instead of
// wrapping to 0. A missing attribute that arrives here as empty text is refused as well.
uint32_t GidAttribute(const char* text, const char* what) {
  const std::optional<int64_t> number = WholeNumber(text);
  if (!number || *number < 0 || *number > 0xFFFFFFFF) {
    throw Failure{std::string(what) + " '" + text + "' is not a whole number from 0 to 4294967295"};
  }
  return static_cast<uint32_t>(*number);
}

// A JSON number that must be whole and from 0 to `maximum`; nlohmann-json
// itself would convert any number, out of range or not.
int64_t JsonWhole(const nlohmann::json& number, const std::string& what, int64_t maximum) {
  // Unsigned numbers are compared as unsigned, because 18446744073709551615 read as a signed
  // number would become -1. A number written with a fraction, such as 5.0, does not count as an
  // integer and is refused too.
  const bool whole = number.is_number_integer() &&
                     (number.is_number_unsigned()
                          ? number.get<uint64_t>() <= uint64_t(maximum)
                          : number.get<int64_t>() >= 0 && number.get<int64_t>() <= maximum);
  if (!whole) {
    throw Failure{what + " " + number.dump() + " is not a whole number from 0 to " +
                  std::to_string(maximum)};
  }
  return number.get<int64_t>();
}

uint32_t JsonGid(const nlohmann::json& number, const std::string& what) {
  return static_cast<uint32_t>(JsonWhole(number, what, 0xFFFFFFFF));
}

// A member of that kind, or `fallback` when the object has none.
int64_t JsonMember(const nlohmann::json& node, const char* member, int64_t fallback,
                   int64_t maximum) {
  // The fallback serves an absent member only; one that is present but null or text is refused by
  // JsonWhole.
  const auto found = node.find(member);
  return found == node.end() ? fallback : JsonWhole(*found, member, maximum);
}

// Raises the count to take in a listed id and does not lower it. With a tilecount of 4, a tile of
// id 9 makes it 10, so gids up to firstgid + 9 belong to the tileset.
void NoteTile(Tileset& tileset, uint32_t id) {
  tileset.tileCount = std::max(tileset.tileCount, id + 1);
}

Tileset XmlTileset(const pugi::xml_node& node) {
  Tileset tileset;
  tileset.name = node.attribute("name").as_string();
  tileset.tileCount = GidAttribute(node.attribute("tilecount").as_string("0"), "tilecount");
  for (const pugi::xml_node& tile : node.children("tile")) {
    const uint32_t id = GidAttribute(tile.attribute("id").as_string(), "tile id");
    // The entry is made even if the tile turns out to have no `value` property, and `present` then
    // stays false. Tiles that repeat an id share one entry, in which the later value replaces the
    // earlier.
    TileValue& value = tileset.tiles[id];
    NoteTile(tileset, id);
    for (const pugi::xml_node& property : tile.child("properties").children("property")) {
      if (std::string_view(property.attribute("name").as_string()) != "value") continue;
      value.present = true;
      // A property's value may stand in its attribute or as the text of the element; the attribute
      // is preferred when both are there.
      const pugi::xml_attribute attribute = property.attribute("value");
      value.text = attribute ? attribute.as_string() : property.text().as_string();
      value.number = WholeNumber(value.text);
    }
  }
  return tileset;
}

// Members of the wrong kind, or a tile without an id, make nlohmann-json throw, which ReadTiledMap
// turns into a reason. The checks here are for what the library would let through.
Tileset JsonTileset(const nlohmann::json& node) {
  Tileset tileset;
  tileset.name = node.value("name", "");
  tileset.tileCount = static_cast<uint32_t>(JsonMember(node, "tilecount", 0, 0xFFFFFFFF));
  for (const nlohmann::json& tile : node.value("tiles", nlohmann::json::array())) {
    const uint32_t id = JsonGid(tile.at("id"), "tile id");
    TileValue& value = tileset.tiles[id];
    NoteTile(tileset, id);
    for (const nlohmann::json& property : tile.value("properties", nlohmann::json::array())) {
      if (property.value("name", "") != "value") continue;
      value.present = true;
      const nlohmann::json& number = property.at("value");
      // A value given as text is accepted when it reads as a whole number, so "12" counts as 12.
      // Other kinds are kept as their JSON text for the reason: 1.5 leaves `number` empty and is
      // reported as '1.5'.
      value.text = number.is_string() ? number.get<std::string>() : number.dump();
      if (number.is_number_integer()) {
        // An unsigned number above the signed range would turn negative in the cast. It is cut to
        // 2^62 instead, still far above 65535, so ValueOfGid refuses it as too large.
        value.number = number.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(
                                                         number.get<uint64_t>(), uint64_t{1} << 62))
                                                   : number.get<int64_t>();
      } else if (number.is_string()) {
        value.number = WholeNumber(value.text);
      }
    }
  }
  return tileset;
}

// A tileset file of either kind: XML when its text begins with '<'.
Tileset ExternalTileset(const std::string& source, const TilesetReader& readTileset) {
  // The kind is decided by the content and not by the file name or the map's own format, so a TMJ
  // map may name an XML tileset and the reverse.
  const std::optional<std::string> text = readTileset(source);
  if (!text) throw Failure{"the tileset file '" + source + "' cannot be read"};
  const size_t first = text->find_first_not_of(" \t\r\n");
  if (first != std::string::npos && (*text)[first] == '<') {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text->data(), text->size());
    if (!parsed) {
      throw Failure{"malformed XML in '" + source + "': " + XmlFault(parsed) + " at byte " +
                    std::to_string(parsed.offset)};
    }
    const pugi::xml_node root = document.child("tileset");
    if (!root) throw Failure{"'" + source + "' is not a tileset"};
    return XmlTileset(root);
  }
  // Checked on the raw text, before a document is built from it.
  if (!JsonNestedWithin(*text, kJsonDepthLimit)) {
    throw Failure{"'" + source + "' is nested deeper than 64 levels"};
  }
  // With exceptions turned off, malformed text comes back as a discarded value, so the reason can
  // name the tileset file.
  const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
  if (document.is_discarded()) throw Failure{"malformed JSON in '" + source + "'"};
  if (!document.is_object()) throw Failure{"'" + source + "' is not a tileset"};
  return JsonTileset(document);
}

// ---- Layer data -------------------------------------------------------------
std::vector<uint8_t> DecodeBase64(std::string_view text) {
  static constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // `bits` collects 6 bits for each digit and `count` says how many of its low bits are still
  // unwritten. "AQAAAA==" holds the digits 0, 16, 0, 0, 0, 0 and gives the bytes 1, 0, 0, 0, which
  // is gid 1.
  std::vector<uint8_t> bytes;
  uint32_t bits = 0;
  int count = 0;
  size_t padding = 0;
  for (const char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const size_t digit = kDigits.find(c);
    // Once a '=' has been seen, a further digit is an error; white space is still skipped.
    if (digit == std::string_view::npos || padding != 0) throw Failure{"malformed base64 data"};
    // Bits already written out are shifted up and finally off the top; the narrowing to a byte
    // below drops those that remain.
    bits = (bits << 6) | static_cast<uint32_t>(digit);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  // A remainder of 6 bits means a single digit is left over, too little for a byte; 2 or 4 remain
  // after a group of 3 or 2 digits. Missing '=' signs are accepted, more than two are not.
  if (padding > 2 || count >= 6) throw Failure{"malformed base64 data"};
  return bytes;
}

// zlib (window bits 15) or gzip (31) data, at most one byte more than a
// layer holds.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& packed, int windowBits) {
  // The one spare byte shows that the data is too long without unpacking the rest of it, so a
  // small input cannot grow beyond this buffer.
  std::vector<uint8_t> bytes(kLayerBytes + 1);
  z_stream stream{};
  if (inflateInit2(&stream, windowBits) != Z_OK) throw Failure{"zlib cannot start"};
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = bytes.data();
  stream.avail_out = static_cast<uInt>(bytes.size());
  const int status = inflate(&stream, Z_FINISH);
  // Taken before the check below, so `bytes` holds just what zlib produced, which may be less than
  // a layer.
  bytes.resize(bytes.size() - stream.avail_out);
  inflateEnd(&stream);
  // Running out of room is let through here, since the data may be sound but too long. The 65,537
  // bytes it leaves are not a multiple of 4, and Base64Gids refuses them. Data that ends early has
  // room left over and counts as damaged.
  if (status != Z_STREAM_END && !(status == Z_BUF_ERROR && stream.avail_out == 0)) {
    throw Failure{"the compressed layer data is damaged"};
  }
  return bytes;
}

std::vector<uint8_t> Decompress(const std::vector<uint8_t>& packed, std::string_view compression) {
  // No compression named means that the decoded bytes are the gids themselves.
  if (compression.empty()) return packed;
  if (compression == "zlib") return Inflate(packed, 15);
  if (compression == "gzip") return Inflate(packed, 15 + 16);
  if (compression == "zstd") {
#ifdef VEXLAN_HAVE_ZSTD
    // Unlike the zlib path, data that does not fit makes zstd return an error, so a layer that is
    // too long is reported as damaged.
    std::vector<uint8_t> bytes(kLayerBytes + 1);
    const size_t size = ZSTD_decompress(bytes.data(), bytes.size(), packed.data(), packed.size());
    if (ZSTD_isError(size) != 0) throw Failure{"the compressed layer data is damaged"};
    bytes.resize(size);
    return bytes;
#else
    throw Failure{"zstd compression is not supported by this build"};
#endif
  }
  throw Failure{"unknown compression '" + std::string(compression) + "'"};
}

std::vector<uint32_t> Base64Gids(std::string_view text, std::string_view compression) {
  const std::vector<uint8_t> bytes = Decompress(DecodeBase64(text), compression);
  // Only the division by 4 is checked here; ReadTiledMap compares the number of gids with the
  // number of cells.
  if (bytes.size() % 4 != 0) throw Failure{"the layer data is not a whole number of gids"};
  std::vector<uint32_t> gids(bytes.size() / 4);
  for (size_t i = 0; i < gids.size(); ++i) {
    // Gids are stored lowest byte first, and putting them together by shifts gives the same result
    // on a machine of either byte order: 44, 1, 0, 0 is 44 + 256 = 300.
    gids[i] = static_cast<uint32_t>(bytes[i * 4]) | static_cast<uint32_t>(bytes[i * 4 + 1]) << 8 |
              static_cast<uint32_t>(bytes[i * 4 + 2]) << 16 |
              static_cast<uint32_t>(bytes[i * 4 + 3]) << 24;
  }
  return gids;
}

std::vector<uint32_t> CsvGids(std::string_view text) {
  std::vector<uint32_t> gids;
  size_t begin = 0;
  // `begin` passes the end of the text after the last field, which ends the loop. An empty text
  // yields no gids, and an empty field between two commas is refused by GidAttribute.
  while (begin <= text.size()) {
    const size_t end = std::min(text.find(',', begin), text.size());
    const std::string field(text.substr(begin, end - begin));
    begin = end + 1;
    // Tiled ends each row with a comma and a line break, the last without.
    if (end == text.size() && field.find_first_not_of(" \t\r\n") == std::string::npos) break;
    gids.push_back(GidAttribute(field.c_str(), "the gid"));
  }
  return gids;
}

// ---- The map ----------------------------------------------------------------
struct MapParts {
  std::optional<std::string> name;
  std::vector<Tileset> tilesets;
  // By plane number. An absent layer and one without cells are different: the first leaves its
  // plane at 0, the second fails the count in ReadTiledMap.
  std::optional<std::vector<uint32_t>> layers[3];
};

void CheckSize(int64_t width, int64_t height, bool infinite) {
  // Tested before the size, so an infinite map gets this reason whatever width and height it
  // states.
  if (infinite) throw Failure{"the map is infinite; only a map of 128 x 128 cells holds a level"};
  if (width != kPlaneSide || height != kPlaneSide) {
    throw Failure{"the map is " + std::to_string(width) + " x " + std::to_string(height) +
                  " cells, not 128 x 128"};
  }
}

// The plane that a layer of this name fills, when it is the first such.
std::optional<size_t> PlaneOfLayer(const MapParts& parts, std::string_view name) {
  // A plane already filled no longer matches, so of several layers with one name the first in
  // reading order counts and the later ones are passed over like layers with other names.
  for (size_t plane = 0; plane < 3; ++plane) {
    if (name == kPlaneNames[plane] && !parts.layers[plane]) return plane;
  }
  return std::nullopt;
}

void XmlLayers(const pugi::xml_node& parent, MapParts& parts) {
  for (const pugi::xml_node& node : parent.children()) {
    // Layers inside a group are taken where the group stands, so they come before the layers that
    // follow it. The group itself then falls to the next test, as it has no cells of its own.
    if (std::string_view(node.name()) == "group") XmlLayers(node, parts);
    if (std::string_view(node.name()) != "layer") continue;
    const std::optional<size_t> plane = PlaneOfLayer(parts, node.attribute("name").as_string());
    // Passed over before its data is looked at, so an extra layer in an encoding unknown here does
    // not stop the import.
    if (!plane) continue;
    const pugi::xml_node data = node.child("data");
    const std::string_view encoding = data.attribute("encoding").as_string();
    std::vector<uint32_t> gids;
    // A layer without a data element gives an empty encoding and no tiles, because pugixml answers
    // for a missing node with empty results. The empty list is refused later for its number of
    // cells.
    if (encoding == "csv") {
      gids = CsvGids(data.text().as_string());
    } else if (encoding == "base64") {
      gids = Base64Gids(data.text().as_string(), data.attribute("compression").as_string());
    } else if (encoding.empty()) {
      for (const pugi::xml_node& tile : data.children("tile")) {
        // A tile element without a gid is an empty cell and must still be counted, or the cells
        // after it would move up by one.
        gids.push_back(GidAttribute(tile.attribute("gid").as_string("0"), "the gid"));
      }
    } else {
      throw Failure{"layer '" + std::string(kPlaneNames[*plane]) + "' has the unknown encoding '" +
                    std::string(encoding) + "'"};
    }
    parts.layers[*plane] = std::move(gids);
  }
}

// The size is checked first, then the name, tilesets and layers are collected. Gids are not
// resolved until all of them are known, so the order of the tilesets in the map does not matter.
MapParts XmlMap(std::string_view text, const TilesetReader& readTileset) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
  if (!parsed) {
    throw Failure{std::string("malformed XML: ") + XmlFault(parsed) + " at byte " +
                  std::to_string(parsed.offset)};
  }
  const pugi::xml_node map = document.child("map");
  if (!map) throw Failure{"not a Tiled map: no <map> element"};
  // A missing width or height reads as 0 and is refused with the size.
  CheckSize(map.attribute("width").as_llong(), map.attribute("height").as_llong(),
            map.attribute("infinite").as_int() != 0);
  MapParts parts;
  for (const pugi::xml_node& property : map.child("properties").children("property")) {
    if (std::string_view(property.attribute("name").as_string()) == "name") {
      const pugi::xml_attribute value = property.attribute("value");
      parts.name = value ? value.as_string() : property.text().as_string();
    }
  }
  for (const pugi::xml_node& node : map.children("tileset")) {
    const uint32_t firstGid = GidAttribute(node.attribute("firstgid").as_string(), "firstgid");
    const pugi::xml_attribute source = node.attribute("source");
    Tileset tileset = source ? ExternalTileset(source.as_string(), readTileset) : XmlTileset(node);
    // Set after reading because the number belongs to the map: a tileset file does not know which
    // gids a map gives it.
    tileset.firstGid = firstGid;
    parts.tilesets.push_back(std::move(tileset));
  }
  XmlLayers(map, parts);
  return parts;
}

// Follows the rules of XmlLayers for groups, repeated names and other layers. Its recursion is
// bounded by the nesting limit that JsonMap has checked.
void JsonLayers(const nlohmann::json& layers, MapParts& parts) {
  for (const nlohmann::json& layer : layers) {
    const std::string type = layer.value("type", "");
    if (type == "group") JsonLayers(layer.value("layers", nlohmann::json::array()), parts);
    if (type != "tilelayer") continue;
    const std::optional<size_t> plane = PlaneOfLayer(parts, layer.value("name", ""));
    if (!plane) continue;
    const nlohmann::json& data = layer.at("data");
    std::vector<uint32_t> gids;
    if (data.is_string()) {
      // Without an `encoding` member the data should be an array of numbers, so text data is
      // accepted only when it is marked as base64.
      if (layer.value("encoding", "csv") != "base64") {
        throw Failure{"layer '" + std::string(kPlaneNames[*plane]) +
                      "' holds text data that is not base64"};
      }
      gids = Base64Gids(data.get<std::string>(), layer.value("compression", ""));
    } else {
      for (const nlohmann::json& gid : data) gids.push_back(JsonGid(gid, "the gid"));
    }
    parts.layers[*plane] = std::move(gids);
  }
}

MapParts JsonMap(std::string_view text, const TilesetReader& readTileset) {
  if (!JsonNestedWithin(text, kJsonDepthLimit)) {
    throw Failure{"the JSON text is nested deeper than 64 levels"};
  }
  const nlohmann::json map = nlohmann::json::parse(text, nullptr, false);
  if (map.is_discarded()) throw Failure{"malformed JSON"};
  // The object test must come first, since `value` throws on other kinds. A map without a `type`
  // is accepted; a different type, such as that of a tileset file, is not.
  if (!map.is_object() || map.value("type", "map") != "map") {
    throw Failure{"not a Tiled map: no map object"};
  }
  // Wide enough that a wrong size such as 129 reaches CheckSize and is reported with both
  // measures; larger, negative or fractional numbers are refused by JsonWhole.
  constexpr int64_t kLargest = int64_t{1} << 40;
  CheckSize(JsonMember(map, "width", 0, kLargest), JsonMember(map, "height", 0, kLargest),
            map.value("infinite", false));
  MapParts parts;
  for (const nlohmann::json& property : map.value("properties", nlohmann::json::array())) {
    if (property.value("name", "") == "name") parts.name = property.at("value").get<std::string>();
  }
  for (const nlohmann::json& node : map.value("tilesets", nlohmann::json::array())) {
    Tileset tileset = node.contains("source")
                          ? ExternalTileset(node.at("source").get<std::string>(), readTileset)
                          : JsonTileset(node);
    // A missing firstgid makes `at` throw, so a tileset without one ends the import.
    tileset.firstGid = JsonGid(node.at("firstgid"), "firstgid");
    parts.tilesets.push_back(std::move(tileset));
  }
  JsonLayers(map.value("layers", nlohmann::json::array()), parts);
  return parts;
}

// The plane value of a gid at cell (x, y) of the named layer.
uint16_t ValueOfGid(const std::vector<Tileset>& tilesets, uint32_t gid, const char* layer,
                    size_t cell) {
  // An empty cell is 0 in each plane, the walls included, and needs no tileset.
  if (gid == 0) return 0;
  const std::string where = std::string("layer '") + layer + "' cell (" +
                            std::to_string(cell % kPlaneSide) + ", " +
                            std::to_string(cell / kPlaneSide) + ")";
  // Must come before the search for a tileset, which takes the gid as a plain number. Gid
  // 2147483653 is tile gid 5 with the top bit set; a plane cell holds only a 16-bit value, so the
  // flip could not be kept.
  if ((gid & kTransformBits) != 0) {
    throw Failure{where + " holds a flipped or rotated tile (gid " + std::to_string(gid) + ")"};
  }
  const Tileset* owner = nullptr;
  // The owner is the tileset with the largest firstGid that does not exceed the gid, in whatever
  // order they are listed. With firstGids 1 and 41, gid 45 belongs to the second as its tile 4. A
  // firstGid of 0 is passed over.
  for (const Tileset& tileset : tilesets) {
    if (tileset.firstGid != 0 && tileset.firstGid <= gid &&
        (owner == nullptr || tileset.firstGid > owner->firstGid)) {
      owner = &tileset;
    }
  }
  // The search looks only at where tilesets begin, so the end is checked here: a gid in a gap
  // after a tileset's last tile names nothing.
  if (owner == nullptr || gid - owner->firstGid >= owner->tileCount) {
    throw Failure{where + " holds gid " + std::to_string(gid) + ", which names no tileset's tile"};
  }
  const uint32_t id = gid - owner->firstGid;
  const std::string tile = "tile " + std::to_string(id) + " of tileset '" + owner->name + "'";
  const auto found = owner->tiles.find(id);
  if (found == owner->tiles.end() || !found->second.present) {
    throw Failure{where + ": " + tile + " has no property 'value'"};
  }
  const TileValue& value = found->second;
  if (!value.number) {
    throw Failure{where + ": " + tile + " has the value '" + value.text +
                  "', which is not a whole number"};
  }
  // The range is checked on the 64-bit number, since the cast below would turn 65536 into 0
  // without a word.
  if (*value.number < 0 || *value.number > 0xFFFF) {
    throw Failure{where + ": " + tile + " has the value " + std::to_string(*value.number) +
                  ", outside 0 to 65535"};
  }
  return static_cast<uint16_t>(*value.number);
}

} // namespace

// The one place where failures of the reading are caught. Callers get either a level with all
// three planes or none with `error` set; planes filled before a failure are released with the
// unfinished level.
std::optional<TiledLevel> ReadTiledMap(std::string_view text, TiledFormat format,
                                       const TilesetReader& readTileset, std::string& error) {
  try {
    const MapParts parts =
        format == TiledFormat::Tmx ? XmlMap(text, readTileset) : JsonMap(text, readTileset);
    TiledLevel level;
    level.name = parts.name;
    for (size_t plane = 0; plane < 3; ++plane) {
      level.planes[plane] = NewPlane();
      if (!parts.layers[plane]) continue; // a missing layer is all 0
      const std::vector<uint32_t>& gids = *parts.layers[plane];
      // The cell loop below indexes `gids` up to the last cell and relies on this exact count; a
      // layer that is too long is refused, not cut.
      if (gids.size() != kMapCells) {
        throw Failure{std::string("layer '") + kPlaneNames[plane] + "' holds " +
                      std::to_string(gids.size()) + " cells, not 16384"};
      }
      // Cells and gids both run row by row from the top left, so the index carries over: cell 130
      // is x = 2, y = 1.
      for (size_t cell = 0; cell < kMapCells; ++cell) {
        level.planes[plane]->cells[cell] =
            ValueOfGid(parts.tilesets, gids[cell], kPlaneNames[plane], cell);
      }
    }
    return level;
  } catch (const Failure& failure) {
    error = failure.reason;
  } catch (const nlohmann::json::exception& failure) {
    // A member of the wrong kind or a missing one, as nlohmann-json says it.
    error = std::string("not a Tiled map: ") + failure.what();
  }
  return std::nullopt;
}

} // namespace vexlan_tool
