// The lump that each id's first definition line names, read with the
// compiler's own line and argument rules.
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/dos_text.h"
#include "core/file_read.h"
#include "objects/objects.h"
#include "platform/file.h"

// Builds a map from object id to lump name by passing a definition file line by line through the
// shared argument parser. The first error it meets is returned instead of the map, so a caller
// never sees a partial one.
Result<std::unordered_map<uint16_t, std::string>> ReadDefinitionLumpNames(const char* fileName) {
  const Result<platform::File> opened = OpenFileForReading(fileName);
  if (!opened) return opened.error();
  std::FILE* const file = opened->get();
  std::unordered_map<uint16_t, std::string> names;
  DosLineReader reader(file);
  std::string line;
  std::array<std::string, 2> arguments; // id, lump
  while (reader.Next(line)) {
    const Result<size_t> count = ParseArguments(fileName, line, arguments);
    if (!count) return count.error();
    if (*count < 2) continue;
    const std::string& number = arguments[0];
    const std::string& lump = arguments[1];
    const std::optional<uint16_t> id = ParseObjectId(number);
    if (!id) return SyntaxError(fileName, line, "Invalid numeric format.");
    // An id already in the map keeps its lump; a later line does not replace it.
    names.try_emplace(*id, lump);
  }
  // The loop ends the same way at a read error as at the end of the file.
  if (std::ferror(file) != 0) return ReadError(fileName);
  return names;
}
