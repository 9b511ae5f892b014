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
// - The file is read in one pass through a 64 KiB window that moves on
//   with positioned reads, straight into the catalogue's objects. A block of the whole file would
//   cost as much memory again as the icons themselves for the time of the reading, and the touching
//   of its pages about as long as the rest of the reading; 21 reads of a
//   file of 5000 objects cost less.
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
#include "platform/replacement_file.h"

namespace {

constexpr size_t kMaxIconPixels = 65532;

using File = platform::File;

bool AppendObjectRecord(const ObjectDef& object, std::vector<uint8_t>& record) {
  if (!object.icon) return ::AppendRecord(record, object.id, 0, 0, {}, object.name);
  const IconView& icon = *object.icon;
  return ::AppendRecord(record, object.id, icon.width, icon.height, icon.pixels, object.name);
}

// Records held in memory (a compile's records).
class MemoryRecords {
 public:
  explicit MemoryRecords(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool AtEnd() { return start_ >= bytes_.size(); }
  // The next `count` bytes from the current record's start, or null when
  // the bytes end before them. Valid until the next call.
  const uint8_t* Window(size_t count) {
    return bytes_.size() - start_ < count ? nullptr : bytes_.data() + start_;
  }
  void Advance(size_t count) { start_ += count; }
  bool ReadFailed() const { return false; }

 private:
  std::span<const uint8_t> bytes_;
  size_t start_ = 0;
};

// Records read from an open file through a window of kWindow bytes (more
// only for a record larger than that), which moves on with positioned reads.
class FileRecords {
 public:
  static constexpr size_t kWindow = 64 * 1024;
  explicit FileRecords(std::FILE* file) : file_(file), window_(kWindow) {}
  bool AtEnd() { return Window(1) == nullptr; }
  const uint8_t* Window(size_t count) {
    if (end_ - start_ >= count) return window_.data() + start_;
    if (failed_) return nullptr;
    std::memmove(window_.data(), window_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
    if (window_.size() < count) window_.resize(count);
    while (end_ < count) {
      const size_t got = ReadSome(file_, offset_, std::span<uint8_t>(window_).subspan(end_));
      if (got == kReadFailed) failed_ = true;
      if (got == 0 || got == kReadFailed) return nullptr;
      end_ += got;
      offset_ += got;
    }
    return window_.data();
  }
  void Advance(size_t count) { start_ += count; }
  bool ReadFailed() const { return failed_; }

 private:
  std::FILE* file_;
  std::vector<uint8_t> window_;
  size_t start_ = 0;    // the current record's first byte in the window
  size_t end_ = 0;      // bytes of the window that hold file bytes
  uint64_t offset_ = 0; // file position of window_[end_]
  bool failed_ = false;
};

// Where the fields of one record lie; valid until the source moves on.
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
template <class Source>
std::optional<RecordView> NextRecord(Source& source) {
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

// The catalogue of the source's records (see CatalogueFromRecords), read in
// one pass. The objects are sized beforehand for `expected` bytes of records
// with icons, grow if there are more, and are trimmed when much stays
// unused.
template <class Source>
std::unique_ptr<ObjectCatalogue> BuildCatalogue(Source& source, size_t expected, bool& damaged) {
  damaged = false;
  constexpr size_t kIconRecord = 8 + 256; // a record of a 16 x 16 icon and no name
  auto catalogue = std::make_unique<ObjectCatalogue>();
  std::vector<ObjectDef>& objects = catalogue->objects;
  objects.reserve(expected / kIconRecord + 1);
  // Icons hold less than the records' bytes.
  MoveIconPixels(*catalogue, expected);
  while (!source.AtEnd()) {
    const std::optional<RecordView> record = NextRecord(source);
    if (!record) {
      damaged = true;
      return nullptr;
    }
    ObjectDef& object = objects.emplace_back();
    object.id = record->id;
    if (record->width != 0) {
      SetObjectIcon(*catalogue, object, record->width, record->height,
                    std::span(record->pixels, size_t{record->width} * record->height));
    }
    if (record->nameLength != 0) {
      object.name.emplace(reinterpret_cast<const char*>(record->name),
                          record->nameLength - size_t{1});
    }
  }
  if (source.ReadFailed()) damaged = true;
  if (objects.empty() || damaged) return nullptr;
  if (objects.capacity() - objects.size() > objects.size() / 8) objects.shrink_to_fit();
  std::vector<uint8_t>& icons = catalogue->iconPixels;
  if (icons.capacity() - icons.size() > icons.size() / 8) MoveIconPixels(*catalogue, icons.size());
  BuildCatalogueIndex(*catalogue);
  return catalogue;
}

} // namespace

bool AppendRecord(std::vector<uint8_t>& record, uint16_t id, uint16_t width, uint16_t height,
                  std::span<const uint8_t> pixels, std::optional<std::string_view> name) {
  const bool hasIcon = width != 0 && height != 0;
  if (hasIcon && pixels.size() != size_t{width} * height) return false;
  if (!hasIcon) width = height = 0;
  const size_t iconBytes = hasIcon ? pixels.size() : 0;
  const size_t nameLength = name ? name->size() + 1 : 0;
  if (nameLength > 0xFFFF) return false;
  // The whole record in one go: sized once, then filled.
  const size_t start = record.size();
  record.resize(start + 8 + iconBytes + nameLength);
  uint8_t* p = record.data() + start;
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
  }
  return true;
}

std::unique_ptr<ObjectCatalogue> CatalogueFromRecords(std::span<const uint8_t> records,
                                                      bool& damaged) {
  MemoryRecords source(records);
  return BuildCatalogue(source, records.size(), damaged);
}

Result<void> WriteCatalogue(const char* fileName, const ObjectCatalogue* catalogue) {
  ReplacementFile file;
  errno = 0;
  if (!file.Create(fileName, Backups::kNone)) return OpenError(fileName, errno);
  // Every record into one block, written with one write.
  std::vector<uint8_t> bytes;
  if (catalogue != nullptr) {
    for (const ObjectDef& object : catalogue->objects) {
      if (!AppendObjectRecord(object, bytes)) return WriteError(fileName);
    }
  }
  errno = 0;
  if ((!bytes.empty() && !file.WriteAt(0, bytes)) || !file.Commit())
    return WriteError(fileName, errno);
  return {};
}

Result<std::unique_ptr<ObjectCatalogue>> ReadCatalogue(const char* fileName) {
  const Result<File> file = OpenFileForReading(fileName);
  if (!file) return file.error();
  FileRecords source(file->get());
  bool damaged = false;
  auto catalogue =
      BuildCatalogue(source, platform::RegularFileSize(file->get()).value_or(0), damaged);
  if (damaged) return ReadError(fileName);
  return catalogue;
}
