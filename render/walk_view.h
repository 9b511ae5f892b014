// The first-person view of a level: a grid raycast of the walls plane with
// the sprites (and the masked walls of the walls plane) standing in it as
// pictures facing the viewer, and the walker who looks at it.
//
// Design notes:
// - Three values, each made once and only read afterwards: WalkPictures
//   (the decoded picture of every wall and sprite object, read from the
//   WAD once; a caller keeps it for as long as the catalogues live),
//   WalkScene (one level's cells resolved to those pictures; made again
//   when the level changes) and Walker (a position and a heading, plain
//   integers). ComposeWalkView and StepWalker are pure functions of them,
//   so the editor's walk mode calls StepWalker at every tick, composes only
//   when the walker changed, and the batch tool composes the same pixels.
// - The position is in hundredths of a cell and the heading in whole
//   degrees, so that every step is exact and a position on the command
//   line or the status line reads back to the same walker.
// - Pictures are kept column after column, as the WAD stores wall
//   pictures, so that the raycaster reads one picture column per screen
//   column. Stand-ins are pictures too: a 16 x 16 icon with each pixel four
//   picture pixels wide (`scale` 4), a flat colour as one pixel of scale
//   64; so a face or a billboard samples every kind alike.
// - The lump names come from the definition files (objects/'s
//   ReadDefinitionLumpNames: objects/ owns that file language), the
//   decoding from wad/; both lie below render/, which is the lowest layer
//   that sees the catalogues, the WAD and the planes together. Reading
//   "wall.def" and "sprite.def" of the current directory is the caller's
//   step (ReadWalkLumpNames), so that tests hand names of their own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/planes.h"
#include "gfx/gfx.h"
#include "level/level.h"
#include "level/plane_cells.h"
#include "objects/objects.h"
#include "wad/wad.h"

namespace walk {
constexpr int kViewWidth = 320;
constexpr int kViewHeight = 192;
constexpr int kHorizonRow = 96;
constexpr size_t kViewPixels = static_cast<size_t>(kViewWidth) * kViewHeight;
constexpr int32_t kUnit = 100;    // position units in a cell
constexpr int32_t kHalfSide = 25; // the walker's square: 0.25 cell either way
constexpr int32_t kStep = 4;      // hundredths a tick, doubled with Shift
constexpr int32_t kTurn = 2;      // degrees a tick, doubled with Shift
constexpr double kNearest = 0.05; // billboards nearer than this are left out
constexpr uint8_t kTransparent = 255;
} // namespace walk

enum class WalkPictureKind : uint8_t { Wall, Shape, MaskedWall, Icon, Flat };

// A picture as the view draws it: `width` x `height` stored pixels, column
// after column; one stored pixel is `scale` x `scale` picture pixels.
struct WalkPicture {
  WalkPictureKind kind = WalkPictureKind::Flat;
  uint16_t width = 1;
  uint16_t height = 1;
  int scale = 64;
  std::vector<uint8_t> columns;
};

// For each id of a definition file, the lump its first line names; none
// when the file could not be read.
using WalkLumpNames = std::optional<std::unordered_map<uint16_t, std::string>>;
// Those of "wall.def" (walls) and "sprite.def" (sprites) in the current
// directory; info is never read.
PerPlane<WalkLumpNames> ReadWalkLumpNames();

// The picture of every object of the walls and sprites catalogues (the
// first object of each id), and a flat picture of every colour.
struct WalkPictures {
  PerPlane<std::unordered_map<uint16_t, WalkPicture>> objects; // walls, sprites
  std::array<WalkPicture, 256> flats;
};
// Each object's picture is its definition line's lump, decoded once: a
// wall picture or a masked wall for a wall object, a shape or a masked wall
// for a sprite. Any other kind, a lump that is not found or not decoded, no
// lump named, no name table or no WAD: the object's icon stands in, and
// without an icon the flat colour of the id's low byte.
WalkPictures LoadWalkPictures(const WadDirectory* wad, const Catalogues& catalogues,
                              const PerPlane<WalkLumpNames>& names);
// The picture of a value of a plane: its object's, or the flat colour of
// its low byte for a value that no object has.
const WalkPicture& WalkPictureOf(const WalkPictures& pictures, PlaneId plane, uint16_t value);

// A picture standing at the centre of a cell.
struct WalkBillboard {
  double x = 0;
  double y = 0;
  const WalkPicture* picture = nullptr;
};

// A level as the view sees it. Points into the WalkPictures it was made
// from, which must outlive it.
struct WalkScene {
  // For each cell (row after row): the picture of its faces, or none for
  // an open cell (0, or a masked wall).
  std::vector<const WalkPicture*> solid;
  // The masked walls and sprites in cell order (a cell's masked wall
  // before its sprite).
  std::vector<WalkBillboard> billboards;
  uint8_t outside = 0; // beyond the level
  uint8_t ceiling = 0;
  uint8_t floor = 0;
};
WalkScene BuildWalkScene(const PlaneViews& planes, const WalkPictures& pictures,
                         const Palette& palette);
// True for a solid cell and for every cell beyond the level.
bool IsSolidCell(const WalkScene& scene, int cx, int cy);

// Position in hundredths of a cell (x east, y south), heading in degrees
// (0 east, 90 south), 0 to 359.
struct Walker {
  int32_t x = 0;
  int32_t y = 0;
  int32_t heading = 0;
  bool operator==(const Walker&) const = default;
};
// What is held during one tick: move +1 forward, -1 back; turn +1 right
// (clockwise on the map), -1 left; fast doubles both.
struct WalkInput {
  int move = 0;
  int turn = 0;
  bool fast = false;
};
// Whether the walker's square at (x, y) overlaps no solid cell.
bool WalkerFits(const WalkScene& scene, int32_t x, int32_t y);
// One tick: the move along the heading held (along x, then along y, each
// refused when the square would overlap a solid cell), then the turn.
Walker StepWalker(const WalkScene& scene, Walker walker, WalkInput input);
// The heading turned by `degrees` (the mouse: one a pixel).
Walker TurnWalker(Walker walker, int degrees);
// The walker at the centre of `cell`, or of the nearest open cell when it
// is solid (smallest distance, then smaller y, then smaller x), facing
// east; none when every cell is solid.
std::optional<Walker> WalkerStart(const WalkScene& scene, CellPosition cell);
// "Walk X, Y facing D", X and Y in cells with two decimals.
std::string WalkStatusText(const Walker& walker);

// Which face of a cell a ray meets: the west face is met going east.
enum class WalkFace : uint8_t { West, East, North, South };
struct WalkRayHit {
  double distance = 0; // t of P + t * R: the depth along the heading
  int cx = 0;          // the solid cell met (may lie beyond the level)
  int cy = 0;
  WalkFace face = WalkFace::West;
};
// The first solid cell met by the ray from (px, py) along (rx, ry).
WalkRayHit CastWalkRay(const WalkScene& scene, double px, double py, double rx, double ry);
// The ray of screen column `column` for the walker: d + ((2c + 1) / 320 - 1) k r.
std::array<double, 2> WalkRayOf(const Walker& walker, int column);

// The 320 x 192 picture, row after row, into `target`.
void ComposeWalkView(const WalkScene& scene, const Walker& walker,
                     std::span<uint8_t, walk::kViewPixels> target);
