// The map area, the status line and the map overview.
//
// Cells are written straight into screen memory, each pixel only inside the
// map area (x 0..319, y 0..189). The single-layer operations draw pixel by
// pixel; DrawMapCell and DrawMap compose the three layers of a cell row by
// row in vectors (16 bytes, or two rows of 32 where the processor has them)
// and store each row once, which gives the same pixels; DrawMap stores the
// rows of two neighbouring cells together. While the editor runs,
// per-value icon tables spare DrawMap the catalogue look-ups.
#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/platform.h"
#include "shell/program_state.h"

namespace {

constexpr int kCell = 16;
constexpr int kIconBytes = kCell * kCell;
constexpr int kScreenWidth = platform::kScreenWidth;
constexpr int kMapBottom = 190;                   // first row of the status line
constexpr int kLastBandRows = kMapBottom % kCell; // rows of view row 11 in the map area
constexpr uint8_t kTransparent = 255;

constexpr int kOverviewX = 96;
constexpr int kOverviewY = 36;

// The 256 pixels of an object's icon, or none when the object has no icon.
const uint8_t* IconPixels(const ObjectDef* object) {
  if (object == nullptr || !object->icon) return nullptr;
  if (object->icon->pixels.size() < static_cast<size_t>(kIconBytes)) return nullptr;
  return object->icon->pixels.data();
}

// ---- Row vectors -------------------------------------------------------------
using Row = uint8_t __attribute__((vector_size(16)));

Row LoadRow(const uint8_t* bytes) {
  Row row;
  std::memcpy(&row, bytes, sizeof row);
  return row;
}

Row Splat(uint8_t value) {
  Row row;
  for (int i = 0; i < kCell; ++i) row[i] = value;
  return row;
}

// ---- Icon tables ---------------------------------------------------------
// For every cell value, the 256 pixels that each layer draws, so that every
// cell is drawn by the same branch-free row loop: a wall is its icon or a
// square of its colour (opaque); an info value is its icon or nothing (all
// pixels 255); a sprite is its icon, its 9x9 square or nothing. Value 0
// draws nothing in the sprites and info layers. A sprite square of colour
// 255 cannot be told from transparency and is drawn apart (kOpaqueSquare).
struct alignas(64) IconBlock {
  uint8_t pixels[kIconBytes];
};

struct LayerTable {
  std::vector<uint16_t> index; // 65536 entries: the block each value draws
  std::vector<IconBlock> blocks;
  const uint8_t* Pixels(uint16_t value) const { return blocks[index[value]].pixels; }
};

struct IconTables {
  LayerTable walls;      // blocks 0..255: opaque squares of each colour; then icons
  LayerTable sprites;    // blocks 0..255: 9x9 squares of each colour; 256: nothing; then icons
  LayerTable info;       // block 0: nothing; then icons
  bool wideRows = false; // the processor has 32-byte vectors
  bool ready = false;
};

IconTables gTables;
constexpr uint16_t kSpriteNothing = 256;
constexpr uint16_t kInfoNothing = 0;
constexpr uint16_t kOpaqueSquare = 0xFFFF; // sprite square of colour 255
constexpr size_t kMaxBlocks = 0xFFFF;      // block numbers below kOpaqueSquare

// The first object of every id of the catalogue, in catalogue order.
std::vector<const ObjectDef*> FirstObjects(const ObjectCatalogue* catalogue) {
  std::vector<const ObjectDef*> firsts;
  if (catalogue == nullptr) return firsts;
  auto seen = std::make_unique<std::bitset<65536>>();
  for (const ObjectDef* object = catalogue->first.get(); object != nullptr;
       object = object->next.get()) {
    if ((*seen)[object->id]) continue;
    (*seen)[object->id] = true;
    firsts.push_back(object);
  }
  return firsts;
}

// Appends the icons of the catalogue behind the fixed blocks already
// there; `fallback(value)` gives the block of a value without icon. False
// when the blocks would not fit the 16-bit block numbers.
template <typename Fallback>
bool BuildLayer(LayerTable& layer, const ObjectCatalogue* catalogue, Fallback fallback) {
  layer.index.resize(65536);
  for (uint32_t value = 0; value < 65536; ++value) layer.index[value] = fallback(value);
  const std::vector<const ObjectDef*> firsts = FirstObjects(catalogue);
  size_t icons = 0;
  for (const ObjectDef* object : firsts) icons += IconPixels(object) != nullptr ? 1 : 0;
  size_t next = layer.blocks.size();
  if (next + icons > kMaxBlocks) return false;
  layer.blocks.resize(next + icons);
  for (const ObjectDef* object : firsts) {
    const uint8_t* pixels = IconPixels(object);
    if (pixels == nullptr) continue;
    std::memcpy(layer.blocks[next].pixels, pixels, kIconBytes);
    layer.index[object->id] = static_cast<uint16_t>(next);
    ++next;
  }
  return true;
}

// ---- Pixel writers, each clipped to the map area ---------------------------
uint8_t* Screen() { return gGraphics.screen; }

void FillSquare(int x, int y, int width, int height, uint8_t colour) {
  const int left = std::max(x, 0);
  const int right = std::min(x + width, kScreenWidth);
  const int top = std::max(y, 0);
  const int bottom = std::min(y + height, kMapBottom);
  if (left >= right) return;
  for (int row = top; row < bottom; ++row) {
    std::memset(Screen() + row * kScreenWidth + left, colour, static_cast<size_t>(right - left));
  }
}

void CopyIcon(int x, int y, const uint8_t* icon, bool opaque) {
  const int left = std::max(x, 0);
  const int right = std::min(x + kCell, kScreenWidth);
  const int top = std::max(y, 0);
  const int bottom = std::min(y + kCell, kMapBottom);
  for (int row = top; row < bottom; ++row) {
    const uint8_t* source = icon + (row - y) * kCell;
    uint8_t* target = Screen() + row * kScreenWidth;
    for (int column = left; column < right; ++column) {
      const uint8_t pixel = source[column - x];
      if (opaque || pixel != kTransparent) target[column] = pixel;
    }
  }
}

// ---- Row composition -------------------------------------------------------
Row Overlay(Row under, Row icon) {
  const Row clear = reinterpret_cast<Row>(icon == kTransparent);
  return (under & clear) | (icon & ~clear);
}

Row SquareKeep() {
  Row keep = Splat(0xFF);
  for (int i = 4; i <= 12; ++i) keep[i] = 0;
  return keep;
}

uint16_t CellOf(const Plane* plane, int16_t cx, int16_t cy) {
  return plane->cells[static_cast<size_t>(cy) * kPlaneSide + static_cast<size_t>(cx)];
}

const uint8_t* IconFor(PlaneId plane, uint16_t value) {
  return IconPixels(FindObject(EditorCatalogue(plane), value));
}

// Draws the three layers of a level cell whose 16 columns lie inside the
// screen, looking the objects up in the catalogues; rows outside the map
// area are left out.
void ComposeCell(int x, int y, uint16_t wall, uint16_t sprite, uint16_t info) {
  const int top = std::max(y, 0);
  const int bottom = std::min(y + kCell, kMapBottom);
  if (top >= bottom) return;

  const uint8_t* wallIcon = gEditor.showWalls ? IconFor(PlaneId::Walls, wall) : nullptr;
  const Row wallFill = Splat(gEditor.showWalls ? static_cast<uint8_t>(wall) : 0);
  const uint8_t* infoIcon = gEditor.showInfo && info != 0 ? IconFor(PlaneId::Info, info) : nullptr;
  const bool spriteShown = gEditor.showSprites && sprite != 0;
  const uint8_t* spriteIcon = spriteShown ? IconFor(PlaneId::Sprites, sprite) : nullptr;
  const bool spriteSquare = spriteShown && spriteIcon == nullptr;
  const Row squareKeep = SquareKeep();
  const Row squareFill = Splat(static_cast<uint8_t>(sprite)) & ~squareKeep;

  uint8_t* target = Screen() + top * kScreenWidth + x;
  for (int row = top; row < bottom; ++row, target += kScreenWidth) {
    const int j = row - y;
    Row out = wallIcon != nullptr ? LoadRow(wallIcon + j * kCell) : wallFill;
    if (infoIcon != nullptr) out = Overlay(out, LoadRow(infoIcon + j * kCell));
    if (spriteIcon != nullptr) {
      out = Overlay(out, LoadRow(spriteIcon + j * kCell));
    } else if (spriteSquare && j >= 4 && j <= 12) {
      out = (out & squareKeep) | squareFill;
    }
    std::memcpy(target, &out, sizeof out);
  }
}

// What the three layers of one cell draw, from the icon tables.
struct CellSources {
  const uint8_t* wall;
  const uint8_t* info;
  const uint8_t* sprite; // none: a sprite square of colour 255
};

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VEXLAN_WIDE_ROWS 1
// Two icon rows at a time in 32-byte vectors on processors that have them;
// the rows of an icon are contiguous, the two screen rows are stored apart.
using WidePair = long long __attribute__((vector_size(32)));

// Rows j and j + 1 of one cell, composed from the three sources' rows at
// `wall`, `info` and `sprite`, one row in each half of the vector.
__attribute__((target("avx2"), always_inline)) inline WidePair ComposeTwoRows(
    const uint8_t* wall, const uint8_t* info, const uint8_t* sprite) {
  using Bytes = uint8_t __attribute__((vector_size(32)));
  Bytes out;
  Bytes over;
  std::memcpy(&out, wall, sizeof out);
  // The empty asm keeps each loaded row in a register, so that it is read
  // from memory once rather than once for the compare and once for the blend.
  std::memcpy(&over, info, sizeof over);
  asm("" : "+x"(over));
  out = over == kTransparent ? out : over;
  std::memcpy(&over, sprite, sizeof over);
  asm("" : "+x"(over));
  out = over == kTransparent ? out : over;
  return reinterpret_cast<WidePair>(out);
}

// `kRows` (even) rows from the top of one cell.
template <int kRows>
__attribute__((target("avx2"), always_inline)) inline void ComposeRowsWide(uint8_t* target,
                                                                           const uint8_t* wall,
                                                                           const uint8_t* info,
                                                                           const uint8_t* sprite) {
#pragma GCC unroll 8
  for (int j = 0; j < kRows; j += 2) {
    const WidePair out = ComposeTwoRows(wall + j * kCell, info + j * kCell, sprite + j * kCell);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&out);
    std::memcpy(target + j * kScreenWidth, bytes, kCell);
    std::memcpy(target + (j + 1) * kScreenWidth, bytes + kCell, kCell);
  }
}

// `kRows` (even) rows of two neighbouring cells: after the composition the
// halves are exchanged, so that each screen row of the two cells, 32 bytes
// side by side, is stored at once; that halves the stores.
template <int kRows>
__attribute__((target("avx2"), always_inline)) inline void ComposeCellPairWide(
    uint8_t* target, const CellSources& left, const CellSources& right) {
#pragma GCC unroll 8
  for (int j = 0; j < kRows; j += 2) {
    const WidePair a =
        ComposeTwoRows(left.wall + j * kCell, left.info + j * kCell, left.sprite + j * kCell);
    const WidePair b =
        ComposeTwoRows(right.wall + j * kCell, right.info + j * kCell, right.sprite + j * kCell);
    const WidePair upper = __builtin_ia32_permti256(a, b, 0x20);
    const WidePair lower = __builtin_ia32_permti256(a, b, 0x31);
    std::memcpy(target + j * kScreenWidth, &upper, sizeof upper);
    std::memcpy(target + (j + 1) * kScreenWidth, &lower, sizeof lower);
  }
}

__attribute__((target("avx2"))) void ComposeWholeCellWide(uint8_t* target, const uint8_t* wall,
                                                          const uint8_t* info,
                                                          const uint8_t* sprite) {
  ComposeRowsWide<kCell>(target, wall, info, sprite);
}

bool HaveWideRows() { return __builtin_cpu_supports("avx2"); }
#else
bool HaveWideRows() { return false; }
#endif

CellSources SourcesFor(uint16_t wall, uint16_t sprite, uint16_t info) {
  CellSources sources;
  sources.wall = gEditor.showWalls ? gTables.walls.Pixels(wall) : gTables.walls.blocks[0].pixels;
  sources.info =
      gEditor.showInfo ? gTables.info.Pixels(info) : gTables.info.blocks[kInfoNothing].pixels;
  const uint16_t spriteBlock = gEditor.showSprites ? gTables.sprites.index[sprite] : kSpriteNothing;
  sources.sprite =
      spriteBlock == kOpaqueSquare ? nullptr : gTables.sprites.blocks[spriteBlock].pixels;
  return sources;
}

// Lays the three sources over each other row by row; every layer is
// applied, so one row loop serves every cell.
void ComposeFromSources(int x, int y, const CellSources& sources) {
  const int top = std::max(y, 0);
  const int bottom = std::min(y + kCell, kMapBottom);
  if (top >= bottom) return;
  uint8_t* target = Screen() + top * kScreenWidth + x;
  const auto compose = [&](int j, uint8_t* row) {
    Row out = LoadRow(sources.wall + j * kCell);
    out = Overlay(out, LoadRow(sources.info + j * kCell));
    out = Overlay(out, LoadRow(sources.sprite + j * kCell));
    std::memcpy(row, &out, sizeof out);
  };
  if (top == y && bottom == y + kCell) {
#ifdef VEXLAN_WIDE_ROWS
    if (gTables.wideRows) {
      ComposeWholeCellWide(target, sources.wall, sources.info, sources.sprite);
      return;
    }
#endif
#pragma GCC unroll 16
    for (int j = 0; j < kCell; ++j) compose(j, target + j * kScreenWidth);
  } else {
    for (int j = top - y; j < bottom - y; ++j, target += kScreenWidth) compose(j, target);
  }
}

void ComposeCellFromTables(int x, int y, uint16_t wall, uint16_t sprite, uint16_t info) {
  const CellSources sources = SourcesFor(wall, sprite, info);
  if (sources.sprite == nullptr) {
    ComposeCell(x, y, wall, sprite, info);
  } else {
    ComposeFromSources(x, y, sources);
  }
}

std::string Padded(long value, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "%*ld", width, value);
  return text;
}

void DrawNumber(int16_t x, long value, int width) {
  DrawText(x, kStatusText, Padded(value, width).c_str());
}

const char* PlaneLetter(PlaneId plane) {
  switch (plane) {
    case PlaneId::Walls:
      return "W";
    case PlaneId::Sprites:
      return "S";
    case PlaneId::Info:
      return "I";
  }
  return "W";
}

void DrawInfoForm(uint16_t value) {
  if (value >= 0xE200) {
    DrawText(80, kStatusText, "Next level:");
    DrawNumber(128, value - 0xE200, 5);
  } else if (value >= 0xB000) {
    DrawText(80, kStatusText, "Height:");
    if (value < 0xB0F0) {
      DrawNumber(112, value - 0xB000, 0);
    } else {
      DrawNumber(112, static_cast<int16_t>(static_cast<uint16_t>(value - 0xB100)), 5);
    }
  } else {
    DrawText(80, kStatusText, "XY position or delay time:");
    DrawNumber(188, value / 256, 3);
    DrawText(200, kStatusText, ",");
    DrawNumber(204, value % 256, 3);
  }
}

} // namespace

Plane* EditorPlane(PlaneId plane) {
  switch (plane) {
    case PlaneId::Walls:
      return gProgram.levelPlanes.walls.get();
    case PlaneId::Sprites:
      return gProgram.levelPlanes.sprites.get();
    case PlaneId::Info:
      return gProgram.levelPlanes.info.get();
  }
  return nullptr;
}

const ObjectCatalogue* EditorCatalogue(PlaneId plane) {
  switch (plane) {
    case PlaneId::Walls:
      return gProgram.wallCatalogue.get();
    case PlaneId::Sprites:
      return gProgram.spriteCatalogue.get();
    case PlaneId::Info:
      return gProgram.infoCatalogue.get();
  }
  return nullptr;
}

void PrepareIconTables(bool allowWideRows) {
  gTables = IconTables{};
  gTables.walls.blocks.resize(256);
  gTables.sprites.blocks.resize(kSpriteNothing + 1);
  for (size_t colour = 0; colour < 256; ++colour) {
    std::memset(gTables.walls.blocks[colour].pixels, static_cast<int>(colour), kIconBytes);
    uint8_t* square = gTables.sprites.blocks[colour].pixels;
    std::memset(square, kTransparent, kIconBytes);
    for (int j = 4; j <= 12; ++j) std::memset(square + j * kCell + 4, static_cast<int>(colour), 9);
  }
  std::memset(gTables.sprites.blocks[kSpriteNothing].pixels, kTransparent, kIconBytes);
  gTables.info.blocks.resize(kInfoNothing + 1);
  std::memset(gTables.info.blocks[kInfoNothing].pixels, kTransparent, kIconBytes);

  const bool built =
      BuildLayer(gTables.walls, gProgram.wallCatalogue.get(),
                 [](uint32_t value) { return static_cast<uint16_t>(value & 0xFF); }) &&
      BuildLayer(gTables.sprites, gProgram.spriteCatalogue.get(),
                 [](uint32_t value) {
                   return (value & 0xFF) == kTransparent ? kOpaqueSquare
                                                         : static_cast<uint16_t>(value & 0xFF);
                 }) &&
      BuildLayer(gTables.info, gProgram.infoCatalogue.get(), [](uint32_t) { return kInfoNothing; });
  if (!built) {
    // Catalogues too large for the tables are drawn through FindObject.
    gTables = IconTables{};
    return;
  }
  gTables.sprites.index[0] = kSpriteNothing;
  gTables.info.index[0] = kInfoNothing;
  gTables.wideRows = allowWideRows && HaveWideRows();
  gTables.ready = true;
}

void ReleaseIconTables() { gTables = IconTables{}; }

const ObjectDef* FindObject(const ObjectCatalogue* catalogue, uint16_t value) {
  if (catalogue == nullptr) return nullptr;
  if (!catalogue->lookup.empty()) {
    const auto found =
        std::lower_bound(catalogue->lookup.begin(), catalogue->lookup.end(), value,
                         [](const ObjectDef* object, uint16_t id) { return object->id < id; });
    if (found != catalogue->lookup.end() && (*found)->id == value) return *found;
    return nullptr;
  }
  // A catalogue whose index was never built: walk it from its head.
  for (const ObjectDef* object = catalogue->first.get(); object != nullptr;
       object = object->next.get()) {
    if (object->id == value) return object;
  }
  return nullptr;
}

void ClearCell(int16_t x, int16_t y) { FillSquare(x, y, kCell, kCell, 0); }

void DrawWallCell(int16_t x, int16_t y, uint16_t value) {
  const uint8_t* icon = IconFor(PlaneId::Walls, value);
  if (icon != nullptr) {
    CopyIcon(x, y, icon, true);
  } else {
    FillSquare(x, y, kCell, kCell, static_cast<uint8_t>(value));
  }
}

void DrawSpriteCell(int16_t x, int16_t y, uint16_t value) {
  if (value == 0) return;
  const uint8_t* icon = IconFor(PlaneId::Sprites, value);
  if (icon != nullptr) {
    CopyIcon(x, y, icon, false);
  } else {
    FillSquare(x + 4, y + 4, 9, 9, static_cast<uint8_t>(value));
  }
}

void DrawInfoCell(int16_t x, int16_t y, uint16_t value) {
  if (value == 0) return;
  const uint8_t* icon = IconFor(PlaneId::Info, value);
  if (icon != nullptr) CopyIcon(x, y, icon, false);
}

void DrawMapCell(int16_t x, int16_t y, int16_t cx, int16_t cy) {
  const Plane* walls = EditorPlane(PlaneId::Walls);
  const Plane* sprites = EditorPlane(PlaneId::Sprites);
  const Plane* info = EditorPlane(PlaneId::Info);
  if (!InsideLevel({cx, cy}) || walls == nullptr || sprites == nullptr || info == nullptr) {
    ClearCell(x, y);
    return;
  }
  const uint16_t wall = CellOf(walls, cx, cy);
  const uint16_t sprite = CellOf(sprites, cx, cy);
  const uint16_t infoValue = CellOf(info, cx, cy);
  if (x >= 0 && x + kCell <= kScreenWidth) {
    if (gTables.ready) {
      ComposeCellFromTables(x, y, wall, sprite, infoValue);
    } else {
      ComposeCell(x, y, wall, sprite, infoValue);
    }
    return;
  }
  if (gEditor.showWalls) {
    DrawWallCell(x, y, wall);
  } else {
    ClearCell(x, y);
  }
  if (gEditor.showInfo) DrawInfoCell(x, y, infoValue);
  if (gEditor.showSprites) DrawSpriteCell(x, y, sprite);
}

namespace {

// One band of view cells (view row j) through the icon tables: where its
// cells' values are and what the layers draw.
struct Band {
  int16_t y;
  int16_t cy;
  int inside; // cells of the band inside the level
  int rows;   // rows of the band inside the map area
  const uint16_t* wallCells;
  const uint16_t* spriteCells;
  const uint16_t* infoCells;
  bool showWalls;
  bool showSprites;
  bool showInfo;
  uint8_t* target;
};

Band BandOf(int16_t j, const Plane& walls, const Plane& sprites, const Plane& info) {
  Band band;
  band.y = static_cast<int16_t>(j * kCell);
  band.cy = static_cast<int16_t>(gEditor.originY + j);
  const int across = std::min<int>(gEditor.cellsAcross, kScreenWidth / kCell);
  band.inside = band.cy < kPlaneSide ? std::clamp(kPlaneSide - gEditor.originX, 0, across) : 0;
  band.rows = std::min(kCell, kMapBottom - band.y);
  const size_t rowStart = band.inside > 0 ? static_cast<size_t>(band.cy) * kPlaneSide +
                                                static_cast<size_t>(gEditor.originX)
                                          : 0;
  band.wallCells = walls.cells.data() + rowStart;
  band.spriteCells = sprites.cells.data() + rowStart;
  band.infoCells = info.cells.data() + rowStart;
  band.showWalls = gEditor.showWalls;
  band.showSprites = gEditor.showSprites;
  band.showInfo = gEditor.showInfo;
  band.target = Screen() + band.y * kScreenWidth;
  return band;
}

// The sources of cell i of the band; false for a sprite square of colour
// 255, which the layer operations draw instead.
inline bool BandCell(const Band& band, int i, CellSources& sources) {
  const uint16_t spriteBlock =
      band.showSprites ? gTables.sprites.index[band.spriteCells[i]] : kSpriteNothing;
  if (spriteBlock == kOpaqueSquare) {
    DrawMapCell(static_cast<int16_t>(i * kCell), band.y, static_cast<int16_t>(gEditor.originX + i),
                band.cy);
    return false;
  }
  sources.wall =
      gTables.walls.blocks[band.showWalls ? gTables.walls.index[band.wallCells[i]] : 0].pixels;
  sources.info =
      gTables.info.blocks[band.showInfo ? gTables.info.index[band.infoCells[i]] : kInfoNothing]
          .pixels;
  sources.sprite = gTables.sprites.blocks[spriteBlock].pixels;
  return true;
}

void DrawBandNarrow(const Band& band) {
  CellSources sources;
  for (int i = 0; i < band.inside; ++i) {
    if (BandCell(band, i, sources)) ComposeFromSources(i * kCell, band.y, sources);
  }
}

#ifdef VEXLAN_WIDE_ROWS
// The cells of a band, two at a time where both are composed from the
// tables; `kRows` rows of each.
template <int kRows>
__attribute__((target("avx2"), always_inline)) inline void DrawBandRowsWide(const Band& band) {
  CellSources a;
  CellSources b;
  int i = 0;
  while (i < band.inside) {
    if (!BandCell(band, i, a)) {
      ++i;
      continue;
    }
    if (i + 1 < band.inside && BandCell(band, i + 1, b)) {
      ComposeCellPairWide<kRows>(band.target + i * kCell, a, b);
    } else {
      ComposeRowsWide<kRows>(band.target + i * kCell, a.wall, a.info, a.sprite);
    }
    i += 2;
  }
}

__attribute__((target("avx2"))) void DrawBandWide(const Band& band) {
  if (band.rows == kCell) {
    DrawBandRowsWide<kCell>(band);
  } else if (band.rows == kLastBandRows) {
    DrawBandRowsWide<kLastBandRows>(band);
  } else {
    DrawBandNarrow(band);
  }
}
#endif

void DrawBandFromTables(int16_t j, const Plane& walls, const Plane& sprites, const Plane& info) {
  const Band band = BandOf(j, walls, sprites, info);
#ifdef VEXLAN_WIDE_ROWS
  if (gTables.wideRows) {
    DrawBandWide(band);
  } else {
    DrawBandNarrow(band);
  }
#else
  DrawBandNarrow(band);
#endif
  const int across = std::min<int>(gEditor.cellsAcross, kScreenWidth / kCell);
  for (int i = band.inside; i < across; ++i) ClearCell(static_cast<int16_t>(i * kCell), band.y);
}

} // namespace

void DrawMap() {
  HideMouse();
  const Plane* walls = EditorPlane(PlaneId::Walls);
  const Plane* sprites = EditorPlane(PlaneId::Sprites);
  const Plane* info = EditorPlane(PlaneId::Info);
  const bool fast = gTables.ready && walls != nullptr && sprites != nullptr && info != nullptr &&
                    gEditor.originX >= 0 && gEditor.originY >= 0;
  // Cells do not overlap, so they are drawn band by band, which writes the
  // screen in address order. Cells that lie wholly beyond the right edge or
  // below the map area have no pixel to draw.
  for (int16_t j = 0; j < gEditor.cellsDown; ++j) {
    const int16_t y = static_cast<int16_t>(j * kCell);
    if (y >= kMapBottom) break;
    if (fast) {
      DrawBandFromTables(j, *walls, *sprites, *info);
      continue;
    }
    const int16_t cy = static_cast<int16_t>(gEditor.originY + j);
    for (int16_t i = 0; i < gEditor.cellsAcross; ++i) {
      const int16_t x = static_cast<int16_t>(i * kCell);
      if (x >= kScreenWidth) break;
      const int16_t cx = static_cast<int16_t>(gEditor.originX + i);
      if (cx >= kPlaneSide || cy >= kPlaneSide) {
        ClearCell(x, y);
      } else {
        DrawMapCell(x, y, cx, cy);
      }
    }
  }
  ShowMouse();
  gEditor.mapDirty = false;
}

bool InsideLevel(CellPosition cell) {
  return cell.column >= 0 && cell.row >= 0 && cell.column < kPlaneSide && cell.row < kPlaneSide;
}

void ClearStatusLine() {
  std::memset(Screen() + kStatusTop * kScreenWidth, 0,
              static_cast<size_t>(platform::kScreenHeight - kStatusTop) * kScreenWidth);
}

CellPosition PointerCell() {
  const MouseReading mouse = ReadMouse();
  return {static_cast<int16_t>(mouse.x / kCell + gEditor.originX),
          static_cast<int16_t>(mouse.y / kCell + gEditor.originY)};
}

void DrawStatusLine() {
  HideMouse();
  ClearStatusLine();
  ShowMouse();
  const CellPosition cell = PointerCell();
  const Plane* plane = EditorPlane(gEditor.activePlane);
  if (!InsideLevel(cell) || plane == nullptr) return;

  HideMouse();
  if (gEditor.showWalls) DrawText(0, kStatusText, "W");
  if (gEditor.showSprites) DrawText(4, kStatusText, "S");
  if (gEditor.showInfo) DrawText(8, kStatusText, "I");
  DrawNumber(16, cell.column, 3);
  DrawText(28, kStatusText, ",");
  DrawNumber(32, cell.row, 3);
  DrawText(48, kStatusText, PlaneLetter(gEditor.activePlane));
  const uint16_t value = CellOf(plane, cell.column, cell.row);
  DrawNumber(56, value, 5);
  const ObjectDef* object = FindObject(EditorCatalogue(gEditor.activePlane), value);
  if (object != nullptr) {
    if (object->name) DrawText(80, kStatusText, object->name->c_str());
  } else if (gEditor.activePlane == PlaneId::Info) {
    DrawInfoForm(value);
  }
  ShowMouse();
  gEditor.statusDirty = false;
}

void ShowMapOverview() {
  HideMouse();
  DrawFrame(kOverviewX - 1, kOverviewY - 1, kPlaneSide + 2, kPlaneSide + 2,
            NearestColor(63, 63, 63));
  const Plane* walls = EditorPlane(PlaneId::Walls);
  if (walls != nullptr) {
    for (int16_t cy = 0; cy < kPlaneSide; ++cy) {
      uint8_t* target = Screen() + (kOverviewY + cy) * kScreenWidth + kOverviewX;
      for (int16_t cx = 0; cx < kPlaneSide; ++cx) {
        target[cx] = static_cast<uint8_t>(CellOf(walls, cx, cy));
      }
    }
  }
  DrawFrame(static_cast<int16_t>(kOverviewX + gEditor.originX),
            static_cast<int16_t>(kOverviewY + gEditor.originY), gEditor.cellsAcross,
            gEditor.cellsDown, NearestColor(63, 63, 63));
  ShowMouse();
  FlushInput();

  for (;;) {
    if (PollMouse() == kLeftPressed) {
      const MouseReading mouse = ReadMouse();
      if (mouse.x >= kOverviewX && mouse.x < kOverviewX + kPlaneSide && mouse.y >= kOverviewY &&
          mouse.y < kOverviewY + kPlaneSide) {
        SetViewOrigin(static_cast<int16_t>(mouse.x - kOverviewX - gEditor.cellsAcross / 2),
                      static_cast<int16_t>(mouse.y - kOverviewY - gEditor.cellsDown / 2));
      }
      break;
    }
    if (PollKey() != 0) break;
  }
  FlushInput();
  gEditor.mapDirty = true;
}
