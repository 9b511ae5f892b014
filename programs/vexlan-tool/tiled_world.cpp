// A whole level file as a Tiled world: a map per used slot, laid out in one
// view, and such a world read back into a level file.
//
// Design notes:
// - The maps are DIR/NN-name.tmx, NN the slot in two digits and the name
//   its ASCII letters and digits in lower case, every run of other bytes one
//   '-'. The slot number keeps every file name distinct whatever the names
//   are, and reading a world takes the slot from it again.
// - A slot has its place in the world: slot s at column s mod 10 and row
//   s div 10, each map 2048 x 2048 pixels with a gap of one tile, so that a
//   slot keeps its place when others are added or emptied.
// - The world and the project are Tiled's JSON files: the world's "maps"
//   (file name and place of each), the project's "folders" (the world's
//   folder, ".", from the project beside it).
// - Reading a world reads its list of maps and nothing else of it; each map
//   is read as import reads one, its failures naming the map, and the pack
//   is written only when every map has been read.
#include <algorithm>
#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "level/level_pack.h"
#include "programs/vexlan-tool/tiled.h"
#include "programs/vexlan-tool/tool.h"
#include "programs/vexlan-tool/tool_internal.h"

namespace vexlan_tool {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kWorldColumns = 10;
constexpr int kMapPixels = kPlaneSide * kTilePixels;
constexpr int kMapPitch = kMapPixels + kTilePixels; // a map and the gap after it

// "NN-name": the slot in two digits and the name made safe for a file name.
std::string MapStem(int slot, const std::string& name) {
  std::string stem = {static_cast<char>('0' + slot / 10), static_cast<char>('0' + slot % 10)};
  bool apart = true; // a '-' is due before the next letter or digit
  for (const char c : name) {
    const bool digit = c >= '0' && c <= '9';
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!digit && !letter) {
      apart = true;
      continue;
    }
    if (apart) stem += '-';
    apart = false;
    stem += letter ? static_cast<char>(c | 0x20) : c;
  }
  return stem;
}

// The slot that a map's file name gives: one or two digits at the start of
// its name, alone or followed by '-', '_' or a space.
std::optional<int> SlotOfMapName(const std::string& stem) {
  size_t digits = 0;
  while (digits < stem.size() && stem[digits] >= '0' && stem[digits] <= '9') ++digits;
  if (digits == 0 || digits > 2) return std::nullopt;
  if (digits < stem.size() && stem[digits] != '-' && stem[digits] != '_' && stem[digits] != ' ') {
    return std::nullopt;
  }
  return std::stoi(stem.substr(0, digits));
}

// The name of a map without a `name` property: its file name without the
// slot number.
std::string NameOfMapFile(const std::string& stem) {
  if (!SlotOfMapName(stem)) return stem;
  const size_t rest = stem.find_first_not_of("0123456789");
  return rest == std::string::npos || rest + 1 >= stem.size() ? stem : stem.substr(rest + 1);
}

std::string WorldText(const std::vector<std::pair<int, std::string>>& maps) {
  Json list = Json::array();
  for (const auto& [slot, file] : maps) {
    list.push_back({{"fileName", file},
                    {"height", kMapPixels},
                    {"width", kMapPixels},
                    {"x", slot % kWorldColumns * kMapPitch},
                    {"y", slot / kWorldColumns * kMapPitch}});
  }
  const Json world = {{"maps", list}, {"onlyShowAdjacentMaps", false}, {"type", "world"}};
  return world.dump(4) + "\n";
}

std::string ProjectText() {
  const Json project = {{"automappingRulesFile", ""},
                        {"commands", Json::array()},
                        {"extensionsPath", "extensions"},
                        {"folders", {"."}},
                        {"propertyTypes", Json::array()}};
  return project.dump(4) + "\n";
}

// The file names of the maps that a world lists, in its order.
Reasoned<std::vector<std::string>> WorldMaps(std::string_view text) {
  if (!JsonNestedWithin(text, kJsonDepthLimit)) {
    return Why{"the JSON text is nested deeper than " + std::to_string(kJsonDepthLimit) +
               " levels"};
  }
  const nlohmann::json world = nlohmann::json::parse(text, nullptr, false);
  if (world.is_discarded()) return Why{"malformed JSON"};
  if (!world.is_object() || !world.contains("maps") || !world["maps"].is_array()) {
    return Why{"not a Tiled world: no list of maps"};
  }
  std::vector<std::string> files;
  for (const nlohmann::json& map : world["maps"]) {
    if (!map.is_object() || !map.contains("fileName") || !map["fileName"].is_string()) {
      return Why{"not a Tiled world: a map without a fileName"};
    }
    files.push_back(map["fileName"].get<std::string>());
  }
  if (files.empty()) return Why{"the world lists no maps"};
  return files;
}

int BothInOneSlot(const Invocation& call, const std::string& world, const std::string& first,
                  const std::string& second, int slot) {
  return call.Fail(world + ": " + first + " and " + second + " are both slot " +
                   std::to_string(slot));
}

} // namespace

bool IsTiledWorld(const std::string& name) {
  const std::string extension = std::filesystem::path(name).extension().string();
  return extension.size() == 6 && SameIgnoringCase(extension, ".world");
}

int ExportTiledWorld(const Invocation& call, const std::string& file, const std::string& folder) {
  const std::unique_ptr<LevelDirectory> directory = ReadDirectory(call, file);
  if (!directory) return kProblem;
  if (std::none_of(directory->slots.begin(), directory->slots.end(),
                   [](const auto& slot) { return slot != nullptr; })) {
    return call.Fail(file + ": holds no level");
  }
  if (!MakeFolder(call, folder)) return kProblem;
  const std::unique_ptr<TiledArt> art = LoadTiledArt(call);
  if (!art) return kProblem;
  const bool embed = call.Has("--embed");
  const PerPlane<DrawnTileset> shared = CatalogueTilesets(*art);
  if (!embed) {
    for (const DrawnTileset& set : shared) {
      if (!WriteTilesetFiles(call, folder, set, *art->palette)) return kProblem;
    }
  }
  std::vector<std::pair<int, std::string>> maps;
  for (int slot = 0; slot < kLevelSlots; ++slot) {
    if (!directory->slots[static_cast<size_t>(slot)]) continue;
    const std::optional<LevelRead> level = ReadLevel(call, file, std::to_string(slot));
    if (!level) return kProblem;
    const std::string map = MapStem(slot, level->name) + ".tmx";
    const std::string output = (std::filesystem::path(folder) / map).string();
    const PlaneViews planes = ViewsOf(level->planes);
    const bool written =
        embed
            ? WriteEmbeddedMap(call, *art, level->name, planes, output, TiledFormat::Tmx)
            : WriteMapOnTilesets(call, *art, shared, level->name, planes, output, TiledFormat::Tmx);
    if (!written) return kProblem;
    maps.emplace_back(slot, map);
  }
  const std::string base = std::filesystem::path(file).filename().string();
  const std::string world = (std::filesystem::path(folder) / (base + ".world")).string();
  const std::string project = (std::filesystem::path(folder) / (base + ".tiled-project")).string();
  if (!WriteIfChanged(world, WorldText(maps))) return call.Fail(world + ": cannot be written");
  if (!WriteIfChanged(project, ProjectText())) {
    return call.Fail(project + ": cannot be written");
  }
  return kSuccess;
}

int ImportTiledWorld(const Invocation& call, const std::string& input, const std::string& output) {
  const Reasoned<std::string> text = ReadInput(input);
  if (!text) return call.Fail(input + ": " + text.reason());
  const Reasoned<std::vector<std::string>> files = WorldMaps(*text);
  if (!files) return call.Fail(input + ": " + files.reason());
  if (files->size() > static_cast<size_t>(kLevelSlots)) {
    return call.Fail(input + ": lists " + std::to_string(files->size()) +
                     " maps, more than a level file's 100 slots");
  }
  // The slots: those that the file names give, then the others in order
  // into the slots left.
  const std::filesystem::path folder = std::filesystem::path(input).parent_path();
  std::vector<std::string> paths;
  std::array<std::optional<size_t>, kLevelSlots> mapOfSlot{};
  std::vector<size_t> unnumbered;
  for (size_t k = 0; k < files->size(); ++k) {
    const std::string path = (folder / (*files)[k]).string();
    paths.push_back(path);
    const std::optional<int> slot = SlotOfMapName(std::filesystem::path(path).stem().string());
    if (!slot) {
      unnumbered.push_back(k);
      continue;
    }
    std::optional<size_t>& taken = mapOfSlot[static_cast<size_t>(*slot)];
    if (taken) return BothInOneSlot(call, input, paths[*taken], path, *slot);
    taken = k;
  }
  size_t free = 0;
  for (const size_t k : unnumbered) {
    while (mapOfSlot[free]) ++free;
    mapOfSlot[free] = k;
  }

  std::vector<std::optional<LevelData>> levels(files->size());
  for (size_t k = 0; k < paths.size(); ++k) {
    if (!TiledFormatOf(paths[k])) return call.Fail(paths[k] + ": not a .tmx or .tmj map");
    const std::string stem = std::filesystem::path(paths[k]).stem().string();
    levels[k] = ReadImportedLevel(call, paths[k], NameOfMapFile(stem));
    if (!levels[k]) return kProblem;
  }

  const Options options = ReadSettingsIfPresent(call);
  const int32_t flags = options.createGameLevels ? options.gameFlags : options.combatFlags;
  PackLayout layout;
  std::vector<ImportedLevel> imported;
  for (size_t slot = 0; slot < mapOfSlot.size(); ++slot) {
    if (!mapOfSlot[slot]) continue;
    const size_t k = *mapOfSlot[slot];
    const LevelData& level = *levels[k];
    Result<PackEntry> entry = PackLevel(output, level.name, ViewsOf(level.planes), flags);
    if (!entry) return call.Fail(paths[k] + ": " + ErrorText(entry.error(), FileName::kLeftOut));
    layout[slot] = std::move(*entry);
    imported.push_back({paths[k], &level});
  }
  platform::FileLock lock;
  if (!LockForChange(call, lock, output) || !OutputMayBeReplaced(call, output)) return kProblem;
  const Result<void> written = WritePack(output, options.createGameLevels, layout);
  if (!written) return call.Fail(ErrorText(written.error()));
  WarnOfImported(call, imported);
  return kSuccess;
}

} // namespace vexlan_tool
