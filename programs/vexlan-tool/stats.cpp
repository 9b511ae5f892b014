// stats: what the planes of a level hold, value by value, with the names
// that the catalogues give the values.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "level/level.h"
#include "objects/objects.h"
#include "programs/vexlan-tool/tool.h"
#include "programs/vexlan-tool/tool_internal.h"

namespace vexlan_tool {
namespace {

// Keys in the order written, so that a value reads before its count.
using Json = nlohmann::ordered_json;

struct ValueCount {
  uint16_t value = 0;
  int cells = 0;
  std::optional<std::string> object; // none: no object has the value
};

struct PlaneStats {
  std::vector<ValueCount> values; // most cells first, ties by smaller value
  int nonZero = 0;                // cells holding a value other than 0
};

PlaneStats StatsOf(const Plane& plane, const ObjectCatalogue* catalogue) {
  std::vector<int> counts(size_t{0x10000}, 0);
  for (const uint16_t cell : plane.cells) ++counts[cell];
  PlaneStats stats;
  for (size_t value = 0; value < counts.size(); ++value) {
    if (counts[value] == 0) continue;
    ValueCount count{static_cast<uint16_t>(value), counts[value], std::nullopt};
    const ObjectDef* object =
        catalogue != nullptr ? FindObjectById(*catalogue, count.value) : nullptr;
    if (object != nullptr) {
      if (const std::optional<std::string_view> name = ObjectName(*object)) count.object = *name;
    }
    if (value != 0) stats.nonZero += count.cells;
    stats.values.push_back(std::move(count));
  }
  // Counting went up the values, so a stable sort keeps ties in that order.
  std::stable_sort(stats.values.begin(), stats.values.end(),
                   [](const ValueCount& a, const ValueCount& b) { return a.cells > b.cells; });
  return stats;
}

void PrintText(const Invocation& call, int slot, const std::string& name,
               const PerPlane<PlaneStats>& planes) {
  call.out << "slot " << slot << ": " << call.OutText(NameText(name)) << "\n";
  for (const PlaneId plane : kPlanes) {
    const PlaneStats& stats = planes[plane];
    call.out << PlaneName(plane) << ": " << stats.nonZero << " cells not 0, " << stats.values.size()
             << (stats.values.size() == 1 ? " value\n" : " values\n") << "  CELLS VALUE NAME\n";
    for (const ValueCount& count : stats.values) {
      char numbers[32];
      std::snprintf(numbers, sizeof numbers, "  %5d %5u ", count.cells, unsigned{count.value});
      call.out << numbers << (count.object ? call.OutText(*count.object) : "no object") << "\n";
    }
  }
}

Json JsonOf(int slot, const std::string& name, const PerPlane<PlaneStats>& planes) {
  Json level = {{"slot", slot}, {"name", BytesToUtf8(name)}};
  for (const PlaneId plane : kPlanes) {
    Json values = Json::array();
    for (const ValueCount& count : planes[plane].values) {
      values.push_back({{"value", count.value},
                        {"cells", count.cells},
                        {"object", count.object ? Json(*count.object) : nullptr}});
    }
    level[PlaneName(plane)] = {{"nonZero", planes[plane].nonZero}, {"values", std::move(values)}};
  }
  return level;
}

} // namespace

int StatsCommand(Invocation& call) {
  const std::string& file = call.positional[0];
  const std::optional<StartupData> data = LoadStartupData(call);
  if (!data) return kProblem;
  const std::unique_ptr<LevelDirectory> directory = ReadDirectory(call, file);
  if (!directory) return kProblem;
  const std::optional<std::vector<int>> slots = LevelSlots(call, *directory, file, 1);
  if (!slots) return kProblem;
  const bool json = call.Has("--json");
  Json levels = Json::array();
  for (const int slot : *slots) {
    const std::optional<LevelRead> level = ReadLevel(call, file, std::to_string(slot));
    if (!level) return kProblem;
    PerPlane<PlaneStats> planes;
    for (const PlaneId plane : kPlanes) {
      planes[plane] = StatsOf(*level->planes[plane], data->catalogues[plane].get());
    }
    if (json) {
      levels.push_back(JsonOf(slot, level->name, planes));
    } else {
      if (slot != slots->front()) call.out << "\n";
      PrintText(call, slot, level->name, planes);
    }
  }
  if (json) {
    // Names that are not UTF-8 show their faulty bytes as U+FFFD.
    call.out << Json{{"file", file}, {"levels", std::move(levels)}}.dump(
                    2, ' ', false, Json::error_handler_t::replace)
             << "\n";
  }
  return kSuccess;
}

} // namespace vexlan_tool
