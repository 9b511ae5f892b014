// The definition file compiler: one object per line of "wall.def",
// "sprite.def" or "info.def".
//
// Notes on the choices made here:
// - Lines end at a carriage return; a line feed right after it belongs to
//   the line end, a line feed anywhere else is an ordinary character. A
//   Ctrl-Z byte ends the file, also in the middle of a line (the characters
//   before it still form that line).
// - A line keeps its first 255 characters; the rest of it is skipped.
// - A lump that is classified as a picture but whose picture cannot be read
//   or decoded gives an object without an icon; nothing is printed.
// - Icons are sampled straight from the lump's bytes (MakeIconFromLump), and
//   lumps are read through a WadLumpReader. Each lump is read and sampled
//   once for each alignment that names it: the icon (or that it gives none)
//   is kept for every later line that names the same lump. The objects are
//   gathered as their ids, icon offsets and names, and made into compiled
//   records at the end, in one block allocated at its full size, which
//   becomes the catalogue's block (CatalogueFromRecords) as when a compiled
//   file is read; so no block of records is ever held twice while it grows.
// - The file is read in blocks (DosLineReader).
// - The alignment text is checked before the lump is read. Reading prints
//   nothing, so the messages and their order are those of reading first;
//   a line with a bad alignment just costs no WAD access.
// - An argument that holds a NUL byte is no number and names no lump.
// - A file that opens but cannot be read is the read error
//   "Error reading from file '...'." rather than a file without objects.
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/dos_text.h"
#include "core/file_read.h"
#include "core/parse_integer.h"
#include "objects/objects.h"
#include "platform/file.h"
#include "wad/wad.h"

namespace {

std::optional<int> ParseAlignment(const std::string& text) {
  if (text.empty() || text == "0") return 0;
  if (text == "1") return 1;
  return std::nullopt;
}

// An object read from its line: where its name lies in the names read, and
// its icon's offset among the icons sampled (kNoIcon for none).
constexpr int32_t kNoIcon = -2;
struct PendingObject {
  uint32_t nameAt = 0;
  int32_t icon = kNoIcon;
  uint16_t id = 0;
  uint16_t nameLength = 0;
  bool named = false;
};

// The compiled records of the objects, in one block allocated once at its
// full size. A record of a 16x16 icon or none and a name of at most 255
// characters is always stored.
std::vector<uint8_t> RecordsOf(const std::vector<PendingObject>& objects,
                               const std::vector<uint8_t>& icons, const std::string& names) {
  const auto iconOf = [&icons](const PendingObject& object) {
    return object.icon == kNoIcon
               ? std::span<const uint8_t>()
               : std::span<const uint8_t>(icons).subspan(static_cast<size_t>(object.icon), 256);
  };
  const auto nameOf = [&names](const PendingObject& object) {
    return object.named ? std::optional<std::string_view>(
                              std::string_view(names).substr(object.nameAt, object.nameLength))
                        : std::nullopt;
  };
  size_t total = 0;
  for (const PendingObject& object : objects) {
    const uint16_t side = object.icon == kNoIcon ? 0 : 16;
    total += RecordSize(side, side, iconOf(object), nameOf(object)).value_or(0);
  }
  std::vector<uint8_t> records(total);
  uint8_t* at = records.data();
  for (const PendingObject& object : objects) {
    const uint16_t side = object.icon == kNoIcon ? 0 : 16;
    at = PutRecord(at, object.id, side, side, iconOf(object), nameOf(object));
  }
  return records;
}

int32_t FindIconLump(const WadDirectory& wad, const std::string& name) {
  if (name.find('\0') != std::string::npos) return -1;
  return FindLump(wad, name.c_str());
}

} // namespace

std::optional<uint16_t> ParseObjectId(const std::string& text) {
  if (text.empty() || text.find('\0') != std::string::npos) return std::nullopt;
  const auto value = ParseInteger(text.c_str());
  if (!value) return std::nullopt;
  return static_cast<uint16_t>(static_cast<uint32_t>(*value));
}

Result<bool> ParseArgument(std::string_view file, const std::string& line, size_t& position,
                           std::string& argument) {
  return ReadQuotedArgument(file, line, position, argument);
}

Result<size_t> ParseArguments(std::string_view file, const std::string& line,
                              std::span<std::string> arguments) {
  for (std::string& argument : arguments) argument.clear();
  size_t position = 0;
  size_t count = 0;
  for (std::string& argument : arguments) {
    if (count > 0) {
      if (EndsArguments(line, position)) break;
      ++position;
    }
    const Result<bool> found = ParseArgument(file, line, position, argument);
    if (!found) return found.error();
    ++count;
  }
  return count;
}

Result<std::unique_ptr<ObjectCatalogue>> CompileDefinitions(const char* fileName,
                                                            const WadDirectory& wad) {
  const Result<platform::File> opened = OpenFileForReading(fileName);
  if (!opened) return opened.error();
  std::FILE* const file = opened->get();
  // The objects as they are read: their ids, icons and names. The records
  // are made from them at the end, in one block sized for all of them.
  std::vector<PendingObject> objects;
  std::string names;
  // Let go before the records are made, so that its blocks and the
  // records are never held at once.
  std::optional<WadLumpReader> lumps(std::in_place, wad);
  // For each entry and alignment (entry * 2 + alignment): the icon's offset
  // in `icons`, or kUnsampled, or kNoIcon for a lump that gave none.
  constexpr int32_t kUnsampled = -1;
  std::vector<int32_t> iconOf;
  std::vector<uint8_t> icons;
  DosLineReader reader(file);
  std::string line;
  // Id, icon, alignment, name.
  std::array<std::string, 4> arguments;
  const std::string& number = arguments[0];
  const std::string& iconName = arguments[1];
  const std::string& alignmentText = arguments[2];
  const std::string& name = arguments[3];
  while (reader.Next(line)) {
    const Result<size_t> count = ParseArguments(fileName, line, arguments);
    if (!count) return count.error();
    if (*count < 2) continue;

    const auto id = ParseObjectId(number);
    if (!id) return SyntaxError(fileName, line, "Invalid numeric format.");
    int32_t icon = kNoIcon;
    if (!iconName.empty()) {
      const int32_t k = FindIconLump(wad, iconName);
      if (k < 0) return SyntaxError(fileName, line, "Invalid icon name.");
      const PictureKind kind = ClassifyLump(wad, k);
      if (kind == PictureKind::NoPicture) return SyntaxError(fileName, line, "Invalid icon type.");
      const auto alignment = ParseAlignment(alignmentText);
      if (!alignment) return SyntaxError(fileName, line, "Invalid alignment type.");
      if (iconOf.empty()) iconOf.assign(2 * static_cast<size_t>(wad.count), kUnsampled);
      int32_t& known = iconOf[2 * static_cast<size_t>(k) + static_cast<size_t>(*alignment)];
      if (known == kUnsampled) {
        known = kNoIcon;
        if (const std::span<const uint8_t> lump = lumps->Read(k); !lump.empty()) {
          const size_t at = icons.size();
          icons.resize(at + 256);
          if (MakeIconFromLump(kind, lump, *alignment,
                               std::span<uint8_t, 256>(icons.data() + at, 256)))
            known = static_cast<int32_t>(at);
          else
            icons.resize(at);
        }
      }
      icon = known;
    }
    objects.push_back({static_cast<uint32_t>(names.size()), icon, *id,
                       static_cast<uint16_t>(name.size()), !name.empty()});
    names += name;
  }
  // A file that could be opened but not read (a directory, a device
  // error) is reported, not taken for a file without objects.
  if (std::ferror(file) != 0) return ReadError(fileName);
  lumps.reset();
  iconOf = {};
  bool damaged = false;
  return CatalogueFromRecords(RecordsOf(objects, icons, names), damaged);
}
