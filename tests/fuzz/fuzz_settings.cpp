// Fuzzes the settings file reader and the integer syntax: the input becomes
// "vexlan.ini" in a private working directory and is read as at start-up;
// the same bytes, cut at the first NUL, are parsed as an integer. The reader
// must leave settings it can always show, and an accepted integer must read
// back the same from its shortest decimal form.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/parse_integer.h"
#include "platform/script.h"
#include "shell/program_state.h"
#include "startup/settings.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz_support::Check;

void EnterPrivateDirectory() {
  static bool entered = false;
  if (entered) return;
  std::filesystem::current_path(fuzz_support::PrivateDir());
  entered = true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterPrivateDirectory();
  if (!fuzz_support::WriteBytes("vexlan.ini", data, size)) return 0;

  script::Reset();
  gProgram = ProgramState{};
  SettingsRead read = ReadSettings();
  // A problem is the open or read error, or a faulty line of at most 255
  // characters of the file.
  if (read.problem) {
    Check(read.problem->file == "vexlan.ini");
    Check(read.problem->faultyLine.size() <= 255);
    Check((read.problem->kind == ErrorKind::Syntax) == !read.problem->faultyLine.empty());
  }
  gProgram.options = std::move(read.options);
  const Options& options = gProgram.options;
  Check(options.createGameLevels == true || options.createGameLevels == false);

  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto value = ParseInteger(text.c_str())) {
    const std::string decimal = std::to_string(*value);
    const auto again = ParseInteger(decimal.c_str());
    Check(again.has_value() && *again == *value);
  }
  return 0;
}
