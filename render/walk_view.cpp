// The first-person view: pictures, scene, walker and the composed frame.
//
// Notes on the choices made here:
// - A wall face is opaque: a stored 255 in a wall picture or an icon is
//   drawn as that colour, as a wall face cannot be seen through. In
//   billboards 255 is transparent.
// - The DDA adds the distance between grid lines at each step; the test's
//   model computes every crossing anew, so the two differ by rounding only.
// - A stand-in billboard (icon or flat) is 64 x 64 picture pixels, as tall
//   as a wall.
#include "render/walk_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

using walk::kUnit;

// Half the width of the view at depth 1, so the screen spans 66 degrees. WalkRayOf and
// DrawBillboards must use the same value, or billboards would slide against the walls as the
// walker turns.
constexpr double kFieldTangent = 0.6494075931975106; // tan 33 degrees

struct Trig {
  std::array<double, 360> cosine{};
  std::array<double, 360> sine{};
  Trig() {
    for (int degree = 0; degree < 360; ++degree) {
      const double angle = degree * std::numbers::pi / 180.0;
      cosine[static_cast<size_t>(degree)] = std::cos(angle);
      sine[static_cast<size_t>(degree)] = std::sin(angle);
    }
  }
};
// The table is built at the first call and indexed by whole degrees without a check, so a heading
// must be 0 to 359 before it gets here.
const Trig& TrigTable() {
  static const Trig table;
  return table;
}

// The remainder takes the sign of the dividend, hence the second step: -2 gives -2, then 358; 360
// gives 0.
int NormalHeading(int heading) { return ((heading % 360) + 360) % 360; }

// Turns the rows of the image into columns. In an image 3 wide and 2 high, pixel (1, 0) moves from
// index 1 to index 2. The image must hold width x height pixels.
WalkPicture ColumnsOf(const Image& image, WalkPictureKind kind, int scale) {
  WalkPicture picture;
  picture.kind = kind;
  picture.width = image.width;
  picture.height = image.height;
  picture.scale = scale;
  picture.columns.resize(image.pixels.size());
  for (size_t x = 0; x < image.width; ++x) {
    for (size_t y = 0; y < image.height; ++y) {
      picture.columns[x * image.height + y] = image.pixels[y * image.width + x];
    }
  }
  return picture;
}

WalkPicture FlatPicture(uint8_t colour) {
  WalkPicture picture;
  picture.columns.assign(1, colour);
  return picture;
}

bool FitsPlane(PlaneId plane, PictureKind kind) {
  if (kind == PictureKind::MaskedWall) return true;
  return plane == PlaneId::Walls ? kind == PictureKind::Wall : kind == PictureKind::Shape;
}

// LumpPicture calls this after FitsPlane has refused the other kinds, so the default case is
// reached by masked walls alone.
WalkPictureKind KindOf(PictureKind kind) {
  switch (kind) {
    case PictureKind::Wall:
      return WalkPictureKind::Wall;
    case PictureKind::Shape:
      return WalkPictureKind::Shape;
    default:
      return WalkPictureKind::MaskedWall;
  }
}

// The decoded lump of an object, none when it cannot stand for it.
std::optional<WalkPicture> LumpPicture(const WadDirectory* wad, PlaneId plane,
                                       const WalkLumpNames& names, uint16_t id,
                                       std::unordered_map<int32_t, WalkPicture>& decoded) {
  if (wad == nullptr || !names) return std::nullopt;
  const auto named = names->find(id);
  // A name with a NUL inside would be cut short by c_str() below and could match a different lump.
  if (named == names->end() || named->second.empty() ||
      named->second.find('\0') != std::string::npos)
    return std::nullopt;
  const int32_t index = FindLump(*wad, named->second.c_str());
  if (index < 0) return std::nullopt;
  const PictureKind kind = ClassifyLump(*wad, index);
  if (!FitsPlane(plane, kind)) return std::nullopt;
  // Several ids may name one lump. The result is a copy, so the caller can move it away while the
  // entry stays whole for the next id.
  if (const auto known = decoded.find(index); known != decoded.end()) {
    if (known->second.columns.empty()) return std::nullopt;
    return known->second;
  }
  // The entry is made before decoding: when that fails, its columns stay empty, which marks the
  // lump as having no picture and spares a second attempt.
  WalkPicture& picture = decoded[index];
  const std::unique_ptr<Image> image = ReadEntryPicture(*wad, index);
  if (!image || image->pixels.empty()) return std::nullopt;
  picture = ColumnsOf(*image, KindOf(kind), 1);
  return picture;
}

} // namespace

PerPlane<WalkLumpNames> ReadWalkLumpNames() {
  PerPlane<WalkLumpNames> names;
  for (const PlaneId plane : {PlaneId::Walls, PlaneId::Sprites}) {
    auto read = ReadDefinitionLumpNames(plane == PlaneId::Walls ? "wall.def" : "sprite.def");
    if (read) names[plane] = std::move(*read);
  }
  return names;
}

WalkPictures LoadWalkPictures(const WadDirectory* wad, const Catalogues& catalogues,
                              const PerPlane<WalkLumpNames>& names) {
  WalkPictures pictures;
  // The flats come first, because an object with neither lump nor icon copies one below: id 0x0123
  // takes flat 0x23.
  for (size_t colour = 0; colour < pictures.flats.size(); ++colour) {
    pictures.flats[colour] = FlatPicture(static_cast<uint8_t>(colour));
  }
  std::unordered_map<int32_t, WalkPicture> decoded; // by lump; empty columns: no picture
  for (const PlaneId plane : {PlaneId::Walls, PlaneId::Sprites}) {
    auto& byId = pictures.objects[plane];
    for (const ObjectDef* object = FirstObject(catalogues[plane]); object != nullptr;
         object = NextObject(catalogues[plane], object)) {
      if (byId.count(object->id) != 0) continue;
      if (auto lump = LumpPicture(wad, plane, names[plane], object->id, decoded)) {
        byId.emplace(object->id, std::move(*lump));
      } else if (const auto icon = ObjectIcon(*object); icon && icon->width > 0) {
        Image image{icon->width, icon->height, {icon->pixels.begin(), icon->pixels.end()}};
        byId.emplace(object->id, ColumnsOf(image, WalkPictureKind::Icon, 4));
      } else {
        byId.emplace(object->id, pictures.flats[object->id & 0xFF]);
      }
    }
  }
  return pictures;
}

// Returns a reference into `pictures`, and BuildWalkScene keeps its address. The WalkPictures must
// therefore be neither changed nor moved while a scene uses it.
const WalkPicture& WalkPictureOf(const WalkPictures& pictures, PlaneId plane, uint16_t value) {
  const auto& byId = pictures.objects[plane];
  const auto found = byId.find(value);
  return found != byId.end() ? found->second : pictures.flats[value & 0xFF];
}

WalkScene BuildWalkScene(const PlaneViews& planes, const WalkPictures& pictures,
                         const Palette& palette) {
  WalkScene scene;
  scene.outside = NearestColor(palette, 0, 0, 0);
  scene.ceiling = NearestColor(palette, 8, 8, 12);
  scene.floor = NearestColor(palette, 20, 16, 12);
  scene.solid.assign(kPlaneCells, nullptr);
  const Plane* walls = planes[PlaneId::Walls];
  const Plane* sprites = planes[PlaneId::Sprites];
  for (int16_t cy = 0; cy < kPlaneSide; ++cy) {
    for (int16_t cx = 0; cx < kPlaneSide; ++cx) {
      const CellPosition cell{cx, cy};
      const WalkBillboard at{cx + 0.5, cy + 0.5, nullptr};
      // A plane that is not there reads as 0 in every cell, which leaves the cells open.
      if (const uint16_t wall = walls ? CellValue(*walls, cell) : 0; wall != 0) {
        const WalkPicture& picture = WalkPictureOf(pictures, PlaneId::Walls, wall);
        // A masked wall stays out of `solid`, so rays and the walker pass through its cell and
        // what lies behind it is drawn first.
        if (picture.kind == WalkPictureKind::MaskedWall) {
          scene.billboards.push_back({at.x, at.y, &picture});
        } else {
          scene.solid[CellIndex(cell)] = &picture;
        }
      }
      if (const uint16_t sprite = sprites ? CellValue(*sprites, cell) : 0; sprite != 0) {
        scene.billboards.push_back(
            {at.x, at.y, &WalkPictureOf(pictures, PlaneId::Sprites, sprite)});
      }
    }
  }
  return scene;
}

// Counting the outside as solid gives every ray an end and keeps the walker in the level. The
// bounds test must come before the index.
bool IsSolidCell(const WalkScene& scene, int cx, int cy) {
  if (cx < 0 || cy < 0 || cx >= kPlaneSide || cy >= kPlaneSide) return true;
  return scene.solid[static_cast<size_t>(cy) * kPlaneSide + static_cast<size_t>(cx)] != nullptr;
}

bool WalkerFits(const WalkScene& scene, int32_t x, int32_t y) {
  // The square's interior (x - 25, x + 25) overlaps cell c when
  // x - 25 < 100 (c + 1) and x + 25 > 100 c.
  const auto first = [](int32_t at) {
    // Divided as doubles and floored, since integer division would round -1 / 100 to 0: at 24 the
    // square reaches cell -1, at 25 it only touches the border and fits.
    return static_cast<int>(std::floor((at - walk::kHalfSide) / double{kUnit}));
  };
  const auto last = [](int32_t at) {
    // The far edge is exclusive: at 75 it ends on the line at 100 and the last cell is 0, at 76 it
    // is 1.
    return static_cast<int>(std::ceil((at + walk::kHalfSide) / double{kUnit})) - 1;
  };
  for (int cy = first(y); cy <= last(y); ++cy) {
    for (int cx = first(x); cx <= last(x); ++cx) {
      if (IsSolidCell(scene, cx, cy)) return false;
    }
  }
  return true;
}

Walker StepWalker(const WalkScene& scene, Walker walker, WalkInput input) {
  const int factor = input.fast ? 2 : 1;
  if (input.move != 0) {
    const auto heading = static_cast<size_t>(walker.heading);
    // Shift doubles the rounded step, so that a fast walk keeps the
    // direction of a slow one: (3, 2) at 30 degrees becomes (6, 4).
    const double length = walk::kStep * input.move;
    const auto dx =
        factor * static_cast<int32_t>(std::lround(length * TrigTable().cosine[heading]));
    const auto dy = factor * static_cast<int32_t>(std::lround(length * TrigTable().sine[heading]));
    // Testing each axis alone lets the walker slide along a wall: at 30 degrees against a wall to
    // the east, x is refused and y still moves by 2. A refused step is dropped whole, not
    // shortened. The longest step, 8, is far less than the square's side of 50, so no cell is
    // jumped over.
    if (dx != 0 && WalkerFits(scene, walker.x + dx, walker.y)) walker.x += dx;
    if (dy != 0 && WalkerFits(scene, walker.x, walker.y + dy)) walker.y += dy;
  }
  return TurnWalker(walker, input.turn * walk::kTurn * factor);
}

Walker TurnWalker(Walker walker, int degrees) {
  walker.heading = NormalHeading(walker.heading + degrees);
  return walker;
}

std::optional<Walker> WalkerStart(const WalkScene& scene, CellPosition cell) {
  std::optional<Walker> best;
  int64_t bestDistance = 0;
  // Rows, then columns, ascending: the first of the smallest distance has
  // the smaller y, then the smaller x.
  for (int cy = 0; cy < kPlaneSide; ++cy) {
    for (int cx = 0; cx < kPlaneSide; ++cx) {
      if (IsSolidCell(scene, cx, cy)) continue;
      const int64_t dx = cx - cell.column;
      const int64_t dy = cy - cell.row;
      const int64_t distance = dx * dx + dy * dy;
      if (!best || distance < bestDistance) {
        // The square around a cell's centre covers 25 to 75 of its 100 units, so an open cell is
        // enough for the walker to fit.
        best = Walker{cx * kUnit + kUnit / 2, cy * kUnit + kUnit / 2, 0};
        bestDistance = distance;
      }
    }
  }
  return best;
}

std::string WalkStatusText(const Walker& walker) {
  char text[64];
  // The two-digit remainder keeps the zero: 1205 reads 12.05. This relies on positions that are
  // not negative, as they are inside the level.
  std::snprintf(text, sizeof text, "Walk %d.%02d, %d.%02d facing %d", walker.x / kUnit,
                walker.x % kUnit, walker.y / kUnit, walker.y % kUnit, walker.heading);
  return text;
}

// Walks from grid line to grid line, taking the nearer of the next vertical and horizontal
// crossing. The cell the ray starts in is not tested. The loop ends at the latest beyond the
// level, where every cell is solid.
WalkRayHit CastWalkRay(const WalkScene& scene, double px, double py, double rx, double ry) {
  int cx = static_cast<int>(std::floor(px));
  int cy = static_cast<int>(std::floor(py));
  const int stepX = rx > 0 ? 1 : -1;
  const int stepY = ry > 0 ? 1 : -1;
  const double deltaX = rx != 0 ? std::abs(1 / rx) : INFINITY;
  const double deltaY = ry != 0 ? std::abs(1 / ry) : INFINITY;
  // Distance to the first vertical line: from 2.25 with rx 0.5 it is 0.75 * 2 = 1.5. A zero
  // component is handled apart, because 0 * INFINITY on a grid line would be NaN and spoil the
  // comparisons.
  double nextX = rx == 0 ? INFINITY : (rx > 0 ? cx + 1 - px : px - cx) * deltaX;
  double nextY = ry == 0 ? INFINITY : (ry > 0 ? cy + 1 - py : py - cy) * deltaY;
  WalkRayHit hit;
  while (true) {
    // On a tie, a ray through a corner, the step along x is taken first.
    if (nextX <= nextY) {
      hit.distance = nextX;
      nextX += deltaX;
      cx += stepX;
      hit.face = stepX > 0 ? WalkFace::West : WalkFace::East;
    } else {
      hit.distance = nextY;
      nextY += deltaY;
      cy += stepY;
      hit.face = stepY > 0 ? WalkFace::North : WalkFace::South;
    }
    if (IsSolidCell(scene, cx, cy)) break;
  }
  hit.cx = cx;
  hit.cy = cy;
  return hit;
}

std::array<double, 2> WalkRayOf(const Walker& walker, int column) {
  const auto heading = static_cast<size_t>(walker.heading);
  const double dx = TrigTable().cosine[heading];
  const double dy = TrigTable().sine[heading];
  // Taken at the pixel's centre, so c runs evenly from -0.996875 at column 0 to 0.996875 at column
  // 319.
  const double c = (2.0 * column + 1) / walk::kViewWidth - 1;
  // The vector to the right of (dx, dy) is (-dy, dx), as y grows southward. The part along the
  // heading stays 1, so a hit's distance is a depth and flat walls don't bulge.
  return {dx - c * kFieldTangent * dy, dy + c * kFieldTangent * dx};
}

namespace {

// The stored pixel of picture pixel (u, v).
uint8_t Sample(const WalkPicture& picture, int u, int v) {
  const int column = std::min(u / picture.scale, picture.width - 1);
  const int row = std::min(v / picture.scale, picture.height - 1);
  return picture.columns[static_cast<size_t>(column) * picture.height + static_cast<size_t>(row)];
}

// The clamp matters at the edge: a mirrored fraction can be exactly 1, and 64 * 1 must give 63.
int PictureIndex(double value) { return std::clamp(static_cast<int>(std::floor(value)), 0, 63); }

double Fraction(double value) { return value - std::floor(value); }

void DrawBillboards(const WalkScene& scene, const Walker& walker,
                    const std::array<double, walk::kViewWidth>& depth,
                    std::span<uint8_t, walk::kViewPixels> target) {
  struct Placed {
    double z;
    double l;
    size_t order;
  };
  const double px = walker.x / double{kUnit};
  const double py = walker.y / double{kUnit};
  const auto heading = static_cast<size_t>(walker.heading);
  const double dx = TrigTable().cosine[heading];
  const double dy = TrigTable().sine[heading];
  std::vector<Placed> placed;
  for (size_t i = 0; i < scene.billboards.size(); ++i) {
    const double sx = scene.billboards[i].x - px;
    const double sy = scene.billboards[i].y - py;
    // z is the depth along the heading, in the same measure as the rays' distances, and l the
    // offset to the right.
    const double z = sx * dx + sy * dy;
    // Drops what is behind the walker too, and keeps the divisions by z below in bounds.
    if (z <= walk::kNearest) continue;
    const double l = -sx * dy + sy * dx;
    // Wholly beside the screen: left out before sorting. Half the width,
    // in cells, is w * (3 / z) / 2 screen pixels at 160 / (z k) a cell.
    const WalkPicture& picture = *scene.billboards[i].picture;
    const double halfWidth = picture.width * picture.scale * 3 * kFieldTangent / 320;
    if (std::abs(l) - halfWidth > z * kFieldTangent) continue;
    placed.push_back({z, l, i});
  }
  // Far to near, so nearer pictures cover farther ones. At equal depth the scene's order decides,
  // which puts a cell's sprite over its masked wall and makes the result repeatable.
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.z != b.z ? a.z > b.z : a.order < b.order;
  });
  for (const Placed& item : placed) {
    const WalkPicture& picture = *scene.billboards[item.order].picture;
    const double size = 3 / item.z; // screen pixels per picture pixel
    const int width = picture.width * picture.scale;
    const int height = picture.height * picture.scale;
    // An offset of 0 lands at 160, one of z * k at the right edge, 320.
    const double centre = 160 * (1 + item.l / (item.z * kFieldTangent));
    const double left = centre - width * size / 2;
    // The picture stands where a wall at its depth meets the floor: at depth 2 the bottom is 144,
    // and 64 picture pixels at 1.5 reach up to 48, just like the wall.
    const double bottom = walk::kHorizonRow + 96 / item.z;
    const double top = bottom - height * size;
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int x1 = std::min(walk::kViewWidth - 1, static_cast<int>(std::ceil(left + width * size)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int y1 = std::min(walk::kViewHeight - 1, static_cast<int>(std::ceil(bottom)));
    for (int x = x0; x <= x1; ++x) {
      // Only a strictly nearer wall hides the billboard, and it hides the whole screen column, as
      // walls have no gaps.
      if (depth[static_cast<size_t>(x)] < item.z) continue;
      const int u = static_cast<int>(std::floor((x + 0.5 - left) / size));
      if (u < 0 || u >= width) continue;
      for (int y = y0; y <= y1; ++y) {
        const int v = static_cast<int>(std::floor((y + 0.5 - top) / size));
        if (v < 0 || v >= height) continue;
        const uint8_t pixel = Sample(picture, u, v);
        if (pixel != walk::kTransparent)
          target[static_cast<size_t>(y) * walk::kViewWidth + static_cast<size_t>(x)] = pixel;
      }
    }
  }
}

} // namespace

void ComposeWalkView(const WalkScene& scene, const Walker& walker,
                     std::span<uint8_t, walk::kViewPixels> target) {
  const double px = walker.x / double{kUnit};
  const double py = walker.y / double{kUnit};
  std::array<double, walk::kViewWidth> depth{};
  for (int x = 0; x < walk::kViewWidth; ++x) {
    const auto [rx, ry] = WalkRayOf(walker, x);
    const WalkRayHit hit = CastWalkRay(scene, px, py, rx, ry);
    const double e = hit.distance;
    depth[static_cast<size_t>(x)] = e;
    const double hx = px + e * rx;
    const double hy = py + e * ry;
    double f = 0;
    // The fraction must grow from the viewer's left to right, so two faces are mirrored: at hy
    // 7.25 a west face gives u 16, an east face 48.
    switch (hit.face) {
      case WalkFace::West:
        f = Fraction(hy);
        break;
      case WalkFace::East:
        f = 1 - Fraction(hy);
        break;
      case WalkFace::North:
        f = 1 - Fraction(hx);
        break;
      case WalkFace::South:
        f = Fraction(hx);
        break;
    }
    const int u = PictureIndex(64 * f);
    // A cell beyond the level counts as solid but has no entry in `solid`; it gives no picture and
    // is painted in the outside colour.
    const WalkPicture* picture =
        IsSolidCell(scene, hit.cx, hit.cy) && hit.cx >= 0 && hit.cy >= 0 && hit.cx < kPlaneSide &&
                hit.cy < kPlaneSide
            ? scene.solid[static_cast<size_t>(hit.cy) * kPlaneSide + static_cast<size_t>(hit.cx)]
            : nullptr;
    // The walker's square keeps walls at least a quarter cell away, so e is not 0. At e = 2, half
    // is 48 and the wall fills rows 48 to 143.
    const double half = walk::kHorizonRow / e;
    // The wall's rows are symmetric about the horizon: top .. 191 - top.
    const auto inWall = [half](int y) { return std::abs(y + 0.5 - walk::kHorizonRow) < half; };
    // A first estimate, limited to 96 so the cast stays in range; the loops after it settle the
    // exact row by inWall. When half is 0.5 or less, top is 96 and bottom 95, and no wall row is
    // drawn.
    int top = std::clamp(static_cast<int>(std::floor(95.5 - std::min(half, 96.0))) + 1, 0,
                         walk::kHorizonRow);
    while (top > 0 && inWall(top - 1)) --top;
    while (top < walk::kHorizonRow && !inWall(top)) ++top;
    const int bottom = walk::kViewHeight - 1 - top;
    uint8_t* column = target.data() + x;
    const auto put = [column](int y, uint8_t pixel) {
      column[static_cast<size_t>(y) * walk::kViewWidth] = pixel;
    };
    // Ceiling, wall and floor together write every row of the column, so the target needs no
    // clearing beforehand.
    for (int y = 0; y < top; ++y) put(y, scene.ceiling);
    if (picture == nullptr) {
      for (int y = top; y <= bottom; ++y) put(y, scene.outside);
    } else {
      const int stored = std::min(u / picture->scale, picture->width - 1);
      const uint8_t* pixels =
          picture->columns.data() + static_cast<size_t>(stored) * picture->height;
      for (int y = top; y <= bottom; ++y) {
        // Maps the wall's full height to 0 to 63 even where the screen cuts it off: at e = 0.5,
        // row 0 already shows picture row 16.
        const int v = PictureIndex(64 * ((y + 0.5 - walk::kHorizonRow) * e / 192 + 0.5));
        put(y, pixels[std::min(v / picture->scale, picture->height - 1)]);
      }
    }
    for (int y = bottom + 1; y < walk::kViewHeight; ++y) put(y, scene.floor);
  }
  // Comes last, since it needs the depth of every column and paints over the finished walls.
  DrawBillboards(scene, walker, depth, target);
}
