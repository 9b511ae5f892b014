// Fuzzes Built's copy of one level. The input is a directory slot (64
// bytes) and the bytes behind the directory: the harness makes a level
// file of the header, that slot in slot 0, 99 empty slots and the bytes,
// and runs Built from it into a new output. Afterwards the output must be
// a complete level file: with the level when each of its planes lies inside
// the source (each copied byte for byte from its own offset, the three back
// to back behind the directory), without it when one does not, and no other
// file may be left.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "level/level.h"
#include "platform/script.h"
#include "shell/commands.h"
#include "shell/program_state.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz_support::Check;
using fuzz_support::ReadBytes;
using little_endian::GetU32;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 64) return 0;
  const std::span<const uint8_t> slot(data, 64);
  std::vector<uint8_t> source = {'R', 'T', 'L', 0, 1, 1, 0, 0};
  source.insert(source.end(), data, data + 64);
  source.resize(kLevelDataStart, 0);
  source.insert(source.end(), data + 64, data + size);

  // Built takes file names of at most 79 characters, so the files are named
  // relative to the private directory, whatever its path.
  static const std::string dir = [] {
    std::filesystem::current_path(fuzz_support::PrivateDir());
    return fuzz_support::PrivateDir().string();
  }();
  static const std::string sourceName = "src.rtl";
  static const std::string outputName = "out.rtl";
  std::remove(outputName.c_str());
  Check(fuzz_support::WriteBytes(sourceName, source.data(), source.size()));

  script::Reset();
  script::PushKeys(outputName + "\r" + sourceName + "\r\r");
  BuiltCommand();
  const std::string transcript = script::Transcript();

  const bool used = GetU32(slot, 0) != 0;
  bool inside = true;
  std::vector<uint8_t> planes; // walls, sprites, info, each from its own place
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    const uint64_t offset = GetU32(slot, 16 + 4 * plane);
    const uint64_t length = GetU32(slot, 28 + 4 * plane);
    if (length == 0) continue;
    if (offset + length > source.size()) {
      inside = false;
      break;
    }
    planes.insert(planes.end(), source.begin() + static_cast<std::ptrdiff_t>(offset),
                  source.begin() + static_cast<std::ptrdiff_t>(offset + length));
  }
  const uint64_t length = planes.size();
  const bool copied = used && inside;

  // The whole dialogue; the level's name comes from the input, so it is
  // compared as a whole, never searched in.
  std::string expected =
      "Built filename: " + outputName + "\nFirst level filename: " + sourceName + "\n";
  if (used) {
    LevelSlot decoded;
    DecodeLevelSlot(std::span<const uint8_t, 64>(data, 64), decoded);
    expected += "Adding " + LevelSlotName(decoded) + "...\n";
  }
  expected += used && !inside ? "Error reading from file '" + sourceName + "'.\n"
                              : "Next level filename: \n";
  Check(transcript == expected);

  const std::vector<uint8_t> output = ReadBytes(outputName);
  Check(output.size() == kLevelDataStart + (copied ? length : 0));
  const char* magic = gProgram.options.createGameLevels ? "RTL" : "RTC";
  Check(std::memcmp(output.data(), magic, 4) == 0 &&
        std::memcmp(output.data() + 4, "\x01\x01\0\0", 4) == 0);
  // Slots 1 to 99 stay empty, and slot 0 is empty unless the level went in.
  for (size_t at = copied ? 72 : 8; at < kLevelDataStart; ++at) Check(output[at] == 0);
  if (copied) {
    const std::span<const uint8_t> out(output);
    // Every field but the offsets as in the source.
    Check(std::memcmp(out.data() + 8, slot.data(), 16) == 0);
    Check(std::memcmp(out.data() + 8 + 28, slot.data() + 28, 36) == 0);
    Check(GetU32(out, 8 + 16) == kLevelDataStart);
    Check(GetU32(out, 8 + 20) == kLevelDataStart + GetU32(slot, 28));
    Check(GetU32(out, 8 + 24) == kLevelDataStart + GetU32(slot, 28) + GetU32(slot, 32));
    Check(std::equal(planes.begin(), planes.end(), out.begin() + kLevelDataStart));
  }
  // Nothing beside the two files: no temporary, no backup.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    (void)entry;
    ++entries;
  }
  Check(entries == 2);
  return 0;
}
