// floor_warm_start: the floor of a warm start. In the current directory it
// reads the WAD header and directory named by "vexlan.ini" (one read each)
// and "wall.bin", "sprite.bin" and "info.bin" (one read each) into flat
// arrays: one table of directory entries, and per catalogue one table of
// objects pointing into the file's bytes, which stay the icon and name
// store. Prints the number of entries and of objects of each catalogue.
#include <cstring>

#include "bench/floor/floor_io.h"
#include "core/little_endian.h"

namespace {

using little_endian::GetI32;
using little_endian::GetU16;

struct Entry {
  int32_t offset;
  int32_t size;
  char name[9];
};

struct Object {
  uint16_t id;
  uint16_t iconWidth;
  uint16_t iconHeight;
  uint16_t nameLength; // with the NUL; 0 for none
  uint32_t icon;       // positions in the file's bytes
  uint32_t name;
};

struct Catalogue {
  std::vector<uint8_t> bytes;
  std::vector<Object> objects;
};

std::vector<Entry> ReadDirectory(const std::string& wadName) {
  const int fd = open(wadName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) floor_io::Fail("cannot open", wadName);
  uint8_t header[12];
  floor_io::ReadAt(fd, header, 0, wadName.c_str());
  if (std::memcmp(header, "IWAD", 4) != 0) floor_io::Fail("not a WAD", wadName);
  const int32_t count = GetI32(header, 4);
  const int32_t at = GetI32(header, 8);
  if (count < 0 || at < 0) floor_io::Fail("bad directory in", wadName);
  std::vector<uint8_t> raw(16 * static_cast<size_t>(count));
  floor_io::ReadAt(fd, raw, at, wadName.c_str());
  close(fd);
  std::vector<Entry> entries(static_cast<size_t>(count));
  for (size_t k = 0; k < entries.size(); ++k) {
    entries[k].offset = GetI32(raw, 16 * k);
    entries[k].size = GetI32(raw, 16 * k + 4);
    std::memcpy(entries[k].name, raw.data() + 16 * k + 8, 8);
    entries[k].name[8] = '\0';
  }
  return entries;
}

Catalogue ReadCatalogue(const char* name) {
  Catalogue catalogue{floor_io::ReadWhole(name), {}};
  const std::vector<uint8_t>& bytes = catalogue.bytes;
  // Records with a 16x16 icon are the common case: reserve for those.
  catalogue.objects.reserve(bytes.size() / 262 + 1);
  size_t p = 0;
  while (p < bytes.size()) {
    if (bytes.size() - p < 6) floor_io::Fail("record cut off in", name);
    Object object{};
    object.id = GetU16(bytes, p);
    object.iconWidth = GetU16(bytes, p + 2);
    object.iconHeight = GetU16(bytes, p + 4);
    p += 6;
    if (object.iconWidth == 0 || object.iconHeight == 0) {
      object.iconWidth = object.iconHeight = 0;
    } else {
      object.icon = static_cast<uint32_t>(p);
      p += size_t{object.iconWidth} * object.iconHeight;
    }
    if (p + 2 > bytes.size()) floor_io::Fail("record cut off in", name);
    object.nameLength = GetU16(bytes, p);
    p += 2;
    object.name = static_cast<uint32_t>(p);
    p += object.nameLength;
    if (p > bytes.size()) floor_io::Fail("record cut off in", name);
    catalogue.objects.push_back(object);
  }
  if (catalogue.objects.empty()) floor_io::Fail("no objects in", name);
  return catalogue;
}

} // namespace

int main() {
  const std::vector<Entry> directory = ReadDirectory(floor_io::WadFilename());
  const Catalogue walls = ReadCatalogue("wall.bin");
  const Catalogue sprites = ReadCatalogue("sprite.bin");
  const Catalogue info = ReadCatalogue("info.bin");
  std::printf("%zu entries; %zu %zu %zu objects\n", directory.size(), walls.objects.size(),
              sprites.objects.size(), info.objects.size());
  return 0;
}
