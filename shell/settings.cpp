// The settings file "vexlan.ini" and the program's integer syntax.
#include "shell/settings.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "core/ascii.h"
#include "core/console.h"
#include "core/dos_text.h"
#include "core/parse_integer.h"
#include "platform/file.h"

namespace {

constexpr const char* kSettingsFile = "vexlan.ini";

// Applies one key and value to the options; false (after the report) when
// the line is faulty.
bool ApplySetting(const std::string& line, const std::string& key, const std::string& value,
                  Options& options) {
  if (SameIgnoringCase(key, "WadFilename")) {
    std::string(value).swap(options.WadFilename); // the old text's block goes with it
    return true;
  }
  if (SameIgnoringCase(key, "CreateGameLevels")) {
    if (value == "0" || value == "1") {
      options.CreateGameLevels = value == "1";
      return true;
    }
    ReportLine(line, "Invalid option value.");
    return false;
  }
  const bool game = SameIgnoringCase(key, "GameFlags");
  if (game || SameIgnoringCase(key, "CombatFlags")) {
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

Options ReadSettings() {
  Options options;
  options.WadFilename = "zuzezad.wad";

  platform::File file = platform::OpenForReading(kSettingsFile);
  if (!file) {
    PrintOpenError(kSettingsFile);
    return options;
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
  return options;
}
