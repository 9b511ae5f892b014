// Fuzzes vexlan-tool's JSON level reader against a plain model that parses
// the whole document with nlohmann-json and checks it in order: both must
// accept the same texts (but for nesting beyond the reader's limit) and
// read the same name and cells; a refusal must say why. An accepted level
// written back as JSON must read again as itself.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "programs/vexlan-tool/tool_internal.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz_support::Check;

bool SamePlanes(const vexlan_tool::LevelData& a, const vexlan_tool::LevelData& b) {
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    if (a.planes[plane]->cells != b.planes[plane]->cells) return false;
  }
  return a.name == b.name;
}

// The level that the document holds, checked as a tree.
std::optional<vexlan_tool::LevelData> Model(std::string_view text) {
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  const auto name = document.find("name");
  if (name == document.end() || !name->is_string()) return std::nullopt;
  const vexlan_tool::Reasoned<std::string> bytes =
      vexlan_tool::LevelNameFromUtf8(name->get<std::string>());
  if (!bytes) return std::nullopt;
  vexlan_tool::LevelData level;
  level.name = *bytes;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    const auto rows = document.find(kPlaneNames[plane]);
    if (rows == document.end() || !rows->is_array() || rows->size() != kPlaneSide) {
      return std::nullopt;
    }
    level.planes[plane] = NewPlane();
    for (size_t y = 0; y < kPlaneSide; ++y) {
      const nlohmann::json& row = (*rows)[y];
      if (!row.is_array() || row.size() != kPlaneSide) return std::nullopt;
      for (size_t x = 0; x < kPlaneSide; ++x) {
        if (!row[x].is_number_unsigned() || row[x].get<uint64_t>() > 0xFFFF) return std::nullopt;
        level.planes[plane]->cells[y * kPlaneSide + x] = row[x].get<uint16_t>();
      }
    }
  }
  return level;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vexlan_tool::Reasoned<vexlan_tool::LevelData> level = vexlan_tool::LevelFromJson(text);
  Check(level || !level.reason().empty());
  if (!level && level.reason().find("nested deeper") != std::string::npos) return 0;
  const std::optional<vexlan_tool::LevelData> model = Model(text);
  Check(level.ok() == model.has_value());
  if (!level) return 0;
  Check(SamePlanes(*level, *model));
  const vexlan_tool::Reasoned<vexlan_tool::LevelData> again =
      vexlan_tool::LevelFromJson(vexlan_tool::LevelToJson(level->name, ViewsOf(level->planes)));
  Check(again && SamePlanes(*again, *level));
  return 0;
}
