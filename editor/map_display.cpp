// The map area, the status line and the map overview.
//
// Cells are written straight into screen memory, each pixel only inside the
// map area (x 0..319, y 0..189). DrawMap and DrawMapCell draw every cell the
// same way, in DrawCells: the rows of the cells' pictures (cell_picture.h),
// row by row across the cells. Measured in bench/: a DrawMap of a busy
// level takes 8 to 10 times as long as a ClearScreen, 20 to 32 times when
// every layer of every cell is looked up with FindObject instead.
#include "editor/map_display.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"
#include "editor/viewport.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/platform.h"
#include "render/cell_picture.h"

namespace {

// Composes level cells into the map area of screen memory and draws the status line, a modal
// overview and the window title from the editor's state. A full pass gathers each view row into a
// band of picture sources and clears the pending redraws; single cells are repaired one at a time,
// and both ways end in the same clipped row copies, whole or sampled for smaller zooms. The grid
// goes on after the cells, which overwrite every pixel they cover. A full pass also forgets the
// frames on screen, so they must be drawn again after it.
constexpr int kCell = kCellSide;
constexpr int kScreenWidth = platform::kScreenWidth;
constexpr int kMapBottom = kStatusTop; // first row of the status line
using cell_picture::kSquareFirst;
using cell_picture::kTransparent;
constexpr int kSquareSide = cell_picture::kSquareLast - kSquareFirst + 1;

// At one pixel a cell the overview is centred on the 320 x 200 screen: (320 - 128) / 2 = 96 across
// and (200 - 128) / 2 = 36 down.
constexpr int kOverviewX = 96;
constexpr int kOverviewY = 36;

// The view's cells in the overview, one column and one row more than the
// map area shows whole: 21 x 13 at zoom 16.
int16_t OverviewSpanX(const EditorState& state) {
  return state.zoom == kCell ? state.cellsAcross
                             : static_cast<int16_t>(kScreenWidth / state.zoom + 1);
}
int16_t OverviewSpanY(const EditorState& state) {
  // 192, unlike the map area's 190 rows, divides evenly by 8, 4 and 2: zoom 8 gives 25 rows, where
  // 190 would give 24.
  return state.zoom == kCell ? state.cellsDown : static_cast<int16_t>(192 / state.zoom + 1);
}

// ---- Single layers, each clipped to the map area ---------------------------------
void FillSquare(int x, int y, int width, int height, uint8_t colour) {
  const int left = std::max(x, 0);
  const int right = std::min(x + width, kScreenWidth);
  const int top = std::max(y, 0);
  const int bottom = std::min(y + height, kMapBottom);
  if (left >= right) return;
  for (int row = top; row < bottom; ++row) {
    std::memset(ScreenPixels() + row * kScreenWidth + left, colour,
                static_cast<size_t>(right - left));
  }
}

void CopyIcon(int x, int y, const uint8_t* icon, bool opaque) {
  const int left = std::max(x, 0);
  const int right = std::min(x + kCell, kScreenWidth);
  const int top = std::max(y, 0);
  const int bottom = std::min(y + kCell, kMapBottom);
  for (int row = top; row < bottom; ++row) {
    const uint8_t* source = icon + (row - y) * kCell;
    uint8_t* target = ScreenPixels() + row * kScreenWidth;
    for (int column = left; column < right; ++column) {
      const uint8_t pixel = source[column - x];
      if (opaque || pixel != kTransparent) target[column] = pixel;
    }
  }
}

// The pixels of the area (x, y, width, height) inside the map area whose x
// or y is a multiple of `spacing`.
void DrawGrid(int x, int y, int width, int height, int spacing, uint8_t colour) {
  const int left = std::max(x, 0);
  const int right = std::min(x + width, kScreenWidth);
  const int top = std::max(y, 0);
  const int bottom = std::min(y + height, kMapBottom);
  for (int row = top; row < bottom; ++row) {
    uint8_t* line = ScreenPixels() + row * kScreenWidth;
    if (row % spacing == 0) {
      if (left < right) std::memset(line + left, colour, static_cast<size_t>(right - left));
      continue;
    }
    for (int column = (left + spacing - 1) / spacing * spacing; column < right; column += spacing) {
      line[column] = colour;
    }
  }
}

// Draws a row of neighbouring cells, the first with its top-left pixel at
// (x, y), clipped to the map area. It goes row by row across the cells,
// which writes the screen in address order and lets the reads of
// neighbouring cells overlap.
void DrawCells(int x, int y, std::span<const CellSources> cells) {
  const int count = static_cast<int>(cells.size());
  const int top = std::max(y, 0);
  const int bottom = std::min(y + kCell, kMapBottom);
  // Cells [whole, end) have all 16 columns on screen; the others at most
  // some of them.
  const int whole = std::clamp(x >= 0 ? 0 : (kCell - 1 - x) / kCell, 0, count);
  const int end = std::clamp(x + kCell <= kScreenWidth ? (kScreenWidth - kCell - x) / kCell + 1 : 0,
                             whole, count);
  const auto drawPart = [&](int k, int row) {
    const int cellX = x + k * kCell;
    const int left = std::max(cellX, 0);
    const int right = std::min(cellX + kCell, kScreenWidth);
    if (left >= right) return;
    const PixelRow composed = CellPictureRow(cells[static_cast<size_t>(k)], row - y);
    std::memcpy(ScreenPixels() + row * kScreenWidth + left, composed.data() + (left - cellX),
                static_cast<size_t>(right - left));
  };
  for (int row = top; row < bottom; ++row) {
    for (int k = 0; k < whole; ++k) drawPart(k, row);
    uint8_t* line = ScreenPixels() + row * kScreenWidth;
    for (int k = whole; k < end; ++k) {
      std::memcpy(line + x + k * kCell,
                  CellPictureRow(cells[static_cast<size_t>(k)], row - y).data(), kCell);
    }
    for (int k = end; k < count; ++k) drawPart(k, row);
  }
}

// The same for cells of `zoom` pixels (8, 4 or 2): pixel (a, b) of a cell
// shows pixel (a * 16 / zoom, b * 16 / zoom) of its picture.
void DrawReducedCells(int x, int y, int zoom, std::span<const CellSources> cells) {
  const int step = kCell / zoom;
  const int top = std::max(y, 0);
  const int bottom = std::min(y + zoom, kMapBottom);
  for (int row = top; row < bottom; ++row) {
    uint8_t* line = ScreenPixels() + row * kScreenWidth;
    const int pictureRow = (row - y) * step;
    for (size_t k = 0; k < cells.size(); ++k) {
      const int cellX = x + static_cast<int>(k) * zoom;
      if (cellX >= kScreenWidth || cellX + zoom <= 0) continue;
      const PixelRow composed = CellPictureRow(cells[k], pictureRow);
      for (int a = 0; a < zoom; ++a) {
        const int column = cellX + a;
        if (column >= 0 && column < kScreenWidth) line[column] = composed[a * step];
      }
    }
  }
}

// A row of neighbouring cells at the state's zoom.
void DrawCellsAtZoom(const EditorState& state, int x, int y, std::span<const CellSources> cells) {
  if (state.zoom == kCell) {
    DrawCells(x, y, cells);
  } else {
    DrawReducedCells(x, y, state.zoom, cells);
  }
}

// The grid marks every cell at zoom 16 and 8, every 16 pixels below.
int GridSpacing(const EditorState& state) { return state.zoom >= 8 ? state.zoom : kCell; }

const uint8_t* LayerPixels(const EditorState& state, PlaneId plane, uint16_t value) {
  return state.icons.layers[static_cast<size_t>(plane)][value];
}

// ---- Status line ---------------------------------------------------------------
std::string Padded(long value, int width) {
  char text[24];
  // The width pads on the left and never shortens: 1234 at width 3 keeps its four digits, and
  // width 0 adds nothing.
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
  // The tests run from the highest range down, so each later branch can rely on the value being
  // below the limit before it. 0xE203 shows 3.
  if (value >= 0xE200) {
    DrawText(80, kStatusText, "Next level:");
    DrawNumber(128, value - 0xE200, 5);
  } else if (value >= 0xB000) {
    DrawText(80, kStatusText, "Height:");
    // 0xB000 to 0xB0EF count up from 0 to 239; from 0xB0F0 on the number is measured from 0xB100
    // and signed, so 0xB0F0 shows -16, 0xB100 shows 0 and 0xB110 shows 16.
    if (value < 0xB0F0) {
      DrawNumber(112, value - 0xB000, 0);
    } else {
      DrawNumber(112, static_cast<int16_t>(static_cast<uint16_t>(value - 0xB100)), 5);
    }
  } else {
    DrawText(80, kStatusText, "XY position or delay time:");
    // High and low byte as two numbers: 2580 is 10 * 256 + 20 and shows as 10 and 20.
    DrawNumber(188, value / 256, 3);
    DrawText(200, kStatusText, ",");
    DrawNumber(204, value % 256, 3);
  }
}

} // namespace

void DrawWallCell(const EditorState& state, int16_t x, int16_t y, uint16_t value) {
  // Opaque, so all 256 pixels are replaced; in a cell built up layer by layer the wall has to go
  // first.
  CopyIcon(x, y, LayerPixels(state, PlaneId::Walls, value), true);
}

void DrawSpriteCell(const EditorState& state, int16_t x, int16_t y, uint16_t value) {
  const uint8_t* pixels = LayerPixels(state, PlaneId::Sprites, value);
  if (pixels != nullptr) {
    CopyIcon(x, y, pixels, false);
  } else {
    FillSquare(x + kSquareFirst, y + kSquareFirst, kSquareSide, kSquareSide, kTransparent);
  }
}

void DrawInfoCell(const EditorState& state, int16_t x, int16_t y, uint16_t value) {
  CopyIcon(x, y, LayerPixels(state, PlaneId::Info, value), false);
}

CellLayers MapLayers(const EditorState& state) {
  return {ViewsOf(state.planes), &state.icons, state.showWalls, state.showSprites, state.showInfo};
}

void DrawMapCell(const EditorState& state, int16_t x, int16_t y, int16_t cx, int16_t cy) {
  const CellSources sources = CellSourcesAt(MapLayers(state), {cx, cy});
  DrawCellsAtZoom(state, x, y, {&sources, 1});
  if (state.showGrid) DrawGrid(x, y, state.zoom, state.zoom, GridSpacing(state), GridColour());
}

void DrawStampPreview(const EditorState& state, const StampPreview& preview) {
  const CellLayers layers = MapLayers(state);
  const auto valueOf = [&](PlaneId plane, size_t index) -> uint16_t {
    const std::vector<uint16_t>& values = preview.planes[static_cast<size_t>(plane)];
    return index < values.size() ? values[index] : 0;
  };
  size_t index = 0;
  ForEachCell(preview.cells, [&](CellPosition cell) {
    const size_t k = index++;
    if (!CellOnScreen(state, cell)) return;
    const CellSources sources =
        CellSourcesOf(layers, valueOf(PlaneId::Walls, k), valueOf(PlaneId::Sprites, k),
                      valueOf(PlaneId::Info, k));
    const int x = ViewLeft(state, cell.column);
    const int y = ViewTop(state, cell.row);
    DrawCellsAtZoom(state, x, y, {&sources, 1});
    if (state.showGrid) DrawGrid(x, y, state.zoom, state.zoom, GridSpacing(state), GridColour());
  });
}

void DrawMap(EditorState& state) {
  HideMouse();
  const CellLayers layers = MapLayers(state);
  // Band by band (a view row); cells that lie wholly beyond the right edge
  // or below the map area have no pixel to draw.
  const int across = std::min(ViewColumns(state), kScreenWidth / state.zoom);
  for (int j = 0; j < ViewRows(state); ++j) {
    std::array<CellSources, kScreenWidth / 2> band;
    for (int i = 0; i < across; ++i) {
      band[static_cast<size_t>(i)] = CellSourcesAt(
          layers,
          {static_cast<int16_t>(state.originX + i), static_cast<int16_t>(state.originY + j)});
    }
    DrawCellsAtZoom(state, 0, j * state.zoom,
                    {band.data(), static_cast<size_t>(std::max(across, 0))});
  }
  if (state.showGrid) DrawGrid(0, 0, kScreenWidth, kMapBottom, GridSpacing(state), GridColour());
  ShowMouse();
  state.mapDirty = false;
  state.shownFrames = {}; // drawn over
}

uint8_t GridColour() { return NearestColor(20, 20, 20); }

void DrawCellFrame(const EditorState& state, const Frame& frame) {
  if (frame.kind == FrameKind::Line) return; // its preview alone shows it
  const uint8_t colour =
      frame.kind == FrameKind::Paste ? NearestColor(63, 63, 0) : NearestColor(63, 63, 63);
  const int left = ViewLeft(state, frame.cells.left);
  const int top = ViewTop(state, frame.cells.top);
  const int width = frame.cells.Width() * state.zoom;
  const int height = frame.cells.Height() * state.zoom;
  FillSquare(left, top, width, 1, colour);
  FillSquare(left, top + height - 1, width, 1, colour);
  FillSquare(left, top, 1, height, colour);
  FillSquare(left + width - 1, top, 1, height, colour);
}

bool CellOnScreen(const EditorState& state, CellPosition cell) {
  const int i = cell.column - state.originX;
  const int j = cell.row - state.originY;
  // The view's counts alone are not enough: at zoom 16, view row 12 would start at y = 192, below
  // the map area. Whether the cell lies inside the level is not tested.
  return i >= 0 && j >= 0 && i < ViewColumns(state) && j < ViewRows(state) &&
         i * state.zoom < kScreenWidth && j * state.zoom < kMapBottom;
}

void RedrawCell(const EditorState& state, CellPosition cell) {
  if (!CellOnScreen(state, cell)) return;
  DrawMapCell(state, static_cast<int16_t>(ViewLeft(state, cell.column)),
              static_cast<int16_t>(ViewTop(state, cell.row)), cell.column, cell.row);
}

// Only the part of the record's rectangle that the view shows is looked
// at.
void DrawChangedCells(EditorState& state, const ChangedCells& changed) {
  if (changed.Empty()) return;
  const CellRect& bounds = *changed.bounds;
  const int left = std::max<int>(bounds.left, state.originX);
  const int right = std::min<int>(bounds.right, state.originX + ViewColumns(state) - 1);
  const int top = std::max<int>(bounds.top, state.originY);
  const int bottom = std::min<int>(bounds.bottom, state.originY + ViewRows(state) - 1);
  bool drawn = false;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const CellPosition cell{static_cast<int16_t>(column), static_cast<int16_t>(row)};
      if (!changed.Contains(cell) || !CellOnScreen(state, cell)) continue;
      if (!drawn) HideMouse();
      drawn = true;
      RedrawCell(state, cell);
    }
  }
  if (!drawn) return;
  ShowMouse();
  state.framesDirty = true; // the redrawn cells may have covered a frame
}

void RedrawFrameCells(EditorState& state, const Frame& frame) {
  const CellRect& rect = frame.cells;
  const auto redraw = [&](int16_t cx, int16_t cy) { RedrawCell(state, {cx, cy}); };
  for (int16_t cx = rect.left; cx <= rect.right; ++cx) {
    redraw(cx, rect.top);
    // In a frame one row high the bottom is the top again, and this test keeps it from being drawn
    // twice. The sides below skip the corners, so a 4 x 3 frame redraws 4 + 4 + 2 = 10 cells.
    if (rect.bottom != rect.top) redraw(cx, rect.bottom);
  }
  for (int16_t cy = static_cast<int16_t>(rect.top + 1); cy < rect.bottom; ++cy) {
    redraw(rect.left, cy);
    if (rect.right != rect.left) redraw(rect.right, cy);
  }
}

void ClearStatusLine() {
  std::memset(ScreenPixels() + kStatusTop * kScreenWidth, 0,
              static_cast<size_t>(platform::kScreenHeight - kStatusTop) * kScreenWidth);
}

void DrawStatusLine(EditorState& state) {
  // The pointer is read before the line is cleared: a read lets the window
  // show the screen, which would otherwise present the blank line first.
  const CellPosition cell = PointerCell(state);
  HideMouse();
  ClearStatusLine();
  ShowMouse();
  if (!state.statusNote.empty()) {
    HideMouse();
    DrawText(0, kStatusText, state.statusNote.c_str());
    ShowMouse();
    state.statusDirty = false;
    return;
  }
  const Plane* plane = EditorPlane(state, state.activePlane);
  if (!InsideLevel(cell) || plane == nullptr) return;

  HideMouse();
  if (state.showWalls) DrawText(0, kStatusText, "W");
  if (state.showSprites) DrawText(4, kStatusText, "S");
  if (state.showInfo) DrawText(8, kStatusText, "I");
  DrawNumber(16, cell.column, 3);
  DrawText(28, kStatusText, ",");
  DrawNumber(32, cell.row, 3);
  DrawText(48, kStatusText, PlaneLetter(state.activePlane));
  const uint16_t value = CellValue(*plane, cell);
  DrawNumber(56, value, 5);
  const ObjectDef* object = FindObject(EditorCatalogue(state, state.activePlane), value);
  if (object != nullptr) {
    if (const std::optional<std::string_view> name = ObjectName(*object))
      DrawText(80, kStatusText, name->data());
  } else if (state.activePlane == PlaneId::Info) {
    DrawInfoForm(value);
  }
  ShowMouse();
  state.statusDirty = false;
}

void ShowMapOverview(EditorState& state) {
  HideMouse();
  DrawFrame(kOverviewX - 1, kOverviewY - 1, kPlaneSide + 2, kPlaneSide + 2,
            NearestColor(63, 63, 63));
  const Plane* walls = EditorPlane(state, PlaneId::Walls);
  if (walls != nullptr) {
    for (int16_t cy = 0; cy < kPlaneSide; ++cy) {
      uint8_t* target = ScreenPixels() + (kOverviewY + cy) * kScreenWidth + kOverviewX;
      for (int16_t cx = 0; cx < kPlaneSide; ++cx) {
        target[cx] = static_cast<uint8_t>(CellValue(*walls, {cx, cy}));
      }
    }
  }
  const int16_t spanX = OverviewSpanX(state);
  const int16_t spanY = OverviewSpanY(state);
  DrawFrame(static_cast<int16_t>(kOverviewX + state.originX),
            static_cast<int16_t>(kOverviewY + state.originY), spanX, spanY,
            NearestColor(63, 63, 63));
  ShowMouse();
  FlushInput();

  for (;;) {
    if (PollMouse() == kLeftPressed) {
      const MouseReading mouse = ReadMouse();
      if (mouse.x >= kOverviewX && mouse.x < kOverviewX + kPlaneSide && mouse.y >= kOverviewY &&
          mouse.y < kOverviewY + kPlaneSide) {
        SetViewOrigin(state, static_cast<int16_t>(mouse.x - kOverviewX - spanX / 2),
                      static_cast<int16_t>(mouse.y - kOverviewY - spanY / 2));
      }
      break;
    }
    if (PollKey() != 0) break;
  }
  FlushInput();
  MarkMapChanged(state);
}

bool FramesNeedDrawing(const EditorState& state, const FrameSet& wanted) {
  return wanted != state.shownFrames || state.framesDirty;
}

void DrawFrames(EditorState& state, const FrameSet& wanted,
                const std::optional<StampPreview>& preview) {
  HideMouse();
  // A paste's or a line's frame holds the cells as they would look pasted
  // or painted: they are drawn again from the level when it moves.
  if (wanted != state.shownFrames) {
    for (const std::optional<Frame>& frame : state.shownFrames) {
      if (!frame) continue;
      if (frame->kind == FrameKind::Paste || frame->kind == FrameKind::Line) {
        ForEachCell(frame->cells, [&](CellPosition cell) { RedrawCell(state, cell); });
      } else {
        RedrawFrameCells(state, *frame);
      }
    }
  }
  // Every outline over the preview.
  if (preview) DrawStampPreview(state, *preview);
  for (const std::optional<Frame>& frame : wanted) {
    if (frame) DrawCellFrame(state, *frame);
  }
  ShowMouse();
  state.shownFrames = wanted;
  state.framesDirty = false;
}
