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
// - The file is read whole into one block (one read for a file that keeps
//   its size), which becomes the catalogue's block: the objects' icons are
//   views of their pixels in the records, so reading copies no pixel. The
//   records hold little beyond the pixels (8 bytes a record and the names),
//   so the block costs hardly more than the icons themselves, and the names
//   are read where they lie. A compile's records become the catalogue's
//   block the same way.
// - A catalogue is written with one write of all its records: straight
//   from its block when that holds just its records (a catalogue read or
//   compiled and not changed since), else from one block sized for them.
// - The file is written as a new file beside the old one and moved into
//   place only when every record is written and flushed to the disk (see
//   platform/replacement_file.h), so a failed write leaves the earlier file,
//   or none; a failure at the flush (a full disk) is a write error too. No
//   backup of the earlier file is kept: it can always be compiled again.
// - An object that cannot be stored in a record (an icon whose pixel count
//   does not match its size, a name of 65,535 characters or more) is a
//   write error; the compiler never makes one.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/file_read.h"
#include "core/little_endian.h"
#include "objects/objects.h"
#include "platform/file.h"
#include "platform/platform.h"
#include "platform/replacement_file.h"

namespace {

constexpr size_t kMaxIconPixels = 65532;

using File = platform::File;

bool AppendObjectRecord(const ObjectDef& object, std::vector<uint8_t>& record) {
  const std::optional<IconView> icon = ObjectIcon(object);
  if (!icon) return ::AppendRecord(record, object.id, 0, 0, {}, ObjectName(object));
  return ::AppendRecord(record, object.id, icon->width, icon->height, icon->pixels,
                        ObjectName(object));
}

// Records held in memory.
class MemoryRecords {
 public:
  explicit MemoryRecords(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool AtEnd() const { return start_ >= bytes_.size(); }
  // The next `count` bytes from the current record's start, or null when
  // the bytes end before them.
  const uint8_t* Window(size_t count) const {
    return bytes_.size() - start_ < count ? nullptr : bytes_.data() + start_;
  }
  void Advance(size_t count) { start_ += count; }

 private:
  std::span<const uint8_t> bytes_;
  size_t start_ = 0;
};

// Where the fields of one record lie in the records' bytes.
struct RecordView {
  uint16_t id = 0;
  uint16_t width = 0; // both 0 for a record without icon
  uint16_t height = 0;
  const uint8_t* pixels = nullptr;
  uint16_t nameLength = 0; // with its NUL; 0 without a name
  const uint8_t* name = nullptr;
};

// The next record, moving the source past it; none when it is cut off or
// damaged.
std::optional<RecordView> NextRecord(MemoryRecords& source) {
  const uint8_t* bytes = source.Window(6);
  if (bytes == nullptr) return std::nullopt;
  RecordView record;
  record.id = little_endian::GetU16(std::span(bytes, 6), 0);
  record.width = little_endian::GetU16(std::span(bytes, 6), 2);
  record.height = little_endian::GetU16(std::span(bytes, 6), 4);
  size_t pixels = 0;
  if (record.width == 0 || record.height == 0) {
    record.width = record.height = 0;
  } else {
    pixels = size_t{record.width} * record.height;
    if (pixels >= kMaxIconPixels) return std::nullopt;
  }
  bytes = source.Window(6 + pixels + 2);
  if (bytes == nullptr) return std::nullopt;
  record.nameLength = little_endian::GetU16(std::span(bytes + 6 + pixels, 2), 0);
  const size_t total = 8 + pixels + record.nameLength;
  if (record.nameLength != 0) {
    bytes = source.Window(total);
    if (bytes == nullptr || bytes[total - 1] != 0) return std::nullopt;
    record.name = bytes + 8 + pixels;
  }
  if (pixels != 0) record.pixels = bytes + 6;
  source.Advance(total);
  return record;
}

// Whether the catalogue's block is its objects' records and nothing else,
// one after another in the objects' order, each object's icon and name
// lying in its own record: the bytes of its compiled file. So it is after
// reading or compiling, until an icon or a name is set again.
bool BlockIsRecords(const ObjectCatalogue& catalogue) {
  MemoryRecords source(catalogue.iconBlock);
  for (const ObjectDef& object : catalogue.objects) {
    const std::optional<RecordView> record = NextRecord(source);
    if (!record || record->id != object.id || record->width != object.iconWidth ||
        record->height != object.iconHeight || record->pixels != object.iconPixels ||
        reinterpret_cast<const char*>(record->name) != object.nameText ||
        (object.nameText != nullptr && record->nameLength != object.nameLength + 1)) {
      return false;
    }
  }
  return source.AtEnd();
}

// The catalogue of the records in `block` (see CatalogueFromRecords), which
// becomes its block: the objects point at the records' pixels and names.
std::unique_ptr<ObjectCatalogue> BuildCatalogue(std::vector<uint8_t>&& block, bool& damaged) {
  damaged = false;
  constexpr size_t kIconRecord = 8 + 256; // a record of a 16 x 16 icon and no name
  auto catalogue = std::make_unique<ObjectCatalogue>();
  catalogue->iconBlock = std::move(block);
  MemoryRecords source(catalogue->iconBlock);
  std::vector<ObjectDef>& objects = catalogue->objects;
  objects.reserve(catalogue->iconBlock.size() / kIconRecord + 1);
  platform::PreparePages(std::span(reinterpret_cast<uint8_t*>(objects.data()),
                                   objects.capacity() * sizeof(ObjectDef)));
  while (!source.AtEnd()) {
    const std::optional<RecordView> record = NextRecord(source);
    if (!record) {
      damaged = true;
      return nullptr;
    }
    ObjectDef& object = objects.emplace_back();
    object.id = record->id;
    if (record->width != 0) {
      object.iconPixels = record->pixels;
      object.iconWidth = record->width;
      object.iconHeight = record->height;
    }
    if (record->nameLength != 0) {
      object.nameText = reinterpret_cast<const char*>(record->name);
      object.nameLength = static_cast<uint16_t>(record->nameLength - 1);
    }
  }
  if (objects.empty()) return nullptr;
  if (objects.capacity() - objects.size() > objects.size() / 8) objects.shrink_to_fit();
  BuildCatalogueIndex(*catalogue);
  return catalogue;
}

// The bytes of the open file from its start to its end, sized once by the
// size the file reports; none when a read fails.
std::optional<std::vector<uint8_t>> ReadWhole(std::FILE* file) {
  // One byte beyond the reported size, so that a file that keeps its size
  // ends with the first read.
  // Its pages are made present before the bytes are cleared and read into:
  // faulted in one at a time, they cost more than the read itself.
  std::vector<uint8_t> bytes;
  bytes.reserve(platform::RegularFileSize(file).value_or(0) + 1);
  platform::PreparePages(std::span(bytes.data(), bytes.capacity()));
  bytes.resize(bytes.capacity());
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) bytes.resize(bytes.size() + 64 * 1024);
    const size_t more = ReadSome(file, got, std::span<uint8_t>(bytes).subspan(got));
    if (more == kReadFailed) return std::nullopt;
    if (more == 0) break;
    got += more;
  }
  bytes.resize(got);
  return bytes;
}

} // namespace

std::optional<size_t> RecordSize(uint16_t width, uint16_t height, std::span<const uint8_t> pixels,
                                 std::optional<std::string_view> name) {
  const bool hasIcon = width != 0 && height != 0;
  if (hasIcon && pixels.size() != size_t{width} * height) return std::nullopt;
  const size_t nameLength = name ? name->size() + 1 : 0;
  if (nameLength > 0xFFFF) return std::nullopt;
  return 8 + (hasIcon ? pixels.size() : 0) + nameLength;
}

uint8_t* PutRecord(uint8_t* p, uint16_t id, uint16_t width, uint16_t height,
                   std::span<const uint8_t> pixels, std::optional<std::string_view> name) {
  const bool hasIcon = width != 0 && height != 0;
  if (!hasIcon) width = height = 0;
  const size_t iconBytes = hasIcon ? pixels.size() : 0;
  const size_t nameLength = name ? name->size() + 1 : 0;
  const auto put16 = [&p](size_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p += 2;
  };
  put16(id);
  put16(width);
  put16(height);
  if (iconBytes != 0) std::memcpy(p, pixels.data(), iconBytes);
  p += iconBytes;
  put16(nameLength);
  if (nameLength != 0) {
    if (!name->empty()) std::memcpy(p, name->data(), name->size());
    p[name->size()] = 0;
    p += nameLength;
  }
  return p;
}

bool AppendRecord(std::vector<uint8_t>& record, uint16_t id, uint16_t width, uint16_t height,
                  std::span<const uint8_t> pixels, std::optional<std::string_view> name) {
  const std::optional<size_t> size = RecordSize(width, height, pixels, name);
  if (!size) return false;
  // The whole record in one go: sized once, then filled.
  const size_t start = record.size();
  record.resize(start + *size);
  PutRecord(record.data() + start, id, width, height, pixels, name);
  return true;
}

std::unique_ptr<ObjectCatalogue> CatalogueFromRecords(std::span<const uint8_t> records,
                                                      bool& damaged) {
  return BuildCatalogue(std::vector<uint8_t>(records.begin(), records.end()), damaged);
}

std::unique_ptr<ObjectCatalogue> CatalogueFromRecords(std::vector<uint8_t>&& records,
                                                      bool& damaged) {
  return BuildCatalogue(std::move(records), damaged);
}

Result<void> WriteCatalogue(const char* fileName, const ObjectCatalogue* catalogue) {
  ReplacementFile file;
  if (const platform::FileResult created = file.Create(fileName, Backups::kNone); !created) {
    return OpenError(fileName, created.systemError());
  }
  // Every record in one block, written with one write: the catalogue's own
  // block where that holds just its records, else one sized for them.
  std::vector<uint8_t> made;
  std::span<const uint8_t> bytes;
  if (catalogue != nullptr && BlockIsRecords(*catalogue)) {
    bytes = catalogue->iconBlock;
  } else if (catalogue != nullptr) {
    size_t total = 0;
    for (const ObjectDef& object : catalogue->objects) {
      const std::optional<IconView> icon = ObjectIcon(object);
      const std::optional<size_t> size =
          icon ? RecordSize(icon->width, icon->height, icon->pixels, ObjectName(object))
               : RecordSize(0, 0, {}, ObjectName(object));
      if (!size) return WriteError(fileName);
      total += *size;
    }
    made.reserve(total);
    for (const ObjectDef& object : catalogue->objects) {
      if (!AppendObjectRecord(object, made)) return WriteError(fileName);
    }
    bytes = made;
  }
  platform::FileResult written = bytes.empty() ? platform::FileResult() : file.WriteAt(0, bytes);
  if (written) written = file.Commit();
  if (!written) return WriteError(fileName, written.systemError());
  return {};
}

Result<std::unique_ptr<ObjectCatalogue>> ReadCatalogue(const char* fileName) {
  const Result<File> file = OpenFileForReading(fileName);
  if (!file) return file.error();
  std::optional<std::vector<uint8_t>> bytes = ReadWhole(file->get());
  if (!bytes) return ReadError(fileName);
  bool damaged = false;
  auto catalogue = BuildCatalogue(std::move(*bytes), damaged);
  if (damaged) return ReadError(fileName);
  return catalogue;
}
