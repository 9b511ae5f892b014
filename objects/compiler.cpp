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
// - The alignment text is checked before the lump is read. Reading prints
//   nothing, so the messages and their order are those of reading first;
//   a line with a bad alignment just costs no WAD access.
// - An argument that holds a NUL byte is no number and names no lump.
// - A file that opens but cannot be read is the read error
//   "Error reading from file '...'." rather than a file without objects.
#include <cstdio>
#include <memory>
#include <string>

#include "objects/objects.h"
#include "shell/console.h"
#include "shell/program_state.h"
#include "shell/settings.h"
#include "wad/wad.h"

namespace {

constexpr size_t kLineLimit = 255;
constexpr int kCtrlZ = 0x1A;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads DOS text lines from an open file.
class LineReader {
 public:
  explicit LineReader(std::FILE* file) : file_(file) {}

  // The next line, or false at the end of the file.
  bool Next(std::string& line) {
    line.clear();
    if (ended_) return false;
    int c = Get();
    if (c == EOF) return false;
    for (; c != EOF && c != '\r'; c = Get()) {
      if (line.size() < kLineLimit) line.push_back(static_cast<char>(c));
    }
    if (c == '\r') {
      c = Get();
      if (c != '\n' && c != EOF) pending_ = c;
    }
    return true;
  }

 private:
  int Get() {
    if (ended_) return EOF;
    int c;
    if (pending_ != EOF) {
      c = pending_;
      pending_ = EOF;
    } else {
      c = std::getc(file_);
    }
    if (c == kCtrlZ || c == EOF) {
      ended_ = true;
      return EOF;
    }
    return c;
  }

  std::FILE* file_;
  int pending_ = EOF;
  bool ended_ = false;
};

bool EndsArguments(const std::string& line, size_t position) {
  return position >= line.size() || line[position] == ';';
}

void Report(const std::string& line, const char* message) {
  PrintLine(line);
  PrintLine(message);
}

std::optional<uint16_t> ParseId(const std::string& text) {
  if (text.empty() || text.find('\0') != std::string::npos) return std::nullopt;
  const auto value = ParseInteger(text.c_str());
  if (!value) return std::nullopt;
  return static_cast<uint16_t>(static_cast<uint32_t>(*value));
}

std::optional<int> ParseAlignment(const std::string& text) {
  if (text.empty() || text == "0") return 0;
  if (text == "1") return 1;
  return std::nullopt;
}

int32_t FindIconLump(const std::string& name) {
  if (name.find('\0') != std::string::npos) return -1;
  return FindLump(name.c_str());
}

} // namespace

bool ParseArgument(const std::string& line, size_t& position, std::string& argument) {
  argument.clear();
  while (position < line.size() && (line[position] == ' ' || line[position] == '\t')) ++position;
  if (EndsArguments(line, position)) return true;
  if (line[position] != '"') {
    Report(line, "Arguments must start with '\"'.");
    return false;
  }
  ++position;
  const size_t closing = line.find('"', position);
  if (closing == std::string::npos) {
    argument.assign(line, position);
    position = line.size();
    Report(line, "Arguments must end with '\"'.");
    return false;
  }
  argument.assign(line, position, closing - position);
  position = closing;
  return true;
}

std::unique_ptr<ObjectCatalogue> CompileDefinitions(const char* fileName) {
  File file(std::fopen(fileName, "rb"));
  if (!file) {
    PrintOpenError(fileName);
    return nullptr;
  }
  auto catalogue = std::make_unique<ObjectCatalogue>();
  std::unique_ptr<ObjectDef>* tail = &catalogue->first;
  LineReader reader(file.get());
  std::string line;
  std::string number;
  std::string iconName;
  std::string alignmentText;
  std::string name;
  while (reader.Next(line)) {
    size_t p = 0;
    if (!ParseArgument(line, p, number)) return nullptr;
    if (EndsArguments(line, p)) continue;
    ++p;
    if (!ParseArgument(line, p, iconName)) return nullptr;
    alignmentText.clear();
    name.clear();
    if (!EndsArguments(line, p)) {
      ++p;
      if (!ParseArgument(line, p, alignmentText)) return nullptr;
      if (!EndsArguments(line, p)) {
        ++p;
        if (!ParseArgument(line, p, name)) return nullptr;
      }
    }

    const auto id = ParseId(number);
    if (!id) {
      Report(line, "Invalid numeric format.");
      return nullptr;
    }
    std::unique_ptr<Image> icon;
    if (!iconName.empty()) {
      const int32_t k = FindIconLump(iconName);
      if (k < 0) {
        Report(line, "Invalid icon name.");
        return nullptr;
      }
      const PictureKind kind = ClassifyLump(k);
      if (kind == PictureKind::NoPicture) {
        Report(line, "Invalid icon type.");
        return nullptr;
      }
      const auto alignment = ParseAlignment(alignmentText);
      if (!alignment) {
        Report(line, "Invalid alignment type.");
        return nullptr;
      }
      const WadEntry& entry = *gProgram.wadDirectory->entries[static_cast<size_t>(k)];
      auto picture =
          ReadLumpPicture(kind, gProgram.options.WadFilename.c_str(), entry.offset, entry.size);
      if (picture) icon = MakeIcon(*picture, *alignment);
      FreeImage(picture);
    }

    auto object = std::make_unique<ObjectDef>();
    object->id = *id;
    object->icon = std::move(icon);
    if (!name.empty()) object->name = name;
    *tail = std::move(object);
    tail = &(*tail)->next;
  }
  // A file that could be opened but not read (a directory, a device
  // error) is reported, not taken for a file without objects.
  if (std::ferror(file.get()) != 0) {
    PrintReadError(fileName);
    return nullptr;
  }
  if (!catalogue->first) return nullptr;
  BuildCatalogueIndex(*catalogue);
  return catalogue;
}
