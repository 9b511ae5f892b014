// replace: every cell of one plane of a level that holds a value gets
// another, and the level is written back into its slot as the pack
// commands write, under the file's lock and with a numbered backup.
//
// Design notes:
// - The planes are read from the pack as it was opened under the lock, so
//   the level changed is the one the new file's other slots are copied
//   with; the level is packed anew as a save packs it, keeping its name,
//   flags and reserved field.
// - When no cell holds the value nothing is written: no new file, no
//   backup.
#include <charconv>
#include <optional>
#include <string>

#include "level/level.h"
#include "level/level_pack.h"
#include "level/replace_values.h"
#include "platform/file_lock.h"
#include "programs/vexlan-tool/tool.h"
#include "programs/vexlan-tool/tool_internal.h"

namespace vexlan_tool {
namespace {

// A cell value as the tool's other numbers are given: decimal digits alone,
// 0 to 65535; none after the usage line.
std::optional<uint16_t> CellValueArgument(const Invocation& call, const char* what,
                                          const std::string& text) {
  unsigned value = 0;
  const bool digits = !text.empty() && text[0] >= '0' && text[0] <= '9';
  const auto [rest, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!digits || failure != std::errc{} || rest != text.data() + text.size() || value > 0xFFFF) {
    call.Usage(std::string(what) + " takes a whole number from 0 to 65535, not '" + text + "'");
    return std::nullopt;
  }
  return static_cast<uint16_t>(value);
}

// A PLANE argument; none after the usage line.
std::optional<PlaneId> PlaneArgument(const Invocation& call, const std::string& text) {
  for (const PlaneId plane : kPlanes) {
    if (text == PlaneName(plane)) return plane;
  }
  call.Usage("'" + text + "' is no plane: walls, sprites or info");
  return std::nullopt;
}

} // namespace

int ReplaceCommand(Invocation& call) {
  const std::string& file = call.positional[0];
  const std::optional<PlaneId> plane = PlaneArgument(call, call.positional[2]);
  if (!plane) return kUsage;
  const std::optional<uint16_t> from = CellValueArgument(call, "OLD", call.positional[3]);
  if (!from) return kUsage;
  const std::optional<uint16_t> to = CellValueArgument(call, "NEW", call.positional[4]);
  if (!to) return kUsage;

  platform::FileLock lock;
  if (!LockForChange(call, lock, file)) return kProblem;
  const std::optional<OpenPack> pack = OpenPackOf(call, file);
  if (!pack) return kProblem;
  const std::optional<int> slot = SelectLevel(call, pack->directory, file, call.positional[1]);
  if (!slot) return kProblem;
  const LevelSlot& entry = *pack->directory.slots[static_cast<size_t>(*slot)];
  LevelPlanes planes;
  for (size_t n = 0; n < kPlaneCount; ++n) {
    Result<std::unique_ptr<Plane>> read = ReadPlaneFrom(
        pack->file.get(), file.c_str(), entry.planeOffset[n], entry.planeLength[n], entry.rleTag);
    if (!read) {
      return call.Fail(file + ": " + kPlaneNames[n] + ": " +
                       ErrorText(read.error(), FileName::kLeftOut));
    }
    planes[n] = std::move(*read);
  }

  const size_t replaced =
      ReplaceCellValues(planes[*plane]->cells, kPlaneSide, kPlaneSide, kWholePlane, *from, *to);
  if (replaced > 0) {
    Result<PackEntry> level = PackLevel(file, LevelSlotName(entry), ViewsOf(planes), entry.flags);
    if (!level) return call.Fail(ErrorText(level.error()));
    level->slot.reserved = entry.reserved;
    if (const Result<void> written = ReplacePackSlot(*pack, *slot, std::move(*level)); !written) {
      return call.Fail(ErrorText(written.error()));
    }
  }
  call.out << replaced << " cells replaced\n";
  return kSuccess;
}

} // namespace vexlan_tool
