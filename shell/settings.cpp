// The settings file "vexlan.ini" and the program's integer syntax.
#include "shell/settings.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "core/console.h"
#include "core/dos_text.h"
#include "platform/file.h"
#include "shell/program_state.h"

namespace {

constexpr const char* kSettingsFile = "vexlan.ini";

bool SameWithoutCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// Applies one key and value to the options; false (after the report) when
// the line is faulty.
bool ApplySetting(const std::string& line, const std::string& key, const std::string& value,
                  Options& options) {
  if (SameWithoutCase(key, "WadFilename")) {
    std::string(value).swap(options.WadFilename); // the old text's block goes with it
    return true;
  }
  if (SameWithoutCase(key, "CreateGameLevels")) {
    if (value == "0" || value == "1") {
      options.CreateGameLevels = value == "1";
      return true;
    }
    ReportLine(line, "Invalid option value.");
    return false;
  }
  const bool game = SameWithoutCase(key, "GameFlags");
  if (game || SameWithoutCase(key, "CombatFlags")) {
    // A NUL inside the quotes would hide the rest of the value from the parser.
    const std::optional<int32_t> number =
        value.find('\0') == std::string::npos ? ParseInteger(value.c_str()) : std::nullopt;
    if (!number) {
      ReportLine(line, "Invalid numeric format.");
      return false;
    }
    (game ? options.GameFlags : options.CombatFlags) = *number;
    return true;
  }
  ReportLine(line, "Invalid option name.");
  return false;
}

} // namespace

void ReadSettings() {
  Options& options = gProgram.options;
  options.WadFilename = "zuzezad.wad";
  options.CreateGameLevels = true;
  options.GameFlags = 1;
  options.CombatFlags = 0;

  platform::File file = platform::OpenForReading(kSettingsFile);
  if (!file) {
    PrintOpenError(kSettingsFile);
    return;
  }
  DosLineReader reader(file.get());
  std::string line;
  std::string key;
  std::string value;
  while (reader.Next(line)) {
    if (reader.Failed()) break; // a line cut short by the error is not applied
    size_t position = 0;
    const ArgumentResult keyResult = ReadQuotedArgument(line, position, key);
    if (keyResult == ArgumentResult::Failed) break;
    if (keyResult == ArgumentResult::None) continue;
    ++position; // past the key's closing quote
    const ArgumentResult valueResult = ReadQuotedArgument(line, position, value);
    if (valueResult == ArgumentResult::Failed) break;
    if (valueResult == ArgumentResult::None) {
      ReportLine(line, "Value argument missing.");
      break;
    }
    if (!ApplySetting(line, key, value, options)) break;
  }
  // A file that opens but cannot be read (a directory of that name, a failing
  // device) is reported instead of passing for an empty file; the settings
  // of the lines read before the error stand.
  if (reader.Failed()) PrintReadError(kSettingsFile);
}
