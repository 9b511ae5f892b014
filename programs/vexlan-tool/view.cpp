// view: the first-person view of a level at a position and heading, as the
// editor's walk mode shows it, as one PNG picture.
//
// The pictures are those the editor's walk mode loads: each wall and sprite
// object's lump named in wall.def and sprite.def of the current directory,
// decoded from the WAD, with the catalogues' icons standing in.
#include <charconv>
#include <cstring>

#include "gfx/gfx.h"
#include "programs/vexlan-tool/tool.h"
#include "programs/vexlan-tool/tool_internal.h"
#include "render/walk_view.h"

namespace vexlan_tool {
namespace {

constexpr int kMaximumScale = 31;

// A whole number of the text alone, or none.
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  // from_chars would accept a leading minus sign, so the first character must be a digit. A result
  // is therefore never negative, and callers need a lower bound only where 0 is not allowed.
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  const auto [rest, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for int sets `failure`, and anything after the digits leaves `rest` short
  // of the end, so "12x" gives none rather than 12.
  if (failure != std::errc{} || rest != text.data() + text.size()) return std::nullopt;
  return value;
}

// A coordinate in cells with up to two decimals, in hundredths.
std::optional<int32_t> Hundredths(std::string_view text) {
  const size_t point = text.find('.');
  // Without a point, `point` is npos and substr takes the whole text. ".5" is refused here because
  // its whole part is empty.
  const auto whole = WholeNumber(text.substr(0, point));
  if (!whole || *whole > kPlaneSide) return std::nullopt;
  int32_t value = *whole * walk::kUnit;
  if (point == std::string_view::npos) return value;
  const std::string_view decimals = text.substr(point + 1);
  // "5." is refused for its empty decimals, and "1.-5" because WholeNumber takes no sign.
  if (decimals.empty() || decimals.size() > 2 || !WholeNumber(decimals)) return std::nullopt;
  const int fraction = *WholeNumber(decimals);
  // A single decimal counts tenths: "3.5" adds 50, while "3.05" is read as 5 and adds 5.
  return value + (decimals.size() == 1 ? fraction * 10 : fraction);
}

struct ViewOptions {
  Walker walker;
  int scale = 1;
};

// Stops at the first fault, after printing its usage line, so the caller only has to return
// kUsage.
std::optional<ViewOptions> ParseOptions(const Invocation& call) {
  ViewOptions options;
  if (!call.Has("--at") || !call.Has("--facing")) {
    call.Usage("view needs --at X,Y and --facing D");
    return std::nullopt;
  }
  const std::string& at = call.Value("--at");
  const size_t comma = at.find(',');
  // A missing comma leaves both coordinates empty and so ends in the same message as a bad number.
  // A second comma stays in the text for y, where it is refused.
  const auto x = comma == std::string::npos ? std::nullopt : Hundredths(at.substr(0, comma));
  const auto y = comma == std::string::npos ? std::nullopt : Hundredths(at.substr(comma + 1));
  if (!x || !y) {
    call.Usage("--at takes X,Y in cells from 0 to 128 with up to two decimals, not '" + at + "'");
    return std::nullopt;
  }
  const std::string& facing = call.Value("--facing");
  const auto heading = WholeNumber(facing);
  if (!heading || *heading > 359) {
    call.Usage("--facing takes a whole number of degrees from 0 to 359, not '" + facing + "'");
    return std::nullopt;
  }
  options.walker = {*x, *y, *heading};
  if (call.Has("--scale")) {
    const std::string& text = call.Value("--scale");
    const auto scale = WholeNumber(text);
    if (!scale || *scale < 1 || *scale > kMaximumScale) {
      call.Usage("--scale takes a whole number from 1 to " + std::to_string(kMaximumScale) +
                 ", not '" + text + "'");
      return std::nullopt;
    }
    options.scale = *scale;
  }
  return options;
}

} // namespace

// The command line is checked before any file is read, and the output is not begun until the scene
// is built and the position accepted. A failure before that leaves an existing picture as it was.
int ViewCommand(Invocation& call) {
  const std::optional<ViewOptions> options = ParseOptions(call);
  if (!options) return kUsage;
  const std::optional<std::string> output = PictureOutput(call);
  if (!output) return kUsage;
  // Both positional arguments must be present by now, since indexing does not check.
  std::optional<LevelRead> level = ReadLevel(call, call.positional[0], call.positional[1]);
  if (!level) return kProblem;
  const std::unique_ptr<Palette> palette = LoadPalette("vexlan.pal");
  if (!palette) return call.Fail("vexlan.pal: not a palette file that can be read");
  const std::optional<StartupData> data = LoadStartupData(call);
  if (!data) return kProblem;

  const WalkPictures pictures =
      LoadWalkPictures(data->wadDirectory.get(), ViewsOf(data->catalogues), ReadWalkLumpNames());
  const WalkScene scene = BuildWalkScene(ViewsOf(level->planes), pictures, *palette);
  const Walker& walker = options->walker;
  // Integer division drops the hundredths and leaves the cell: 1250 is position 12.5, in cell 12.
  if (IsSolidCell(scene, walker.x / walk::kUnit, walker.y / walk::kUnit)) {
    return call.Fail(call.Value("--at") + ": inside a solid cell");
  }
  // One palette index per pixel, row after row; the vector's size must equal the fixed extent of
  // the span made from it.
  std::vector<uint8_t> frame(walk::kViewPixels);
  ComposeWalkView(scene, walker, std::span<uint8_t, walk::kViewPixels>(frame));

  const auto scale = static_cast<size_t>(options->scale);
  std::vector<uint8_t> line(walk::kViewWidth * scale);
  IndexedPngWriter png;
  bool written =
      png.Begin(*output, call.out, static_cast<uint32_t>(line.size()),
                static_cast<uint32_t>(walk::kViewHeight * scale), *palette, Colour255::Opaque);
  for (size_t y = 0; written && y < static_cast<size_t>(walk::kViewHeight); ++y) {
    for (size_t x = 0; x < static_cast<size_t>(walk::kViewWidth); ++x) {
      // Pixel x fills `scale` bytes from x * scale: at scale 3, pixel 2 covers bytes 6 to 8.
      std::memset(line.data() + x * scale, frame[y * walk::kViewWidth + x], scale);
    }
    // The widened line is written `scale` times, which stretches the picture downwards without
    // building the line again. A failed write ends both loops.
    for (size_t k = 0; written && k < scale; ++k) written = png.WriteRow(line);
  }
  // Finish is skipped after a failed write. It completes the PNG and, for a named file, moves it
  // into place, so without it no picture would appear under that name.
  if (!written || !png.Finish()) return call.OutputFailed(*output);
  return kSuccess;
}

} // namespace vexlan_tool
