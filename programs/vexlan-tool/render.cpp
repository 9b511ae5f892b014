// render: the whole 128 x 128 level as one PNG picture.
//
// Each level cell is drawn by the map display itself (DrawMapCell into the
// top-left view cell of the screen) and its 16 x 16 square copied out, so
// the picture shows every cell exactly as the editor does. Colour 255 is
// written as a colour: on the screen it is one (a wall icon keeps it, a
// sprite square of colour 255 draws it).
#include <charconv>
#include <cstring>

#include "editor/editor.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "programs/vexlan-tool/tool.h"
#include "programs/vexlan-tool/tool_internal.h"

namespace vexlan_tool {
namespace {

constexpr int kCellPixels = 16;
// 128 cells of 16 pixels, 31 times: 63,488, the largest such side that an
// Image's 16-bit width holds.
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

// Every level cell drawn by the map display and copied out of the screen,
// each pixel repeated `scale` times across and down.
std::unique_ptr<Image> DrawLevel(const EditorState& state, int scale) {
  const size_t cellSide = static_cast<size_t>(kCellPixels * scale);
  const size_t side = kPlaneSide * cellSide;
  std::unique_ptr<Image> image = NewImage(static_cast<uint16_t>(side), static_cast<uint16_t>(side));
  std::vector<uint8_t> row(cellSide);
  for (int16_t cy = 0; cy < kPlaneSide; ++cy) {
    for (int16_t cx = 0; cx < kPlaneSide; ++cx) {
      DrawMapCell(state, 0, 0, cx, cy);
      uint8_t* corner = image->pixels.data() + static_cast<size_t>(cy) * cellSide * side +
                        static_cast<size_t>(cx) * cellSide;
      for (size_t j = 0; j < kCellPixels; ++j) {
        const uint8_t* drawn = gGraphics.screen + j * platform::kScreenWidth;
        for (size_t i = 0; i < kCellPixels; ++i) {
          std::memset(row.data() + i * static_cast<size_t>(scale), drawn[i],
                      static_cast<size_t>(scale));
        }
        for (size_t k = 0; k < static_cast<size_t>(scale); ++k) {
          std::memcpy(corner + (j * static_cast<size_t>(scale) + k) * side, row.data(), cellSide);
        }
      }
    }
  }
  return image;
}

// A line of one pixel at every cell edge: each column and row whose number
// is a multiple of the cell side.
void DrawGrid(Image& image, size_t cellSide, uint8_t colour) {
  const size_t width = image.width;
  for (size_t y = 0; y < image.height; ++y) {
    uint8_t* line = image.pixels.data() + y * width;
    if (y % cellSide == 0) {
      std::memset(line, colour, width);
      continue;
    }
    for (size_t x = 0; x < width; x += cellSide) line[x] = colour;
  }
}

} // namespace

int RenderCommand(Invocation& call) {
  const std::optional<RenderOptions> options = ParseOptions(call);
  if (!options) return kUsage;
  const std::string& file = call.positional[0];

  std::optional<LevelRead> level = ReadLevel(call, file, call.positional[1]);
  if (!level) return kProblem;

  const std::unique_ptr<Palette> palette = LoadPalette("vexlan.pal");
  if (!palette) return call.Fail("vexlan.pal: not a palette file that can be read");
  const std::optional<StartupData> data = LoadStartupData(call);
  if (!data) return kProblem;

  const Catalogues catalogues{data->wallCatalogue.get(), data->spriteCatalogue.get(),
                              data->infoCatalogue.get()};
  EditorState state(level->planes, catalogues);
  state.showWalls = options->showWalls;
  state.showSprites = options->showSprites;
  state.showInfo = options->showInfo;
  std::unique_ptr<Image> image = DrawLevel(state, options->scale);
  if (options->grid) {
    const Palette* previous = SetPalette(palette.get());
    const uint8_t colour = NearestColor(20, 20, 20);
    SetPalette(previous);
    DrawGrid(*image, static_cast<size_t>(kCellPixels * options->scale), colour);
  }

  const std::optional<std::string> png = EncodeIndexedPng(*image, *palette, Colour255::Opaque);
  const std::string& output = call.Value("-o");
  if (!png || !WriteOutput(output, *png, call.out)) {
    return call.Fail(output + ": cannot be written");
  }
  return kSuccess;
}

} // namespace vexlan_tool
