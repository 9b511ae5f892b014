// Reading TMX and TMJ maps (and TSX and TSJ tilesets) into level planes.
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "core/ascii.h"
#include "programs/vexlan-tool/tiled.h"
#include "programs/vexlan-tool/tool_internal.h"

#ifdef VEXLAN_HAVE_ZSTD
#include <zstd.h>
#include <zstd_errors.h>
#endif

namespace vexlan_tool {
namespace {

constexpr size_t kMapCells = static_cast<size_t>(kPlaneCells);
// The bytes of one layer's gids: also the most that compressed layer data
// may unpack to.
constexpr size_t kLayerBytes = kMapCells * 4;
// Tiled keeps a tile's flips and rotations in the top bits of its gid.
constexpr uint32_t kTransformBits = 0xF0000000;
// Groups within groups, and tilesets in one map: far above what any map
// made in Tiled holds, and low enough that the reading stays small and
// quick whatever a map says.
constexpr size_t kGroupDepthLimit = 64;
constexpr size_t kTilesetLimit = 65536;
// A map's JSON: two levels for each group (the group and its layers) and
// within the innermost as deep as any JSON the tool reads.
constexpr size_t kMapJsonDepthLimit = 2 * kGroupDepthLimit + kJsonDepthLimit;
// The layers that name no plane are each named in a warning up to this
// many; the others are counted in one more line.
constexpr size_t kNamedPassedOver = 10;
// The most of a text from the map that a reason quotes.
constexpr size_t kQuotedBytes = 80;

// A failure with its reason; the reading stops at the first one.
struct Failure {
  std::string reason;
};

// A text from the map in a reason: in single quotes, cut after
// kQuotedBytes (at a UTF-8 character's start) with "...", and its line
// breaks and other control bytes written as \n, \r, \t or \xHH, so that
// every reason is one line.
std::string Quoted(std::string_view text) {
  size_t shown = std::min(text.size(), kQuotedBytes);
  while (shown < text.size() && shown > 0 && (static_cast<uint8_t>(text[shown]) & 0xC0) == 0x80) {
    --shown;
  }
  std::string quoted = "'";
  for (const char c : text.substr(0, shown)) {
    const auto byte = static_cast<uint8_t>(c);
    if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 15];
    } else {
      quoted += c;
    }
  }
  if (shown < text.size()) quoted += "...";
  return quoted + "'";
}

// What is wrong with a text that pugixml refused, after `what` ("malformed
// XML"); running out of memory is said alone.
std::string XmlFault(const pugi::xml_parse_result& parsed, const std::string& what) {
  const char* fault = "a fault";
  switch (parsed.status) {
    case pugi::status_out_of_memory:
      return "out of memory";
    case pugi::status_unrecognized_tag:
      fault = "a tag that cannot be read";
      break;
    case pugi::status_bad_pi:
      fault = "a faulty processing instruction";
      break;
    case pugi::status_bad_comment:
      fault = "a faulty comment";
      break;
    case pugi::status_bad_cdata:
      fault = "a faulty CDATA section";
      break;
    case pugi::status_bad_doctype:
      fault = "a faulty document type";
      break;
    case pugi::status_bad_pcdata:
      fault = "faulty text";
      break;
    case pugi::status_bad_start_element:
      fault = "a faulty start tag";
      break;
    case pugi::status_bad_attribute:
      fault = "a faulty attribute";
      break;
    case pugi::status_bad_end_element:
      fault = "a faulty end tag";
      break;
    case pugi::status_end_element_mismatch:
      fault = "an end tag that does not match its start";
      break;
    case pugi::status_no_document_element:
      fault = "no element";
      break;
    default:
      break;
  }
  return what + ": " + fault + " at byte " + std::to_string(parsed.offset);
}

// ---- Numbers ------------------------------------------------------------------
// The text without the spaces and line breaks around it (Tiled's CSV puts
// them there).
std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) + 1 - first);
}

// A whole number as Tiled writes it: decimal digits after an optional minus
// sign, with spaces and line breaks around it; none for anything else
// (hexadecimal, a suffix, nothing at all).
std::optional<int64_t> WholeNumber(std::string_view text) {
  text = Trimmed(text);
  if (text.empty()) return std::nullopt;
  int64_t number = 0;
  const auto [rest, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (failure != std::errc{} || rest != text.data() + text.size()) return std::nullopt;
  return number;
}

// A text that must be a whole number from 0 to `maximum`.
int64_t WholeText(std::string_view text, const std::string& what, int64_t maximum) {
  const std::optional<int64_t> number = WholeNumber(text);
  if (!number || *number < 0 || *number > maximum) {
    throw Failure{what + " " + Quoted(Trimmed(text)) + " is not a whole number from 0 to " +
                  std::to_string(maximum)};
  }
  return *number;
}

uint32_t GidText(std::string_view text, const std::string& what) {
  return static_cast<uint32_t>(WholeText(text, what, 0xFFFFFFFF));
}

// An attribute that must be a whole number from 0 to `maximum`, or
// `fallback` when the element has none.
int64_t XmlWhole(const pugi::xml_node& node, const char* name, int64_t fallback, int64_t maximum) {
  const pugi::xml_attribute attribute = node.attribute(name);
  return attribute ? WholeText(attribute.as_string(), name, maximum) : fallback;
}

// A JSON number that must be whole and from 0 to `maximum`; nlohmann-json
// itself would convert any number, out of range or not.
int64_t JsonWhole(const nlohmann::json& number, const std::string& what, int64_t maximum) {
  const bool whole = number.is_number_integer() &&
                     (number.is_number_unsigned()
                          ? number.get<uint64_t>() <= uint64_t(maximum)
                          : number.get<int64_t>() >= 0 && number.get<int64_t>() <= maximum);
  if (!whole) {
    throw Failure{what + " " + Quoted(number.dump()) + " is not a whole number from 0 to " +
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

// The array that the member holds, an empty one when there is none (read
// in place: nlohmann-json's value() would copy it).
const nlohmann::json& JsonArray(const nlohmann::json& node, const char* member) {
  static const nlohmann::json kEmpty = nlohmann::json::array();
  const auto found = node.find(member);
  return found == node.end() ? kEmpty : *found;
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

struct Tileset {
  std::string name;
  uint32_t tileCount = 0;
  std::map<uint32_t, TileValue> tiles; // by tile id
};

// A tileset where the map names it: one tileset file that the map names
// several times is read once and shared.
struct TilesetUse {
  uint32_t firstGid = 0;
  std::shared_ptr<const Tileset> tileset;
};

// Raises the count to take in a listed id and does not lower it. With a tilecount of 4, a tile of
// id 9 makes it 10, so gids up to firstgid + 9 belong to the tileset.
void NoteTile(Tileset& tileset, uint32_t id) {
  tileset.tileCount = std::max(tileset.tileCount, id + 1);
}

std::shared_ptr<const Tileset> XmlTileset(const pugi::xml_node& node) {
  auto tileset = std::make_shared<Tileset>();
  tileset->name = node.attribute("name").as_string();
  tileset->tileCount = static_cast<uint32_t>(XmlWhole(node, "tilecount", 0, 0xFFFFFFFF));
  for (const pugi::xml_node& tile : node.children("tile")) {
    const uint32_t id = GidText(tile.attribute("id").as_string(), "tile id");
    TileValue& value = tileset->tiles[id];
    NoteTile(*tileset, id);
    for (const pugi::xml_node& property : tile.child("properties").children("property")) {
      if (std::string_view(property.attribute("name").as_string()) != "value") continue;
      value.present = true;
      const pugi::xml_attribute attribute = property.attribute("value");
      value.text = attribute ? attribute.as_string() : property.text().as_string();
      value.number = WholeNumber(value.text);
    }
  }
  return tileset;
}

std::shared_ptr<const Tileset> JsonTileset(const nlohmann::json& node) {
  auto tileset = std::make_shared<Tileset>();
  tileset->name = node.value("name", "");
  tileset->tileCount = static_cast<uint32_t>(JsonMember(node, "tilecount", 0, 0xFFFFFFFF));
  for (const nlohmann::json& tile : JsonArray(node, "tiles")) {
    const uint32_t id = JsonGid(tile.at("id"), "tile id");
    TileValue& value = tileset->tiles[id];
    NoteTile(*tileset, id);
    for (const nlohmann::json& property : JsonArray(tile, "properties")) {
      if (property.value("name", "") != "value") continue;
      value.present = true;
      const nlohmann::json& number = property.at("value");
      value.text = number.is_string() ? number.get<std::string>() : number.dump();
      if (number.is_number_integer()) {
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

// The tileset files that a map names, each read and parsed the first time
// it is named (by its `source` as written) and shared after.
class TilesetFiles {
 public:
  explicit TilesetFiles(const TilesetReader& read) : read_(read) {}

  std::shared_ptr<const Tileset> Get(const std::string& source) {
    std::shared_ptr<const Tileset>& tileset = files_[source];
    if (!tileset) tileset = Read(source);
    return tileset;
  }

 private:
  // A tileset file of either kind: XML when its text begins with '<'.
  std::shared_ptr<const Tileset> Read(const std::string& source) const {
    const std::optional<std::string> text = read_(source);
    if (!text) throw Failure{"the tileset file " + Quoted(source) + " cannot be read"};
    const size_t first = text->find_first_not_of(" \t\r\n");
    if (first != std::string::npos && (*text)[first] == '<') {
      pugi::xml_document document;
      const pugi::xml_parse_result parsed = document.load_buffer(text->data(), text->size());
      if (!parsed) throw Failure{XmlFault(parsed, "malformed XML in " + Quoted(source))};
      const pugi::xml_node root = document.child("tileset");
      if (!root) throw Failure{Quoted(source) + " is not a tileset"};
      return XmlTileset(root);
    }
    if (!JsonNestedWithin(*text, kJsonDepthLimit)) {
      throw Failure{Quoted(source) + " is nested deeper than " + std::to_string(kJsonDepthLimit) +
                    " levels"};
    }
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded()) throw Failure{"malformed JSON in " + Quoted(source)};
    if (!document.is_object()) throw Failure{Quoted(source) + " is not a tileset"};
    return JsonTileset(document);
  }

  const TilesetReader& read_;
  std::map<std::string, std::shared_ptr<const Tileset>> files_;
};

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

[[noreturn]] void Damaged() { throw Failure{"the compressed layer data is damaged"}; }
[[noreturn]] void TooLarge() {
  throw Failure{"the compressed layer data is more than " + std::to_string(kLayerBytes) +
                " bytes unpacked"};
}
[[noreturn]] void Trailing() { throw Failure{"bytes follow the compressed layer data"}; }
[[noreturn]] void NoMemory() { throw Failure{"out of memory"}; }

// zlib (window bits 15) or gzip (31) data: one stream that unpacks to at
// most a layer's bytes, with nothing after it.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& packed, int windowBits) {
  std::vector<uint8_t> bytes(kLayerBytes + 1);
  z_stream stream{};
  const int started = inflateInit2(&stream, windowBits);
  if (started == Z_MEM_ERROR) NoMemory();
  if (started != Z_OK) throw Failure{"zlib cannot start"};
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = bytes.data();
  stream.avail_out = static_cast<uInt>(bytes.size());
  const int status = inflate(&stream, Z_FINISH);
  const size_t unpacked = bytes.size() - stream.avail_out;
  const bool rest = stream.avail_in != 0;
  inflateEnd(&stream);
  if (status == Z_MEM_ERROR) NoMemory();
  if (unpacked > kLayerBytes) TooLarge();
  if (status != Z_STREAM_END) Damaged();
  if (rest) Trailing();
  bytes.resize(unpacked);
  return bytes;
}

std::vector<uint8_t> Decompress(const std::vector<uint8_t>& packed, std::string_view compression) {
  if (compression.empty()) return packed;
  if (compression == "zlib") return Inflate(packed, 15);
  if (compression == "gzip") return Inflate(packed, 15 + 16);
  if (compression == "zstd") {
#ifdef VEXLAN_HAVE_ZSTD
    // One frame, with nothing after it.
    const size_t frame = ZSTD_findFrameCompressedSize(packed.data(), packed.size());
    if (ZSTD_isError(frame) != 0) Damaged();
    if (frame < packed.size()) Trailing();
    std::vector<uint8_t> bytes(kLayerBytes + 1);
    const size_t size = ZSTD_decompress(bytes.data(), bytes.size(), packed.data(), frame);
    if (ZSTD_isError(size) != 0) {
      if (ZSTD_getErrorCode(size) == ZSTD_error_dstSize_tooSmall) TooLarge();
      if (ZSTD_getErrorCode(size) == ZSTD_error_memory_allocation) NoMemory();
      Damaged();
    }
    if (size > kLayerBytes) TooLarge();
    bytes.resize(size);
    return bytes;
#else
    throw Failure{"zstd compression is not supported by this build"};
#endif
  }
  throw Failure{"unknown compression " + Quoted(compression)};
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
  while (begin <= text.size()) {
    const size_t end = std::min(text.find(',', begin), text.size());
    const std::string_view field = text.substr(begin, end - begin);
    begin = end + 1;
    // Tiled ends each row with a comma and a line break, the last without.
    if (end == text.size() && field.find_first_not_of(" \t\r\n") == std::string_view::npos) break;
    gids.push_back(GidText(field, "the gid"));
  }
  return gids;
}

// ---- The map ----------------------------------------------------------------
struct MapParts {
  std::optional<std::string> name;
  std::vector<TilesetUse> tilesets;
  PerPlane<std::optional<std::vector<uint32_t>>> layers;
  PerPlane<std::string> layerNames; // of the layers read, as the map names them
  std::vector<std::string> warnings;
  size_t passedOver = 0; // tile layers that name no plane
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

// One more tileset of the map: refused past kTilesetLimit, before it is
// read.
void CountTileset(const MapParts& parts) {
  if (parts.tilesets.size() >= kTilesetLimit) {
    throw Failure{"the map has more than " + std::to_string(kTilesetLimit) + " tilesets"};
  }
}

// A group within `depth` others: refused beyond kGroupDepthLimit.
void EnterGroup(size_t depth) {
  if (depth >= kGroupDepthLimit) {
    throw Failure{"groups are nested more than " + std::to_string(kGroupDepthLimit) + " deep"};
  }
}

// The plane that a tile layer of this name fills: the plane's name in any
// case of letters. A second layer of one plane is refused; a layer that
// names no plane is passed over with a warning.
std::optional<size_t> PlaneOfLayer(MapParts& parts, const std::string& name) {
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    if (!SameIgnoringCase(name, kPlaneNames[plane])) continue;
    if (parts.layers[plane]) {
      throw Failure{"the layers " + Quoted(parts.layerNames[plane]) + " and " + Quoted(name) +
                    " are both the " + kPlaneNames[plane] + " plane"};
    }
    parts.layerNames[plane] = name;
    return plane;
  }
  if (parts.passedOver++ < kNamedPassedOver) {
    parts.warnings.push_back("layer " + Quoted(name) +
                             " is passed over (the planes are walls, sprites and info)");
  }
  return std::nullopt;
}

void XmlLayers(const pugi::xml_node& parent, MapParts& parts, size_t depth) {
  for (const pugi::xml_node& node : parent.children()) {
    if (std::string_view(node.name()) == "group") {
      EnterGroup(depth);
      XmlLayers(node, parts, depth + 1);
    }
    if (std::string_view(node.name()) != "layer") continue;
    const std::optional<size_t> plane = PlaneOfLayer(parts, node.attribute("name").as_string());
    if (!plane) continue;
    const pugi::xml_node data = node.child("data");
    const std::string_view encoding = data.attribute("encoding").as_string();
    std::vector<uint32_t> gids;
    if (encoding == "csv") {
      gids = CsvGids(data.text().as_string());
    } else if (encoding == "base64") {
      gids = Base64Gids(data.text().as_string(), data.attribute("compression").as_string());
    } else if (encoding.empty()) {
      for (const pugi::xml_node& tile : data.children("tile")) {
        gids.push_back(GidText(tile.attribute("gid").as_string("0"), "the gid"));
      }
    } else {
      throw Failure{"layer " + Quoted(parts.layerNames[*plane]) + " has the unknown encoding " +
                    Quoted(encoding)};
    }
    parts.layers[*plane] = std::move(gids);
  }
}

MapParts XmlMap(std::string_view text, TilesetFiles& files) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
  if (!parsed) throw Failure{XmlFault(parsed, "malformed XML")};
  const pugi::xml_node map = document.child("map");
  if (!map) throw Failure{"not a Tiled map: no <map> element"};
  constexpr int64_t kLargest = int64_t{1} << 40;
  CheckSize(XmlWhole(map, "width", 0, kLargest), XmlWhole(map, "height", 0, kLargest),
            XmlWhole(map, "infinite", 0, 1) != 0);
  MapParts parts;
  for (const pugi::xml_node& property : map.child("properties").children("property")) {
    if (std::string_view(property.attribute("name").as_string()) == "name") {
      const pugi::xml_attribute value = property.attribute("value");
      parts.name = value ? value.as_string() : property.text().as_string();
    }
  }
  for (const pugi::xml_node& node : map.children("tileset")) {
    CountTileset(parts);
    const uint32_t firstGid = GidText(node.attribute("firstgid").as_string(), "firstgid");
    const pugi::xml_attribute source = node.attribute("source");
    parts.tilesets.push_back({firstGid, source ? files.Get(source.as_string()) : XmlTileset(node)});
  }
  XmlLayers(map, parts, 0);
  return parts;
}

void JsonLayers(const nlohmann::json& layers, MapParts& parts, size_t depth) {
  for (const nlohmann::json& layer : layers) {
    const std::string type = layer.value("type", "");
    if (type == "group") {
      EnterGroup(depth);
      JsonLayers(JsonArray(layer, "layers"), parts, depth + 1);
    }
    if (type != "tilelayer") continue;
    const std::optional<size_t> plane = PlaneOfLayer(parts, layer.value("name", ""));
    if (!plane) continue;
    const nlohmann::json& data = layer.at("data");
    std::vector<uint32_t> gids;
    if (data.is_string()) {
      if (layer.value("encoding", "csv") != "base64") {
        throw Failure{"layer " + Quoted(parts.layerNames[*plane]) +
                      " holds text data that is not base64"};
      }
      gids = Base64Gids(data.get<std::string>(), layer.value("compression", ""));
    } else {
      for (const nlohmann::json& gid : data) gids.push_back(JsonGid(gid, "the gid"));
    }
    parts.layers[*plane] = std::move(gids);
  }
}

MapParts JsonMap(std::string_view text, TilesetFiles& files) {
  if (!JsonNestedWithin(text, kMapJsonDepthLimit)) {
    throw Failure{"the JSON text is nested deeper than " + std::to_string(kMapJsonDepthLimit) +
                  " levels"};
  }
  const nlohmann::json map = nlohmann::json::parse(text, nullptr, false);
  if (map.is_discarded()) throw Failure{"malformed JSON"};
  if (!map.is_object() || map.value("type", "map") != "map") {
    throw Failure{"not a Tiled map: no map object"};
  }
  constexpr int64_t kLargest = int64_t{1} << 40;
  CheckSize(JsonMember(map, "width", 0, kLargest), JsonMember(map, "height", 0, kLargest),
            map.value("infinite", false));
  MapParts parts;
  for (const nlohmann::json& property : JsonArray(map, "properties")) {
    if (property.value("name", "") == "name") parts.name = property.at("value").get<std::string>();
  }
  for (const nlohmann::json& node : JsonArray(map, "tilesets")) {
    CountTileset(parts);
    std::shared_ptr<const Tileset> tileset = node.contains("source")
                                                 ? files.Get(node.at("source").get<std::string>())
                                                 : JsonTileset(node);
    parts.tilesets.push_back({JsonGid(node.at("firstgid"), "firstgid"), std::move(tileset)});
  }
  JsonLayers(JsonArray(map, "layers"), parts, 0);
  return parts;
}

// The tileset that owns each gid: the one with the greatest first gid not
// above it, found by a binary search over the tilesets sorted by first gid.
// Of tilesets with the same first gid the one named first wins; a first
// gid of 0 owns nothing.
class GidOwners {
 public:
  explicit GidOwners(const std::vector<TilesetUse>& tilesets) {
    for (const TilesetUse& use : tilesets) {
      if (use.firstGid != 0) sorted_.push_back(&use);
    }
    const auto byFirstGid = [](const TilesetUse* a, const TilesetUse* b) {
      return a->firstGid < b->firstGid;
    };
    std::stable_sort(sorted_.begin(), sorted_.end(), byFirstGid);
    sorted_.erase(std::unique(sorted_.begin(), sorted_.end(),
                              [](const TilesetUse* a, const TilesetUse* b) {
                                return a->firstGid == b->firstGid;
                              }),
                  sorted_.end());
  }

  const TilesetUse* Owner(uint32_t gid) const {
    const auto after = std::upper_bound(
        sorted_.begin(), sorted_.end(), gid,
        [](uint32_t wanted, const TilesetUse* use) { return wanted < use->firstGid; });
    return after == sorted_.begin() ? nullptr : *(after - 1);
  }

 private:
  std::vector<const TilesetUse*> sorted_;
};

// The plane value of a gid at cell (x, y) of the named layer.
uint16_t ValueOfGid(const GidOwners& owners, uint32_t gid, const std::string& layer, size_t cell) {
  if (gid == 0) return 0;
  const auto where = [&] {
    return "layer " + Quoted(layer) + " cell (" + std::to_string(cell % kPlaneSide) + ", " +
           std::to_string(cell / kPlaneSide) + ")";
  };
  if ((gid & kTransformBits) != 0) {
    throw Failure{where() + " holds a flipped or rotated tile (gid " + std::to_string(gid) + ")"};
  }
  const TilesetUse* owner = owners.Owner(gid);
  if (owner == nullptr || gid - owner->firstGid >= owner->tileset->tileCount) {
    throw Failure{where() + " holds gid " + std::to_string(gid) +
                  ", which names no tileset's tile"};
  }
  const uint32_t id = gid - owner->firstGid;
  const auto found = owner->tileset->tiles.find(id);
  const auto tile = [&] {
    return "tile " + std::to_string(id) + " of tileset " + Quoted(owner->tileset->name);
  };
  if (found == owner->tileset->tiles.end() || !found->second.present) {
    throw Failure{where() + ": " + tile() + " has no property 'value'"};
  }
  const TileValue& value = found->second;
  if (!value.number) {
    throw Failure{where() + ": " + tile() + " has the value " + Quoted(value.text) +
                  ", which is not a whole number"};
  }
  if (*value.number < 0 || *value.number > 0xFFFF) {
    throw Failure{where() + ": " + tile() + " has the value " + std::to_string(*value.number) +
                  ", outside 0 to 65535"};
  }
  return static_cast<uint16_t>(*value.number);
}

} // namespace

Reasoned<TiledLevel> ReadTiledMap(std::string_view text, TiledFormat format,
                                  const TilesetReader& readTileset) {
  try {
    TilesetFiles files(readTileset);
    const MapParts parts = format == TiledFormat::Tmx ? XmlMap(text, files) : JsonMap(text, files);
    const GidOwners owners(parts.tilesets);
    TiledLevel level;
    level.name = parts.name;
    level.warnings = parts.warnings;
    if (parts.passedOver > kNamedPassedOver) {
      level.warnings.push_back(std::to_string(parts.passedOver - kNamedPassedOver) +
                               " more layers are passed over");
    }
    for (size_t plane = 0; plane < kPlaneCount; ++plane) {
      level.planes[plane] = NewPlane();
      if (!parts.layers[plane]) continue; // a missing layer is all 0
      const std::vector<uint32_t>& gids = *parts.layers[plane];
      if (gids.size() != kMapCells) {
        throw Failure{"layer " + Quoted(parts.layerNames[plane]) + " holds " +
                      std::to_string(gids.size()) + " cells, not 16384"};
      }
      for (size_t cell = 0; cell < kMapCells; ++cell) {
        level.planes[plane]->cells[cell] =
            ValueOfGid(owners, gids[cell], parts.layerNames[plane], cell);
      }
    }
    return level;
  } catch (const Failure& failure) {
    return Why{failure.reason};
  } catch (const nlohmann::json::exception& failure) {
    // A member of the wrong kind or a missing one, as nlohmann-json says it.
    return Why{std::string("not a Tiled map: ") + failure.what()};
  } catch (const std::bad_alloc&) {
    return Why{"out of memory"};
  }
}

} // namespace vexlan_tool
