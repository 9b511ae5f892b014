// Compiled catalogue files: the objects of a catalogue one record after
// another, with no header, count or trailer. A record is the id, the icon's
// width and height (both 0 without an icon), width x height pixel bytes,
// the name's length L including its NUL (0 without a name) and the L name
// bytes. All fields are little-endian.
//
// Notes on the choices made here:
// - A record whose name does not end in a NUL byte, or whose icon has
//   65,532 pixels or more (more than an Image holds), is a read error like
//   a record cut off by the end of the file.
// - A name read back keeps all L - 1 bytes before its final NUL.
// - The file is read whole with one read and closed, then taken apart in
//   memory: objects and icons are made in one block each (see objects.h).
// - A catalogue is written with one write of all its records.
// - The file is written as a new file beside the old one and moved into
//   place only when every record is written and flushed to the disk (see
//   platform/replacement_file.h), so a failed write leaves the earlier file,
//   or none; a failure at the flush (a full disk) is a write error too. No
//   backup of the earlier file is kept: it can always be compiled again.
// - An object that cannot be stored in a record (an icon whose pixel count
//   does not match its size, a name of 65,535 characters or more) is a
//   write error; the compiler never makes one.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/file_read.h"
#include "core/little_endian.h"
#include "platform/replacement_file.h"
#include "objects/objects.h"
#include "platform/file.h"

namespace {

constexpr size_t kMaxIconPixels = 65532;

using File = platform::File;

using little_endian::AppendU16;

// Appends the record of one object, or gives false when the object cannot
// be stored.
bool AppendRecord(const ObjectDef& object, std::vector<uint8_t>& record) {
  AppendU16(record, object.id);
  if (object.icon && object.icon->width != 0 && object.icon->height != 0) {
    const Image& icon = *object.icon;
    const size_t pixels = size_t{icon.width} * icon.height;
    if (icon.pixels.size() != pixels) return false;
    AppendU16(record, icon.width);
    AppendU16(record, icon.height);
    record.insert(record.end(), icon.pixels.begin(), icon.pixels.end());
  } else {
    AppendU16(record, 0);
    AppendU16(record, 0);
  }
  if (object.name) {
    const size_t length = object.name->size() + 1;
    if (length > 0xFFFF) return false;
    AppendU16(record, static_cast<uint16_t>(length));
    record.insert(record.end(), object.name->begin(), object.name->end());
    record.push_back(0);
  } else {
    AppendU16(record, 0);
  }
  return true;
}

// Where the fields of one record lie in a run of records.
struct RecordView {
  uint16_t id = 0;
  uint16_t width = 0; // both 0 for a record without icon
  uint16_t height = 0;
  size_t pixels = 0;  // position of the icon's pixels
  uint16_t nameLength = 0; // with its NUL; 0 without a name
  size_t name = 0;
};

// The record at `position`, moving `position` past it; none when it is cut
// off or damaged.
std::optional<RecordView> NextRecord(std::span<const uint8_t> bytes, size_t& position) {
  const size_t size = bytes.size();
  size_t p = position;
  if (size - p < 6) return std::nullopt;
  RecordView record;
  record.id = little_endian::GetU16(bytes, p);
  record.width = little_endian::GetU16(bytes, p + 2);
  record.height = little_endian::GetU16(bytes, p + 4);
  p += 6;
  if (record.width == 0 || record.height == 0) {
    record.width = record.height = 0;
  } else {
    const size_t pixels = size_t{record.width} * record.height;
    if (pixels >= kMaxIconPixels || size - p < pixels) return std::nullopt;
    record.pixels = p;
    p += pixels;
  }
  if (size - p < 2) return std::nullopt;
  record.nameLength = little_endian::GetU16(bytes, p);
  p += 2;
  if (record.nameLength != 0) {
    if (size - p < record.nameLength || bytes[p + record.nameLength - 1] != 0) return std::nullopt;
    record.name = p;
    p += record.nameLength;
  }
  position = p;
  return record;
}

} // namespace

std::unique_ptr<ObjectCatalogue> CatalogueFromRecords(std::span<const uint8_t> records,
                                                      bool& damaged) {
  damaged = false;
  // A first pass checks every record and counts objects and icons, so that
  // both blocks are made at their size.
  size_t objects = 0;
  size_t icons = 0;
  for (size_t p = 0; p < records.size();) {
    const std::optional<RecordView> record = NextRecord(records, p);
    if (!record) {
      damaged = true;
      return nullptr;
    }
    ++objects;
    icons += record->width != 0 ? 1 : 0;
  }
  if (objects == 0) return nullptr;
  auto catalogue = std::make_unique<ObjectCatalogue>();
  catalogue->objectBlock = std::make_unique<ObjectDef[]>(objects);
  if (icons != 0) catalogue->iconBlock = std::make_unique<Image[]>(icons);
  size_t icon = 0;
  size_t p = 0;
  for (size_t k = 0; k < objects; ++k) {
    const RecordView record = *NextRecord(records, p);
    ObjectDef& object = catalogue->objectBlock[k];
    object.inBlock = true;
    object.id = record.id;
    if (record.width != 0) {
      Image& image = catalogue->iconBlock[icon++];
      image.width = record.width;
      image.height = record.height;
      const auto pixels = records.subspan(record.pixels, size_t{record.width} * record.height);
      image.pixels.assign(pixels.begin(), pixels.end());
      object.icon.reset(&image);
      object.iconInBlock = true;
    }
    if (record.nameLength != 0) {
      const auto* text = reinterpret_cast<const char*>(records.data() + record.name);
      object.name.emplace(text, record.nameLength - size_t{1});
    }
    if (k + 1 < objects) object.next.reset(&catalogue->objectBlock[k + 1]);
  }
  catalogue->first.reset(&catalogue->objectBlock[0]);
  BuildCatalogueIndex(*catalogue);
  return catalogue;
}

bool WriteCatalogue(const char* fileName, const ObjectCatalogue* catalogue) {
  ReplacementFile file;
  if (!file.Create(fileName, Backups::kNone)) {
    PrintOpenError(fileName);
    return false;
  }
  // Every record into one block, written with one write.
  std::vector<uint8_t> bytes;
  const ObjectDef* object = catalogue != nullptr ? catalogue->first.get() : nullptr;
  for (; object != nullptr; object = object->next.get()) {
    if (!AppendRecord(*object, bytes)) {
      PrintWriteError(fileName);
      return false;
    }
  }
  if ((!bytes.empty() && !file.WriteAt(0, bytes)) || !file.Commit()) {
    PrintWriteError(fileName);
    return false;
  }
  return true;
}

std::unique_ptr<ObjectCatalogue> ReadCatalogue(const char* fileName) {
  File file = platform::OpenForReading(fileName);
  if (!file) {
    PrintOpenError(fileName);
    return nullptr;
  }
  const auto bytes = ReadWhole(file.get());
  file.reset();
  if (!bytes) {
    PrintReadError(fileName);
    return nullptr;
  }
  bool damaged = false;
  auto catalogue = CatalogueFromRecords(*bytes, damaged);
  if (damaged) PrintReadError(fileName);
  return catalogue;
}
