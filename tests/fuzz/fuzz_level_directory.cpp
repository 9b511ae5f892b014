// Fuzzes the level file directory reader: the input is written to a file
// and read back. A directory, when there is one, must match the file's
// slots byte for byte, and every present slot must have a non-zero `used`;
// otherwise the error is one of the reader's messages. Nothing is printed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

#include "level/level.h"
#include "platform/script.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz_support::Check;

const std::string& InputFile() {
  static const std::string name = fuzz_support::PrivateFile("input.rtl");
  return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz_support::WriteBytes(InputFile(), data, size)) return 0;

  script::Reset();
  const Result<LevelDirectory> directory = ReadLevelDirectory(InputFile().c_str());
  Check(script::Transcript().empty()); // the reader prints nothing
  if (!directory) {
    // One of the three messages.
    const std::string& message = directory.error().message;
    Check(message == "Invalid file format." || message == "Invalid version." ||
          message == "Error reading from file '" + InputFile() + "'.");
    // A complete header and directory always reads.
    const bool magic =
        size >= 4 && (std::memcmp(data, "RTL", 4) == 0 || std::memcmp(data, "RTC", 4) == 0);
    const bool version = size >= 8 && std::memcmp(data + 4, "\x01\x01\x00\x00", 4) == 0;
    Check(size < kLevelDataStart || !magic || !version);
  } else {
    Check(size >= kLevelDataStart);
    for (size_t n = 0; n < kLevelSlots; ++n) {
      const std::span<const uint8_t, 64> stored(data + 8 + 64 * n, 64);
      const bool used = stored[0] | stored[1] | stored[2] | stored[3];
      Check(used == (directory->slots[n] != nullptr));
      if (!used) continue;
      uint8_t again[64];
      EncodeLevelSlot(*directory->slots[n], again);
      Check(std::memcmp(again, stored.data(), 64) == 0);
      Check(LevelSlotName(*directory->slots[n]).size() <= 24);
    }
  }
  std::remove(InputFile().c_str());
  return 0;
}
