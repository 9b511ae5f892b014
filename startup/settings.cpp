// The settings file "vexlan.ini" and the program's integer syntax.
#include "startup/settings.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "core/ascii.h"
#include "core/dos_text.h"
#include "core/file_read.h"
#include "core/parse_integer.h"
#include "platform/file.h"

namespace {

constexpr const char* kSettingsFile = "vexlan.ini";

// Applies one key and value to the options; the error of the line when it
// is faulty.
Result<void> ApplySetting(const std::string& line, const std::string& key, const std::string& value,
                          Options& options) {
  if (SameIgnoringCase(key, "WadFilename")) {
    std::string(value).swap(options.wadFilename); // the old text's block goes with it
    return {};
  }
  if (SameIgnoringCase(key, "CreateGameLevels")) {
    if (value == "0" || value == "1") {
      options.createGameLevels = value == "1";
      return {};
    }
    return SyntaxError(kSettingsFile, line, "Invalid option value.");
  }
  const bool game = SameIgnoringCase(key, "GameFlags");
  if (game || SameIgnoringCase(key, "CombatFlags")) {
    // A NUL inside the quotes would hide the rest of the value from the parser.
    const std::optional<int32_t> number =
        value.find('\0') == std::string::npos ? ParseInteger(value.c_str()) : std::nullopt;
    if (!number) return SyntaxError(kSettingsFile, line, "Invalid numeric format.");
    (game ? options.gameFlags : options.combatFlags) = *number;
    return {};
  }
  return SyntaxError(kSettingsFile, line, "Invalid option name.");
}

} // namespace

SettingsRead ReadSettings() {
  SettingsRead read;
  Options& options = read.options;
  options.wadFilename = "zuzezad.wad";

  Result<platform::File> file = OpenFileForReading(kSettingsFile);
  if (!file) {
    read.problem = file.error();
    return read;
  }
  DosLineReader reader(file->get());
  std::string line;
  std::string key;
  std::string value;
  while (reader.Next(line)) {
    if (reader.Failed()) break; // a line cut short by the error is not applied
    size_t position = 0;
    const Result<bool> keyFound = ReadQuotedArgument(kSettingsFile, line, position, key);
    if (!keyFound) {
      read.problem = keyFound.error();
      return read;
    }
    if (!*keyFound) continue;
    ++position; // past the key's closing quote
    const Result<bool> valueFound = ReadQuotedArgument(kSettingsFile, line, position, value);
    if (!valueFound) {
      read.problem = valueFound.error();
      return read;
    }
    if (!*valueFound) {
      read.problem = SyntaxError(kSettingsFile, line, "Value argument missing.");
      return read;
    }
    if (Result<void> applied = ApplySetting(line, key, value, options); !applied) {
      read.problem = applied.error();
      return read;
    }
  }
  // A file that opens but cannot be read (a directory of that name, a failing
  // device) is reported instead of passing for an empty file; the settings
  // of the lines read before the error stand.
  if (reader.Failed()) read.problem = ReadError(kSettingsFile);
  return read;
}
