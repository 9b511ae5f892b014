// render: the whole 128 x 128 level as one PNG picture.
//
// Every level cell is the picture that the map display draws for it
// (render/cell_picture.h), each pixel repeated `scale` times across and
// down. The PNG is written a pixel row at a time: the pictures of one row of
// level cells are chosen once, and each of its 16 pixel rows is composed
// across the level into one line, written `scale` times. So the memory
// held is one line of the picture, at most 63,488 bytes, whatever the
// scale. Colour 255 is written as a colour: on the screen it is one (a
// wall icon keeps it, a sprite square of colour 255 draws it).
#include <array>
#include <charconv>
#include <cstring>
#include <functional>

#include "gfx/gfx.h"
#include "programs/vexlan-tool/tool.h"
#include "programs/vexlan-tool/tool_internal.h"
#include "render/cell_picture.h"

namespace vexlan_tool {
namespace {

// 128 cells of 16 pixels, 31 times: 63,488, the largest such side that a
// 16-bit width holds.
constexpr int kMaximumScale = 31;

struct RenderOptions {
  bool showWalls = false;
  bool showSprites = false;
  bool showInfo = false;
  int scale = 1;
  bool grid = false;
};

// The options of the command line, or none after a usage error line.
std::optional<RenderOptions> ParseOptions(const Invocation& call) {
  RenderOptions options;
  if (call.Has("--planes")) {
    const std::string& list = call.Value("--planes");
    size_t begin = 0;
    while (true) {
      const size_t end = std::min(list.find(',', begin), list.size());
      const std::string_view plane = std::string_view(list).substr(begin, end - begin);
      if (plane == "walls") {
        options.showWalls = true;
      } else if (plane == "sprites") {
        options.showSprites = true;
      } else if (plane == "info") {
        options.showInfo = true;
      } else {
        call.Usage("--planes takes walls, sprites and info separated by commas, not '" + list +
                   "'");
        return std::nullopt;
      }
      if (end == list.size()) break;
      begin = end + 1;
    }
  } else {
    options.showWalls = options.showSprites = options.showInfo = true;
  }
  if (call.Has("--scale")) {
    const std::string& text = call.Value("--scale");
    int scale = 0;
    const auto [rest, failure] = std::from_chars(text.data(), text.data() + text.size(), scale);
    const bool digits = !text.empty() && text[0] >= '0' && text[0] <= '9';
    if (!digits || failure != std::errc{} || rest != text.data() + text.size() || scale < 1 ||
        scale > kMaximumScale) {
      call.Usage("--scale takes a whole number from 1 to " + std::to_string(kMaximumScale) +
                 ", not '" + text + "'");
      return std::nullopt;
    }
    options.scale = scale;
  }
  options.grid = call.Has("--grid");
  return options;
}

// The colour closest to the grid's dark grey in the palette, by the rule
// of the map display.
uint8_t GridColourOf(const Palette& palette) { return NearestColor(palette, 20, 20, 20); }

// Line `j` (0 to 15) of every cell of level row `cy`, each pixel repeated
// `scale` times; with a grid colour, a pixel of it at every cell's left
// edge.
void ComposeLine(const std::array<CellSources, kPlaneSide>& cells, int j, int scale,
                 std::optional<uint8_t> grid, std::vector<uint8_t>& line) {
  const size_t cellSide = static_cast<size_t>(kCellSide) * static_cast<size_t>(scale);
  for (size_t cx = 0; cx < cells.size(); ++cx) {
    const PixelRow row = CellPictureRow(cells[cx], j);
    uint8_t* target = line.data() + cx * cellSide;
    for (size_t i = 0; i < row.size(); ++i) {
      std::memset(target + i * static_cast<size_t>(scale), row[i], static_cast<size_t>(scale));
    }
    if (grid) target[0] = *grid;
  }
}

} // namespace

// The grid, when asked for, is a line of one pixel at every cell edge, each
// column and row whose number is a multiple of the cell side.
bool DrawLevelRows(const CellLayers& layers, int scale, std::optional<uint8_t> grid,
                   const std::function<bool(std::span<const uint8_t>)>& take) {
  const size_t side = static_cast<size_t>(kPlaneSide) * kCellSide * static_cast<size_t>(scale);
  std::vector<uint8_t> line(side);
  const std::vector<uint8_t> gridLine(grid ? side : 0, grid.value_or(0));
  std::array<CellSources, kPlaneSide> cells;
  for (int16_t cy = 0; cy < kPlaneSide; ++cy) {
    for (int16_t cx = 0; cx < kPlaneSide; ++cx) {
      cells[static_cast<size_t>(cx)] = CellSourcesAt(layers, {cx, cy});
    }
    for (int j = 0; j < kCellSide; ++j) {
      ComposeLine(cells, j, scale, grid, line);
      for (int k = 0; k < scale; ++k) {
        const bool edge = grid && j == 0 && k == 0;
        if (!take(edge ? gridLine : line)) return false;
      }
    }
  }
  return true;
}

int RenderCommand(Invocation& call) {
  const std::optional<RenderOptions> options = ParseOptions(call);
  if (!options) return kUsage;
  const std::optional<std::string> output = PictureOutput(call);
  if (!output) return kUsage;
  const std::string& file = call.positional[0];

  std::optional<LevelRead> level = ReadLevel(call, file, call.positional[1]);
  if (!level) return kProblem;

  const std::unique_ptr<Palette> palette = LoadPalette("vexlan.pal");
  if (!palette) return call.Fail("vexlan.pal: not a palette file that can be read");
  const std::optional<StartupData> data = LoadStartupData(call);
  if (!data) return kProblem;

  const IconTables icons = BuildIconTables(ViewsOf(data->catalogues));
  const CellLayers layers{ViewsOf(level->planes), &icons, options->showWalls, options->showSprites,
                          options->showInfo};
  const std::optional<uint8_t> grid =
      options->grid ? std::optional<uint8_t>(GridColourOf(*palette)) : std::nullopt;

  const auto side = static_cast<uint32_t>(kPlaneSide * kCellSide * options->scale);
  IndexedPngWriter png;
  if (!png.Begin(*output, call.out, side, side, *palette, Colour255::Opaque) ||
      !DrawLevelRows(layers, options->scale, grid,
                     [&png](std::span<const uint8_t> row) { return png.WriteRow(row); }) ||
      !png.Finish()) {
    return call.OutputFailed(*output);
  }
  return kSuccess;
}

} // namespace vexlan_tool
