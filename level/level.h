// Level files: the header and 100-slot directory, the three 128x128 planes
// and their run-length packing, and the writing of a one-level file.
//
// The reading and writing operations print nothing: they return what went
// wrong, as the console line the shell shows for it (see core/error.h).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/options.h"
#include "core/planes.h"

constexpr int kLevelSlots = 100;
constexpr uint32_t kLevelHeaderBytes = 8;
constexpr uint32_t kLevelDataStart = 6408; // 8 + 100 * 64
constexpr int kPlaneSide = 128;
constexpr int kPlaneCells = kPlaneSide * kPlaneSide;

// One 64-byte directory slot, field for field as in the file.
struct LevelSlot {
  uint32_t used = 0;
  uint32_t reserved = 0;
  uint32_t rleTag = 0;
  int32_t flags = 0;
  uint32_t planeOffset[kPlaneCount] = {};
  uint32_t planeLength[kPlaneCount] = {};
  char name[24] = {};
};

void DecodeLevelSlot(std::span<const uint8_t, 64> bytes, LevelSlot& slot);
void EncodeLevelSlot(const LevelSlot& slot, std::span<uint8_t, 64> bytes);
// The slot's name: its bytes up to the first zero byte, or all 24 when a
// damaged file left out the terminator.
std::string LevelSlotName(const LevelSlot& slot);

struct LevelDirectory {
  bool combatLevels = false; // the file's magic is that of combat levels, not game levels
  std::array<std::unique_ptr<LevelSlot>, kLevelSlots> slots; // none = empty slot
};

// The lowest present slot whose name is `name`, ASCII letters matching their
// capitals; none when there is no such slot.
std::optional<int> FindLevelByName(const LevelDirectory& directory, std::string_view name);

void FreeLevelDirectory(std::unique_ptr<LevelDirectory>& directory);
// The file's header and directory. Fails with the open or read error line,
// "Invalid file format." or "Invalid version.".
Result<LevelDirectory> ReadLevelDirectory(const char* fileName);
// The same from a file open for reading, whatever its position; `fileName`
// names it in the error lines.
Result<LevelDirectory> ReadLevelDirectoryFrom(std::FILE* file, const char* fileName);
// Whether a failure of ReadLevelDirectory says that the file, a regular file
// that could be read, is no level file: its magic or version is another, or
// it ends inside the header or the directory.
bool NotALevelFile(const Error& error);

// ---- Planes -----------------------------------------------------------------
struct Plane {
  std::array<uint16_t, kPlaneCells> cells{}; // cell (x, y) at y * 128 + x
};

// A level's planes, by PlaneId; none while a plane is absent.
using LevelPlanes = PerPlane<std::unique_ptr<Plane>>;
// The planes that a writer or a drawing reads, by PlaneId.
// (ViewsOf(planes) lends a LevelPlanes' planes.)
using PlaneViews = PerPlane<const Plane*>;

struct PackedPlane {
  uint32_t length = 0;        // always even
  std::vector<uint8_t> bytes; // `length` bytes of little-endian words
};

std::unique_ptr<Plane> NewPlane();
bool TagIsAbsent(const Plane& plane, uint16_t tag);
std::unique_ptr<PackedPlane> PackPlane(const Plane& plane, uint16_t tag);
std::unique_ptr<PackedPlane> NewPackedPlane(uint32_t length);
// Unpacks packed words into a new plane; never writes past the plane nor
// reads past `packed`. None when the data would fill more than the plane's
// cells or ends inside a run (a tag without its count or value); ReadPlane
// reports such a plane as a read error.
std::unique_ptr<Plane> UnpackPlane(std::span<const uint8_t> packed, uint32_t tag);
// Reads and unpacks the packed plane of `length` bytes at `offset`. A plane
// that does not lie inside the file is refused before anything is read, and
// the data is unpacked as it is read, a block at a time, so a damaged length
// never claims more memory than one block. Fails with the open error line,
// or with the read error line for a failed read, a plane outside the file
// and data that does not unpack into the plane.
Result<std::unique_ptr<Plane>> ReadPlane(const char* fileName, uint32_t offset, uint32_t length,
                                         uint32_t tag);
// The same from a file open for reading; `fileName` names it in the error
// lines.
Result<std::unique_ptr<Plane>> ReadPlaneFrom(std::FILE* file, const char* fileName, uint32_t offset,
                                             uint32_t length, uint32_t tag);
// Writes a level file holding the one level (every plane present), as game
// or combat level with
// the flags that `options` gives, and returns its directory. A name longer
// than 23 bytes is cut as PackLevel cuts it. Fails with
// "Unable to find valid RLE tag." when the planes hold both tags, or with
// the open or write error line; the file that had the name is then as it
// was.
Result<LevelDirectory> WriteLevelFile(const char* fileName, const char* levelName,
                                      const PlaneViews& planes, const Options& options);
