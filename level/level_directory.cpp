// The level file's header and its directory of 100 slots.
//
// A slot's name is kept as its 24 stored bytes. A damaged file may leave
// them without a terminator; LevelSlotName then ends the name at the
// slot's end, and nothing reads beyond the 24 bytes.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/ascii.h"
#include "core/file_read.h"
#include "core/little_endian.h"
#include "level/level.h"
#include "level/level_io.h"

namespace {

constexpr size_t kSlotBytes = 64;
// 100 slots of 64 bytes, 6400 in all, which with the 8-byte header end at kLevelDataStart.
constexpr size_t kDirectoryBytes = kSlotBytes * kLevelSlots;

} // namespace

void DecodeLevelSlot(std::span<const uint8_t, 64> bytes, LevelSlot& slot) {
  slot.used = little_endian::GetU32(bytes, 0);
  slot.reserved = little_endian::GetU32(bytes, 4);
  slot.rleTag = little_endian::GetU32(bytes, 8);
  slot.flags = static_cast<int32_t>(little_endian::GetU32(bytes, 12));
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    // The three offsets come first, at bytes 16, 20 and 24, then the three lengths at 28, 32 and
    // 36. The name takes bytes 40 to 63. EncodeLevelSlot must keep the same layout.
    slot.planeOffset[plane] = little_endian::GetU32(bytes, 16 + 4 * plane);
    slot.planeLength[plane] = little_endian::GetU32(bytes, 28 + 4 * plane);
  }
  std::memcpy(slot.name, bytes.data() + 40, sizeof slot.name);
}

void EncodeLevelSlot(const LevelSlot& slot, std::span<uint8_t, 64> bytes) {
  little_endian::PutU32(bytes, 0, slot.used);
  little_endian::PutU32(bytes, 4, slot.reserved);
  little_endian::PutU32(bytes, 8, slot.rleTag);
  little_endian::PutU32(bytes, 12, static_cast<uint32_t>(slot.flags));
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    little_endian::PutU32(bytes, 16 + 4 * plane, slot.planeOffset[plane]);
    little_endian::PutU32(bytes, 28 + 4 * plane, slot.planeLength[plane]);
  }
  std::memcpy(bytes.data() + 40, slot.name, sizeof slot.name);
}

std::string LevelSlotName(const LevelSlot& slot) {
  return std::string(slot.name, strnlen(slot.name, sizeof slot.name));
}

// The directory owns its slots, so pointers taken from it, such as those of SourceLevels, dangle
// after this.
void FreeLevelDirectory(std::unique_ptr<LevelDirectory>& directory) { directory.reset(); }

Result<LevelDirectory> ReadLevelDirectory(const char* fileName) {
  Result<platform::File> file = level_io::OpenLevelFile(fileName);
  if (!file) return file.error();
  return ReadLevelDirectoryFrom(file->get(), fileName);
}

Result<LevelDirectory> ReadLevelDirectoryFrom(std::FILE* file, const char* fileName) {
  uint8_t header[kLevelHeaderBytes];
  // With errno cleared, a file that merely ends too early yields system error 0, which
  // NotALevelFile relies on to tell it from a failing device.
  errno = 0;
  if (!ReadAt(file, 0, header)) return ReadError(fileName, errno);
  // All four magic bytes are compared, and the magic before the version.
  if (std::memcmp(header, level_io::kGameMagic, 4) != 0 &&
      std::memcmp(header, level_io::kCombatMagic, 4) != 0) {
    return FormatError(fileName, "Invalid file format.");
  }
  if (std::memcmp(header + 4, level_io::kVersion, 4) != 0) {
    return FormatError(fileName, "Invalid version.");
  }
  std::vector<uint8_t> slots(kDirectoryBytes);
  errno = 0;
  if (!ReadAt(file, kLevelHeaderBytes, slots)) return ReadError(fileName, errno);
  LevelDirectory directory;
  // The magic is known to be one of the two by now, so anything but the combat magic means game
  // levels.
  directory.combatLevels = std::memcmp(header, level_io::kCombatMagic, 4) == 0;
  for (size_t n = 0; n < kLevelSlots; ++n) {
    // Slot 3, for example, starts at byte 192 of this buffer, which is byte 200 of the file.
    const std::span<const uint8_t, kSlotBytes> bytes(slots.data() + n * kSlotBytes, kSlotBytes);
    if (little_endian::GetU32(bytes, 0) == 0) continue; // an empty slot, whatever else it holds
    auto slot = std::make_unique<LevelSlot>();
    DecodeLevelSlot(bytes, *slot);
    // Stored under its own number, so gaps in the file stay gaps and slot numbers match the
    // file's.
    directory.slots[n] = std::move(slot);
  }
  return directory;
}

bool NotALevelFile(const Error& error) {
  // A format error means a wrong magic or version; a read error without a system code means the
  // file ended early. Open errors and real device errors give false, since they say nothing about
  // the contents.
  return error.kind == ErrorKind::Format ||
         (error.kind == ErrorKind::Read && error.systemError == 0);
}

std::optional<int> FindLevelByName(const LevelDirectory& directory, std::string_view name) {
  for (int slot = 0; slot < kLevelSlots; ++slot) {
    const LevelSlot* entry = directory.slots[static_cast<size_t>(slot)].get();
    // Empty slots are passed over, not taken as the end as in SourceLevels: with slots 0 and 2
    // used, a name in slot 2 is still found.
    if (entry != nullptr && SameIgnoringCase(LevelSlotName(*entry), name)) return slot;
  }
  return std::nullopt;
}
