// Reading one packed plane of a level file, and writing a level file that
// holds one level.
//
// A level file is written as a new file beside its target, flushed to the
// disk and only then moved over the target (see replacement_file.h), so
// that a save that fails leaves whatever file had that name as it was. The
// file it replaces is kept as a numbered backup.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/file_read.h"
#include "core/options.h"
#include "level/level.h"
#include "level/level_io.h"
#include "platform/file.h"
#include "platform/replacement_file.h"

namespace {

using level_io::kFirstTag;
using level_io::kSecondTag;
constexpr size_t kLevelNameBytes = 23; // the 24th byte is the terminator

bool TagIsAbsentFromAll(const Plane& walls, const Plane& sprites, const Plane& info, uint16_t tag) {
  return TagIsAbsent(walls, tag) && TagIsAbsent(sprites, tag) && TagIsAbsent(info, tag);
}

} // namespace

std::unique_ptr<Plane> ReadPlane(const char* fileName, uint32_t offset, uint32_t length,
                                 uint32_t tag) {
  std::vector<uint8_t> packed;
  {
    platform::File file = platform::OpenForReading(fileName);
    if (!file) {
      PrintOpenError(fileName);
      return nullptr;
    }
    if (!ReadRange(file.get(), offset, length, packed)) {
      PrintReadError(fileName);
      return nullptr;
    }
  }
  std::unique_ptr<Plane> plane = UnpackPlane(packed, tag);
  if (!plane) PrintReadError(fileName); // packed data that does not fit the plane
  return plane;
}

std::unique_ptr<LevelDirectory> WriteLevelFile(const char* fileName, const char* levelName,
                                               const Plane& walls, const Plane& sprites,
                                               const Plane& info, const Options& options) {
  uint16_t tag = 0;
  if (TagIsAbsentFromAll(walls, sprites, info, kFirstTag)) {
    tag = kFirstTag;
  } else if (TagIsAbsentFromAll(walls, sprites, info, kSecondTag)) {
    tag = kSecondTag;
  } else {
    PrintLine("Unable to find valid RLE tag.");
    return nullptr;
  }
  const std::unique_ptr<PackedPlane> packed[3] = {PackPlane(walls, tag), PackPlane(sprites, tag),
                                                  PackPlane(info, tag)};

  ReplacementFile file;
  if (!file.Create(fileName)) {
    PrintOpenError(fileName);
    return nullptr;
  }
  const bool gameLevels = options.CreateGameLevels;
  if (!file.WriteAt(0, level_io::FileHeader(gameLevels))) {
    PrintWriteError(fileName);
    return nullptr;
  }

  std::unique_ptr<LevelDirectory> directory = NewLevelDirectory();
  directory->combatLevels = !gameLevels;
  auto slot = std::make_unique<LevelSlot>();
  slot->used = 1;
  slot->reserved = 0;
  slot->rleTag = tag;
  slot->flags = gameLevels ? options.GameFlags : options.CombatFlags;
  uint32_t offset = kLevelDataStart;
  for (size_t plane = 0; plane < 3; ++plane) {
    slot->planeOffset[plane] = offset;
    slot->planeLength[plane] = packed[plane]->length;
    offset += packed[plane]->length;
  }
  std::memcpy(slot->name, levelName, strnlen(levelName, kLevelNameBytes));

  // The directory and the planes go out in one block: slot 0, 99 empty
  // slots, then the packed walls, sprites and info back to back.
  std::vector<uint8_t> body(offset - kLevelHeaderBytes, 0);
  EncodeLevelSlot(*slot, std::span<uint8_t, 64>(body.data(), 64));
  size_t at = kLevelDataStart - kLevelHeaderBytes;
  for (const auto& plane : packed) {
    std::memcpy(body.data() + at, plane->bytes.data(), plane->length);
    at += plane->length;
  }
  if (!file.WriteAt(kLevelHeaderBytes, body) || !file.Commit()) {
    PrintWriteError(fileName);
    return nullptr;
  }
  directory->slots[0] = std::move(slot);
  return directory;
}
