// Fuzzes the Tiled map reader of vexlan-tool. The first byte picks TMX or
// TMJ; the rest is the map text, and after a line "----" the text of every
// tileset file that the map names. A map that is read must give three full
// planes; one that is refused must say why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "programs/vexlan-tool/tiled.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzz_support::Check;
  if (size == 0) return 0;
  const auto format =
      (data[0] & 1) == 0 ? vexlan_tool::TiledFormat::Tmx : vexlan_tool::TiledFormat::Tmj;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t split = rest.find("\n----\n");
  const std::string_view map = rest.substr(0, split);
  const std::optional<std::string> tileset =
      split == std::string_view::npos ? std::nullopt
                                      : std::optional<std::string>(rest.substr(split + 6));
  const vexlan_tool::Reasoned<vexlan_tool::TiledLevel> level =
      vexlan_tool::ReadTiledMap(map, format, [&tileset](const std::string&) { return tileset; });
  if (level) {
    for (const auto& plane : level->planes) {
      Check(plane != nullptr && plane->cells.size() == static_cast<size_t>(kPlaneCells));
    }
  } else {
    Check(!level.reason().empty());
  }
  return 0;
}
