// Reading one packed plane of a level file, and writing a level file that
// holds one level.
//
// A level file is written as a new file beside its target, flushed to the
// disk and only then moved over the target (see replacement_file.h), so
// that a save that fails leaves whatever file had that name as it was. The
// file it replaces is kept as a numbered backup.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/file_read.h"
#include "core/options.h"
#include "level/level.h"
#include "level/level_io.h"
#include "level/level_pack.h"
#include "platform/file.h"
#include "platform/replacement_file.h"

namespace {

// Packed planes are read and unpacked a block at a time.
constexpr size_t kReadBlock = 64 * 1024;

} // namespace

Result<std::unique_ptr<Plane>> ReadPlane(const char* fileName, uint32_t offset, uint32_t length,
                                         uint32_t tag) {
  Result<platform::File> file = level_io::OpenLevelFile(fileName);
  if (!file) return file.error();
  return ReadPlaneFrom(file->get(), fileName, offset, length, tag);
}

Result<std::unique_ptr<Plane>> ReadPlaneFrom(std::FILE* file, const char* fileName, uint32_t offset,
                                             uint32_t length, uint32_t tag) {
  if (!level_io::PlaneInFile(file, offset, length)) return ReadError(fileName);
  std::unique_ptr<Plane> plane = NewPlane();
  size_t cell = 0;
  std::vector<uint8_t> block(std::min<size_t>(length, kReadBlock));
  uint64_t at = offset;
  uint32_t left = length;
  size_t carried = 0; // the start of a run cut off at the end of the block before
  while (left > 0) {
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(left, block.size() - carried));
    errno = 0;
    if (!ReadAt(file, at, std::span(block).subspan(carried, count))) {
      return ReadError(fileName, errno);
    }
    at += count;
    left -= count;
    const std::span<const uint8_t> held(block.data(), carried + count);
    const std::optional<size_t> taken = level_io::UnpackInto(*plane, cell, held, tag);
    if (!taken) return ReadError(fileName); // more data than the plane's cells
    carried = held.size() - *taken;
    std::memmove(block.data(), block.data() + *taken, carried);
  }
  // Whole words left over are a run without its count or value; an odd
  // last byte is ignored.
  if (carried >= 2) return ReadError(fileName);
  return plane;
}

Result<LevelDirectory> WriteLevelFile(const char* fileName, const char* levelName,
                                      const PlaneViews& planes, const Options& options) {
  const bool gameLevels = options.createGameLevels;
  Result<PackEntry> level =
      PackLevel(fileName, levelName, planes, gameLevels ? options.gameFlags : options.combatFlags);
  if (!level) return level.error();

  ReplacementFile file;
  if (const platform::FileResult created = file.Create(fileName); !created) {
    return OpenError(fileName, created.systemError());
  }
  if (const platform::FileResult written = file.WriteAt(0, level_io::FileHeader(gameLevels));
      !written) {
    return WriteError(fileName, written.systemError());
  }

  LevelDirectory directory;
  directory.combatLevels = !gameLevels;
  auto slot = std::make_unique<LevelSlot>(level->slot);
  uint32_t offset = kLevelDataStart;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    slot->planeOffset[plane] = offset;
    offset += slot->planeLength[plane];
  }

  // The directory and the planes go out in one block: slot 0, 99 empty
  // slots, then the packed walls, sprites and info back to back.
  std::vector<uint8_t> body(offset - kLevelHeaderBytes, 0);
  EncodeLevelSlot(*slot, std::span<uint8_t, 64>(body.data(), 64));
  std::memcpy(body.data() + kLevelDataStart - kLevelHeaderBytes, level->planes.data(),
              level->planes.size());
  platform::FileResult written = file.WriteAt(kLevelHeaderBytes, body);
  if (written) written = file.Commit();
  if (!written) return WriteError(fileName, written.systemError());
  directory.slots[0] = std::move(slot);
  return directory;
}
