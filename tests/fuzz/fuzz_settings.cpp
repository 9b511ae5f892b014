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

#include "platform/script.h"
#include "shell/program_state.h"
#include "shell/settings.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void EnterPrivateDirectory() {
  static bool entered = false;
  if (entered) return;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("fuzz-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  entered = true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterPrivateDirectory();
  std::FILE* file = std::fopen("vexlan.ini", "wb");
  if (file == nullptr) return 0;
  const bool written = std::fwrite(data, 1, size, file) == size;
  std::fclose(file);
  if (!written) return 0;

  script::Reset();
  gProgram = ProgramState{};
  ReadSettings();
  const Options& options = gProgram.options;
  Check(options.CreateGameLevels == true || options.CreateGameLevels == false);

  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto value = ParseInteger(text.c_str())) {
    const std::string decimal = std::to_string(*value);
    const auto again = ParseInteger(decimal.c_str());
    Check(again.has_value() && *again == *value);
  }
  return 0;
}
