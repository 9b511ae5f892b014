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
//   memory.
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

// The record of one object, or false when the object cannot be stored.
bool EncodeRecord(const ObjectDef& object, std::vector<uint8_t>& record) {
  record.clear();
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

// The whole file in memory, read field by field; a read past its end sets
// `failed`, and every read after it does nothing, so a run of reads is
// tested once.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool AtEnd() const { return position_ >= bytes_.size(); }

  uint16_t U16() {
    uint8_t bytes[2] = {};
    Bytes(bytes);
    return little_endian::GetU16(bytes, 0);
  }

  void Bytes(std::span<uint8_t> into) {
    const auto taken = Take(into.size());
    std::copy(taken.begin(), taken.end(), into.begin());
  }

  // The next `count` bytes where they lie; empty after a failure.
  std::span<const uint8_t> Take(size_t count) {
    if (failed) return {};
    if (bytes_.size() - position_ < count) {
      failed = true;
      return {};
    }
    const auto taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
  }

  bool failed = false;

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

} // namespace

bool WriteCatalogue(const char* fileName, const ObjectCatalogue* catalogue) {
  ReplacementFile file;
  if (!file.Create(fileName, Backups::kNone)) {
    PrintOpenError(fileName);
    return false;
  }
  std::vector<uint8_t> record;
  uint64_t offset = 0;
  const ObjectDef* object = catalogue != nullptr ? catalogue->first.get() : nullptr;
  for (; object != nullptr; object = object->next.get()) {
    if (!EncodeRecord(*object, record) || !file.WriteAt(offset, record)) {
      PrintWriteError(fileName);
      return false;
    }
    offset += record.size();
  }
  if (!file.Commit()) {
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
  const auto bytes = ReadToEnd(file.get());
  file.reset();
  if (!bytes) {
    PrintReadError(fileName);
    return nullptr;
  }
  auto catalogue = std::make_unique<ObjectCatalogue>();
  std::unique_ptr<ObjectDef>* tail = &catalogue->first;
  Reader reader(*bytes);
  while (!reader.AtEnd()) {
    auto object = std::make_unique<ObjectDef>();
    object->id = reader.U16();
    const uint16_t width = reader.U16();
    const uint16_t height = reader.U16();
    bool damaged = false;
    if (!reader.failed && width != 0 && height != 0) {
      if (size_t{width} * height >= kMaxIconPixels) {
        damaged = true;
      } else {
        object->icon = NewImage(width, height);
        reader.Bytes(object->icon->pixels);
      }
    }
    if (!damaged) {
      const uint16_t length = reader.U16();
      if (!reader.failed && length != 0) {
        const auto text = reader.Take(length);
        if (!reader.failed && text.back() != 0) damaged = true;
        if (!reader.failed && !damaged) object->name.emplace(text.begin(), text.end() - 1);
      }
    }
    if (reader.failed || damaged) {
      PrintReadError(fileName);
      return nullptr;
    }
    *tail = std::move(object);
    tail = &(*tail)->next;
  }
  if (!catalogue->first) return nullptr;
  BuildCatalogueIndex(*catalogue);
  return catalogue;
}
