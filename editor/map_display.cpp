// The map area, the status line and the map overview.
//
// Cells are written straight into screen memory, each pixel only inside the
// map area (x 0..319, y 0..189). The single-layer operations draw pixel by
// pixel; DrawMapCell composes the three layers of a cell row by row in
// 16-byte vectors and stores each row once, which gives the same pixels.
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
constexpr int kMapBottom = 190; // first row of the status line
constexpr int kStatusTop = 190;
constexpr int kStatusText = 192;
constexpr uint8_t kTransparent = 255;

constexpr int kOverviewX = 96;
constexpr int kOverviewY = 36;

// The 256 pixels of an object's icon, or none when the object has no icon.
const uint8_t* IconPixels(const ObjectDef* object) {
  if (object == nullptr || !object->icon) return nullptr;
  if (object->icon->pixels.size() < static_cast<size_t>(kIconBytes)) return nullptr;
  return object->icon->pixels.data();
}

// ---- Icon tables ---------------------------------------------------------
struct IconTable {
  std::vector<const uint8_t*> byValue; // 65536 entries
};

struct IconTables {
  IconTable tables[3];
  bool ready = false;
};

IconTables& Tables() {
  static IconTables tables;
  return tables;
}

void BuildTable(IconTable& table, const ObjectCatalogue* catalogue) {
  table.byValue.assign(65536, nullptr);
  if (catalogue == nullptr) return;
  auto seen = std::make_unique<std::bitset<65536>>();
  for (const ObjectDef* object = catalogue->first.get(); object != nullptr;
       object = object->next.get()) {
    if ((*seen)[object->id]) continue;
    (*seen)[object->id] = true;
    table.byValue[object->id] = IconPixels(object);
  }
}

const uint8_t* IconFor(PlaneId plane, uint16_t value) {
  const IconTables& tables = Tables();
  if (tables.ready) return tables.tables[static_cast<int>(plane)].byValue[value];
  return IconPixels(FindObject(EditorCatalogue(plane), value));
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

// Icon pixels over `under`, colour 255 leaving `under` visible.
Row Overlay(Row under, Row icon) {
  const Row clear = reinterpret_cast<Row>(icon == kTransparent);
  return (under & clear) | (icon & ~clear);
}

Row SquareMask() {
  Row mask = Splat(0);
  for (int i = 4; i <= 12; ++i) mask[i] = 0xFF;
  return mask;
}

uint16_t CellOf(const Plane* plane, int16_t cx, int16_t cy) {
  return plane->cells[static_cast<size_t>(cy) * kPlaneSide + static_cast<size_t>(cx)];
}

bool InsideLevel(int16_t cx, int16_t cy) {
  return cx >= 0 && cy >= 0 && cx < kPlaneSide && cy < kPlaneSide;
}

// Draws the three layers of a level cell whose 16 columns lie inside the
// screen; rows outside the map area are left out.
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
  const Row squareMask = SquareMask();
  const Row squareFill = Splat(static_cast<uint8_t>(sprite)) & squareMask;

  uint8_t* target = Screen() + top * kScreenWidth + x;
  for (int row = top; row < bottom; ++row, target += kScreenWidth) {
    const int j = row - y;
    Row out = wallIcon != nullptr ? LoadRow(wallIcon + j * kCell) : wallFill;
    if (infoIcon != nullptr) out = Overlay(out, LoadRow(infoIcon + j * kCell));
    if (spriteIcon != nullptr) {
      out = Overlay(out, LoadRow(spriteIcon + j * kCell));
    } else if (spriteSquare && j >= 4 && j <= 12) {
      out = (out & ~squareMask) | squareFill;
    }
    std::memcpy(target, &out, sizeof out);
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

void ClearStatusRows() {
  std::memset(Screen() + kStatusTop * kScreenWidth, 0,
              static_cast<size_t>((platform::kScreenHeight - kStatusTop) * kScreenWidth));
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

void PrepareIconTables() {
  IconTables& tables = Tables();
  BuildTable(tables.tables[0], gProgram.wallCatalogue.get());
  BuildTable(tables.tables[1], gProgram.spriteCatalogue.get());
  BuildTable(tables.tables[2], gProgram.infoCatalogue.get());
  tables.ready = true;
}

void ReleaseIconTables() {
  IconTables& tables = Tables();
  for (IconTable& table : tables.tables) {
    table.byValue.clear();
    table.byValue.shrink_to_fit();
  }
  tables.ready = false;
}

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
  if (!InsideLevel(cx, cy) || walls == nullptr || sprites == nullptr || info == nullptr) {
    ClearCell(x, y);
    return;
  }
  const uint16_t wall = CellOf(walls, cx, cy);
  const uint16_t sprite = CellOf(sprites, cx, cy);
  const uint16_t infoValue = CellOf(info, cx, cy);
  if (x >= 0 && x + kCell <= kScreenWidth) {
    ComposeCell(x, y, wall, sprite, infoValue);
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

void DrawMap() {
  HideMouse();
  for (int16_t i = 0; i < gEditor.cellsAcross; ++i) {
    const int16_t x = static_cast<int16_t>(i * kCell);
    if (x >= kScreenWidth) break; // nothing of these cells is on the screen
    for (int16_t j = 0; j < gEditor.cellsDown; ++j) {
      const int16_t y = static_cast<int16_t>(j * kCell);
      if (y >= kMapBottom) break;
      const int16_t cx = static_cast<int16_t>(gEditor.originX + i);
      const int16_t cy = static_cast<int16_t>(gEditor.originY + j);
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

CellPosition PointerCell() {
  const MouseReading mouse = ReadMouse();
  return {static_cast<int16_t>(mouse.x / kCell + gEditor.originX),
          static_cast<int16_t>(mouse.y / kCell + gEditor.originY)};
}

void DrawStatusLine() {
  HideMouse();
  ClearStatusRows();
  ShowMouse();
  const CellPosition cell = PointerCell();
  const Plane* plane = EditorPlane(gEditor.activePlane);
  if (!InsideLevel(cell.column, cell.row) || plane == nullptr) return;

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
