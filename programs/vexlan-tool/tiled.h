// Tiled's map formats: a level as a TMX (XML) or TMJ (JSON) map with one
// tileset per plane, and such a map read back into planes.
//
// Design notes:
// - A map is 128 x 128 orthogonal cells of 16 x 16 pixels with one tile
//   layer per plane, named walls, info and sprites from bottom to top: the
//   order in which the map display draws the layers of a cell, so that
//   Tiled shows a sprite over an info object as the editor does.
// - Every tile carries an int property `value`, the plane value it stands
//   for. Reading a map looks at nothing else: a gid is mapped through the
//   `value` of the tile it names, so tilesets that Tiled re-saved,
//   re-ordered or moved into files of their own still work. A cell whose
//   value draws nothing (0 in the sprites and info planes) is left empty.
// - The tileset pictures are RGBA PNGs: colour 255 of an icon is not drawn
//   while the square of a sprite value of colour 255 is, which a palette
//   with one see-through entry cannot say.
// - XML goes through pugixml, JSON through nlohmann-json, compressed layer
//   data through zlib (and zstd when the build has it). None of the linked
//   libraries decodes base64, so the reader has a small decoder of its own.
// - Reading takes the map text and a reader for the tileset files that the
//   map names, so it touches no file itself (the fuzz harness feeds both).
//   Inside the reader a failure is thrown and caught at its one entry
//   point, together with nlohmann-json's own exceptions for members of the
//   wrong kind; outward it is a reason, as for the JSON import.
// - Whatever a map says, the reading stays small and quick: groups nest at
//   most 64 deep (the XML reading descends into them by recursion), a map
//   has at most 65,536 tilesets, a tileset file that it names many times is
//   read and parsed once and shared, each gid's tileset is found by a
//   binary search, and compressed layer data is unpacked into one layer's
//   bytes and no more. Numbers are plain decimals (no "0x80", no "128abc",
//   which pugixml's own conversions would take), and every reason is one
//   line that quotes the map's texts with their control bytes escaped.
// - The layers are found by name without case of letters. A tile layer that
//   names no plane is passed over with a warning (it is most likely a copy
//   made in Tiled that the user meant to paint into), and two layers of one
//   plane are refused: either would lose painted cells without a word.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/planes.h"
#include "level/level.h"
#include "programs/vexlan-tool/reasoned.h"
#include "render/cell_picture.h"
#include "startup/startup_data.h"

struct Palette;

namespace vexlan_tool {

struct Invocation;
struct LevelData;

enum class TiledFormat { Tmx, Tmj };
// The format that a file name's extension (.tmx, .tmj, any case) names.
std::optional<TiledFormat> TiledFormatOf(const std::string& name);

// ---- Tiles --------------------------------------------------------------------
inline constexpr int kTilePixels = 16;

// One tile's picture: palette indices and which pixels are drawn.
struct TilePicture {
  std::array<uint8_t, kTilePixels * kTilePixels> pixels{};
  std::array<bool, kTilePixels * kTilePixels> drawn{};
};
// The value alone in its layer (plane 0 walls, 1 sprites, 2 info) as the
// map display draws it with these icon tables.
TilePicture TilePixels(size_t plane, uint16_t value, const IconTables& icons);

// The tiles side by side, `columns` to a row, as an 8-bit RGBA PNG through
// the palette; pixels that are not drawn are transparent. None when libpng
// fails or there is no tile.
std::optional<std::string> EncodeTilesetPng(const std::vector<TilePicture>& tiles, int columns,
                                            const Palette& palette);

// ---- Writing ------------------------------------------------------------------
struct TiledTileset {
  std::string name;  // the plane's name
  std::string image; // the picture's file name, beside the map or tileset
  int columns = 0;
  uint32_t firstGid = 1;
  std::vector<uint16_t> values;   // tile i stands for values[i]
  std::vector<std::string> names; // tile i's `name` property (UTF-8); "" or none: no name
  std::string source;             // the TSX file that holds it; "": inside the map
};
struct TiledMap {
  std::string name;                     // the level name as UTF-8
  PerPlane<std::vector<uint32_t>> gids; // walls, sprites, info; row by row
  std::vector<TiledTileset> tilesets;
};
std::string TiledMapText(const TiledMap& map, TiledFormat format);
// A tileset file of its own (TSX) for a map's <tileset firstgid source>.
std::string TsxText(const TiledTileset& tileset);

// ---- Reading ------------------------------------------------------------------
// The text of the tileset file that a map names (its `source` as written),
// or none when it cannot be read.
using TilesetReader = std::function<std::optional<std::string>(const std::string& source)>;

struct TiledLevel {
  std::optional<std::string> name; // the map's `name` property, UTF-8
  LevelPlanes planes;
  std::vector<std::string> warnings; // what was passed over, one line each
};
// A one-line reason when the text is not a map that holds a level.
Reasoned<TiledLevel> ReadTiledMap(std::string_view text, TiledFormat format,
                                  const TilesetReader& readTileset);

// ---- Shared tilesets -----------------------------------------------------------
// What the tiles of every exported map are drawn from.
struct TiledArt {
  std::unique_ptr<Palette> palette;
  StartupData data;
  IconTables icons; // of data's catalogues
};
// vexlan.pal and the catalogues of the current directory, as render reads
// them; none after the error line.
std::unique_ptr<TiledArt> LoadTiledArt(const Invocation& call);

// A tileset with the pictures of its tiles.
struct DrawnTileset {
  TiledTileset tileset;
  std::vector<TilePicture> tiles;
};
// walls.tsx, sprites.tsx and info.tsx: a tile for the first object of every
// id but 0 (an empty cell) of each catalogue, in catalogue order, named as
// the object is.
PerPlane<DrawnTileset> CatalogueTilesets(const TiledArt& art);
// Writes the tileset file and its picture into `folder`, each only when it
// does not hold these bytes already, and without a backup; false after the
// error line.
bool WriteTilesetFiles(const Invocation& call, const std::string& folder, const DrawnTileset& set,
                       const Palette& palette);
// Makes the folder and those above it when missing; false after the error
// line.
bool MakeFolder(const Invocation& call, const std::string& folder);
// Writes the file unless it holds exactly these bytes, keeping the file it
// replaces as a numbered backup; false when the writing fails.
bool WriteIfChanged(const std::string& name, std::string_view bytes);

// The map OUT of the level, referring to the catalogue tilesets (written
// beside it already) and, when the level uses values that no object has,
// to OUT-extra.tsx, written beside it with its picture. False after the
// error line.
bool WriteMapOnTilesets(const Invocation& call, const TiledArt& art,
                        const PerPlane<DrawnTileset>& shared, const std::string& name,
                        const PlaneViews& planes, const std::string& output, TiledFormat format);

// The self-contained map OUT: inside it a tileset per plane of the values
// that the level uses, each with its picture beside the map
// (OUT-walls.png, OUT-sprites.png, OUT-info.png). False after the error
// line.
bool WriteEmbeddedMap(const Invocation& call, const TiledArt& art, const std::string& name,
                      const PlaneViews& planes, const std::string& output, TiledFormat format);

// ---- The subcommands' parts ---------------------------------------------------
// export to OUT.tmx or OUT.tmj: the map, and its tilesets beside it (with
// --embed inside it, their pictures beside it).
int ExportTiled(const Invocation& call, const std::string& name, const PlaneViews& planes,
                const std::string& output, TiledFormat format);
// export FILE --all -o DIR: every level of FILE as DIR/NN-name.tmx, the
// tilesets once, DIR/FILE.world and DIR/FILE.tiled-project.
int ExportTiledWorld(const Invocation& call, const std::string& file, const std::string& folder);
// import from IN.tmx or IN.tmj: the level of the map whose text is given,
// its tileset files looked up beside it. The name is the map's `name`
// property, or else `fallbackName`; the reading's warnings go with the
// level.
Reasoned<LevelData> LevelFromTiled(std::string_view text, const std::string& input,
                                   const std::string& fallbackName);
// Whether the file name ends in .world (any case): a Tiled world.
bool IsTiledWorld(const std::string& name);
// import DIR/FILE.world -o PACK: each map of the world into the slot that
// its file name's number gives.
int ImportTiledWorld(const Invocation& call, const std::string& input, const std::string& output);

} // namespace vexlan_tool
