// The WAD header and lump directory, look-up of lumps by name and reading
// of one lump's bytes.
//
// Notes on the choices made here:
// - A header whose entry count is negative or above kMaxWadEntries is
//   refused with "Invalid file format.", like a wrong identification.
// - ReadLump reads lumps of any size whole (our buffers are not limited to
//   16 bits). A lump that does not lie wholly inside the file, or has a
//   negative offset or size, gives none before anything is allocated, so a
//   damaged size field cannot ask for gigabytes.
// - The WAD file stays open for the directory's life: the header is read
//   with one read, the directory with one read per 4096 entries through one
//   64 KiB block, and every lump later with one positioned read on that
//   file, never by name. A file replaced or
//   removed under its name during a run is thus still the file the
//   directory was read from.
// - FindLump keeps a sorted index of upper-cased names in the directory
//   itself; the first look-up builds it. Its result is that of a scan in
//   directory order: the lowest index whose name matches.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/ascii.h"
#include "core/file_read.h"
#include "core/little_endian.h"
#include "platform/file.h"
#include "wad/wad.h"

namespace {

// Closes the file on every path.
using File = platform::File;
using platform::OpenForReading;

using little_endian::GetI32;

// The name as a key: bytes up to the first NUL (at most 8), upper-cased,
// NUL-padded. None for names longer than 8 characters, which no entry has.
std::optional<uint64_t> NameKey(const char* name) {
  uint64_t key = 0;
  for (int i = 0; i < 8; ++i) {
    const auto c = static_cast<uint8_t>(name[i]);
    if (c == 0) return key;
    key |= uint64_t{static_cast<uint8_t>(AsciiUpper(static_cast<char>(c)))} << (8 * (7 - i));
  }
  if (name[8] != '\0') return std::nullopt;
  return key;
}

void BuildNameIndex(const WadDirectory& directory) {
  directory.nameIndex.clear();
  const int32_t count =
      std::min<int32_t>(directory.count, static_cast<int32_t>(directory.entries.size()));
  directory.nameIndex.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int32_t k = 0; k < count; ++k) {
    directory.nameIndex.push_back({*NameKey(directory.entries[static_cast<size_t>(k)].name), k});
  }
  std::sort(directory.nameIndex.begin(), directory.nameIndex.end(),
            [](const WadNameKey& a, const WadNameKey& b) {
              return a.name != b.name ? a.name < b.name : a.index < b.index;
            });
  directory.nameIndexBuilt = true;
}

} // namespace

std::unique_ptr<WadDirectory> NewWadDirectory(int32_t count) {
  auto directory = std::make_unique<WadDirectory>();
  directory->count = count;
  directory->entries.resize(static_cast<size_t>(std::max(count, 0)));
  return directory;
}

void FreeWadDirectory(std::unique_ptr<WadDirectory>& directory) { directory.reset(); }

Result<std::unique_ptr<WadDirectory>> ReadWadDirectory(const char* fileName) {
  Result<File> opened = OpenFileForReading(fileName);
  if (!opened) return opened.error();
  File file = std::move(*opened);
  uint8_t header[12];
  if (!ReadAt(file.get(), 0, header)) return ReadError(fileName);
  const int32_t count = GetI32(header, 4);
  const int32_t position = GetI32(header, 8);
  if (std::memcmp(header, "IWAD", 4) != 0 || count < 0 || count > kMaxWadEntries)
    return FormatError(fileName, "Invalid file format.");
  // The directory is read in runs of up to kEntriesPerRead entries through
  // one small block; a position before the file's start or a directory that
  // runs past its end is a failed read (a count of 0 reads nothing).
  if (count > 0 && position < 0) return ReadError(fileName);
  constexpr int32_t kEntriesPerRead = 4096;
  std::vector<uint8_t> raw(16 * static_cast<size_t>(std::min(count, kEntriesPerRead)));
  auto directory = NewWadDirectory(count);
  directory->fileName = fileName;
  for (int32_t first = 0; first < count; first += kEntriesPerRead) {
    const int32_t run = std::min(kEntriesPerRead, count - first);
    const std::span<uint8_t> bytes(raw.data(), 16 * static_cast<size_t>(run));
    if (!ReadAt(file.get(), static_cast<uint64_t>(position) + 16 * static_cast<uint64_t>(first),
                bytes))
      return ReadError(fileName);
    for (int32_t i = 0; i < run; ++i) {
      const int32_t k = first + i;
      WadEntry& entry = directory->entries[static_cast<size_t>(k)];
      const size_t at = 16 * static_cast<size_t>(i);
      entry.offset = GetI32(bytes, at);
      entry.size = GetI32(bytes, at + 4);
      std::memcpy(entry.name, bytes.data() + at + 8, 8);
      entry.name[8] = '\0';
    }
  }
  directory->fileSize = platform::RegularFileSize(file.get()).value_or(0);
  directory->file = std::move(file);
  return directory;
}

int32_t FindLump(const WadDirectory& directory, const char* name) {
  if (name == nullptr) return -1;
  if (!directory.nameIndexBuilt) BuildNameIndex(directory);
  const auto key = NameKey(name);
  if (!key) return -1;
  const auto& index = directory.nameIndex;
  const auto found =
      std::lower_bound(index.begin(), index.end(), *key,
                       [](const WadNameKey& item, uint64_t wanted) { return item.name < wanted; });
  if (found == index.end() || found->name != *key) return -1;
  return found->index;
}

std::optional<std::vector<uint8_t>> ReadLump(const char* fileName, int32_t offset, int32_t size) {
  File file = OpenForReading(fileName).file;
  if (!file) return std::nullopt;
  if (size <= 0 || offset < 0) return std::nullopt;
  // The lump must lie inside the file; checked before the block is made.
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return std::nullopt;
  const long length = std::ftell(file.get());
  if (length < 0 || static_cast<int64_t>(offset) + size > length) return std::nullopt;
  if (std::fseek(file.get(), offset, SEEK_SET) != 0) return std::nullopt;
  std::vector<uint8_t> block(static_cast<size_t>(size));
  if (!ReadExactly(file.get(), block)) return std::nullopt;
  return block;
}

std::span<const uint8_t> ReadEntryLump(const WadDirectory& directory, int32_t index,
                                       std::vector<uint8_t>& block) {
  if (index < 0 || index >= directory.count ||
      static_cast<size_t>(index) >= directory.entries.size())
    return {};
  const WadEntry* entry = &directory.entries[static_cast<size_t>(index)];
  if (!directory.file) {
    auto lump = ReadLump(directory.fileName.c_str(), entry->offset, entry->size);
    if (!lump) return {};
    block = std::move(*lump);
    return block;
  }
  if (entry->size <= 0 || entry->offset < 0) return {};
  // The lump must lie inside the file; checked before the block is sized.
  // The size seen at the open is asked again only for a lump beyond it,
  // which the file may have grown to since.
  const uint64_t end = static_cast<uint64_t>(entry->offset) + static_cast<uint64_t>(entry->size);
  if (end > directory.fileSize) {
    const std::optional<uint64_t> length = platform::RegularFileSize(directory.file.get());
    if (!length || end > *length) return {};
  }
  const auto size = static_cast<size_t>(entry->size);
  if (block.size() < size) block.resize(size);
  const std::span<uint8_t> lump(block.data(), size);
  if (!ReadAt(directory.file.get(), static_cast<uint64_t>(entry->offset), lump)) return {};
  return lump;
}

std::span<const uint8_t> WadLumpReader::Read(int32_t index) {
  const WadDirectory& directory = directory_;
  if (!directory.file || index < 0 || index >= directory.count ||
      static_cast<size_t>(index) >= directory.entries.size())
    return ReadEntryLump(directory, index, large_);
  const WadEntry& entry = directory.entries[static_cast<size_t>(index)];
  if (entry.size <= 0 || entry.offset < 0) return {};
  const auto offset = static_cast<uint64_t>(entry.offset);
  const auto size = static_cast<size_t>(entry.size);
  if (size > kWindow) return ReadEntryLump(directory, index, large_);
  Block* oldest = &blocks_[0];
  Block* stream = nullptr; // a block that this lump follows closely: read on ahead
  for (Block& block : blocks_) {
    const uint64_t end = block.offset + block.bytes.size();
    if (block.lastUse != 0 && offset >= block.offset && offset + size <= end) {
      block.lastUse = ++uses_;
      return std::span<const uint8_t>(block.bytes).subspan(offset - block.offset, size);
    }
    if (block.lastUse != 0 && offset >= end && offset - end < kWindow) stream = &block;
    if (block.lastUse < oldest->lastUse) oldest = &block;
  }
  // A lump that follows a block closely starts a new block of kWindow bytes
  // in its place (the lumps after it are likely read next); any other lump
  // is read alone, so that lumps read in no order cost no more than their
  // own bytes. The lump must lie wholly inside what was read.
  Block& block = stream != nullptr ? *stream : *oldest;
  block.lastUse = 0;
  block.offset = offset;
  block.bytes.resize(stream != nullptr ? kWindow : size);
  size_t got = 0;
  while (got < size) {
    const size_t more =
        ReadSome(directory.file.get(), offset + got, std::span<uint8_t>(block.bytes).subspan(got));
    if (more == 0 || more == kReadFailed) break;
    got += more;
  }
  block.bytes.resize(got);
  if (got < size) return {};
  block.lastUse = ++uses_;
  return std::span<const uint8_t>(block.bytes).first(size);
}
