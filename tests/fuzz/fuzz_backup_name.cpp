// Fuzzes the parser of backup names. The input is a file name, or a base
// name and a file name separated by '/' (which no file name holds); without
// one the base is "x.rtl". A name that parses must be exactly the base,
// ".~", the number in plain decimal and "~", with the number 1..999999999;
// every name written that way must parse back to its number.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/replacement_file.h"
#include "tests/fuzz/fuzz_support.h"

using fuzz_support::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t slash = input.find('/');
  const std::string_view base = slash == std::string_view::npos ? "x.rtl" : input.substr(0, slash);
  const std::string_view name = slash == std::string_view::npos ? input : input.substr(slash + 1);

  const std::optional<uint32_t> number = ParseBackupNumber(base, name);
  if (number) {
    Check(*number >= 1 && *number <= kLastBackupNumber);
    Check(name == std::string(base) + ".~" + std::to_string(*number) + "~");
  }
  // The input's first bytes as a number: its backup name is ours.
  uint32_t made = 0;
  for (size_t i = 0; i < 4 && i < size; ++i) made = made << 8 | data[i];
  made = made % kLastBackupNumber + 1;
  const std::string backup = std::string(base) + ".~" + std::to_string(made) + "~";
  Check(ParseBackupNumber(base, backup) == made);
  return 0;
}
