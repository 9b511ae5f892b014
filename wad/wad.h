// The WAD file: its lump directory, the grouping of lumps by marker, and
// the decoding of the five picture formats into images and icons.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"
#include "gfx/gfx.h"
#include "platform/file.h"

// ---- Directory ------------------------------------------------------------
// The entries are held by value in one vector, in directory order: reading
// a directory of 16,000 entries is one allocation, and so is releasing it.
struct WadEntry {
  int32_t offset = 0;
  int32_t size = 0;
  char name[9] = {}; // the 8 stored name bytes plus a NUL
};

// One entry of the look-up index: the upper-cased name bytes packed into 64
// bits (NUL-padded), and the entry's index.
struct WadNameKey {
  uint64_t name = 0;
  int32_t index = 0;
};

struct WadDirectory {
  std::string fileName; // the WAD file the entries were read from
  // The WAD file, open for the directory's life when the directory was read
  // from it; lumps are read through it, by position. None for a directory
  // made with NewWadDirectory, whose lumps are read by `fileName`.
  platform::File file;
  uint64_t fileSize = 0;         // of `file` when it was opened
  int32_t count = 0;             // entries.size()
  std::vector<WadEntry> entries; // `count` entries, empty (offset, size 0, no name) until filled
  // Look-up caches, not contents, so they are built on a const directory.
  // Sorted by (name, index); built by the first FindLump on this directory,
  // so the entries must be filled in before names are looked up.
  mutable std::vector<WadNameKey> nameIndex;
  mutable bool nameIndexBuilt = false;
  // For each entry, the index of its group's marker (-1 for none); built by
  // the first group test on this directory, under the same condition.
  mutable std::vector<int32_t> markerIndex;
  mutable bool markerIndexBuilt = false;
};

constexpr int32_t kMaxWadEntries = 16382;

// The directory, or the open error, a read error (a header or directory cut
// short) or the format error "Invalid file format.".
Result<std::unique_ptr<WadDirectory>> ReadWadDirectory(const char* fileName);
std::unique_ptr<WadDirectory> NewWadDirectory(int32_t count);
void FreeWadDirectory(std::unique_ptr<WadDirectory>& directory);
// Index of the first entry of the directory with that name (letters
// compared without case), or -1.
int32_t FindLump(const WadDirectory& directory, const char* name);
// The lump's bytes, or none (cannot open, size 0 or negative, negative offset,
// lump not wholly inside the file). Lumps of any size are read whole.
// Prints nothing.
std::optional<std::vector<uint8_t>> ReadLump(const char* fileName, int32_t offset, int32_t size);
// The bytes of entry `index`, read into `block` (grown when too small, never
// shrunk, so that one block serves many reads) through the directory's open
// file, or by its `fileName` when it has none. Empty for none: as for
// ReadLump, and for an index outside the directory.
std::span<const uint8_t> ReadEntryLump(const WadDirectory& directory, int32_t index,
                                       std::vector<uint8_t>& block);

// Reads many lumps of one directory, as ReadEntryLump does, through a few
// blocks: a lump that lies inside a block read before is taken from it; a
// lump that starts shortly after the end of one starts a block of kWindow
// bytes in its place; any other is read alone into the least recently used
// block. Pictures of one group lie one after another in a WAD, so reading
// the lumps of a few groups in order costs one read per kWindow bytes
// rather than one per lump, and lumps read in no order one read each, of
// their own size. Lumps larger than a block are read on their own.
class WadLumpReader {
 public:
  static constexpr size_t kWindow = 128 * 1024;
  static constexpr size_t kWindows = 4;
  explicit WadLumpReader(const WadDirectory& directory) : directory_(directory) {}
  // The bytes of entry `index`, or empty for none, as ReadEntryLump gives
  // them. Valid until the next Read.
  std::span<const uint8_t> Read(int32_t index);

 private:
  struct Block {
    uint64_t offset = 0;
    std::vector<uint8_t> bytes; // what the file held from `offset`, at most kWindow bytes
    uint64_t lastUse = 0;       // 0: never filled
  };
  const WadDirectory& directory_;
  Block blocks_[kWindows];
  std::vector<uint8_t> large_; // a lump larger than a block
  uint64_t uses_ = 0;
};

// ---- Lump groups ------------------------------------------------------------
enum class PictureKind { NoPicture, Wall, Floor, Sky, Shape, MaskedWall };

int32_t FindGroupMarker(const WadDirectory& directory, int32_t index);
bool IsWallPicture(const WadDirectory& directory, int32_t index);
bool IsFloorPicture(const WadDirectory& directory, int32_t index);
bool IsSkyPicture(const WadDirectory& directory, int32_t index);
bool IsShapePicture(const WadDirectory& directory, int32_t index);
bool IsMaskedWallPicture(const WadDirectory& directory, int32_t index);
PictureKind ClassifyLump(const WadDirectory& directory, int32_t index);
// The entry's picture read from the directory's WAD file, or none when the
// entry is no picture or its picture cannot be read.
std::unique_ptr<Image> ReadEntryPicture(const WadDirectory& directory, int32_t index);

// ---- Pictures ---------------------------------------------------------------
std::unique_ptr<Image> ReadWallPicture(const char* fileName, int32_t offset, int32_t size);
std::unique_ptr<Image> ReadFloorPicture(const char* fileName, int32_t offset, int32_t size);
std::unique_ptr<Image> ReadSkyPicture(const char* fileName, int32_t offset, int32_t size);
std::unique_ptr<Image> ReadShapePicture(const char* fileName, int32_t offset, int32_t size);
std::unique_ptr<Image> ReadMaskedWallPicture(const char* fileName, int32_t offset, int32_t size);
std::unique_ptr<Image> ReadLumpPicture(PictureKind kind, const char* fileName, int32_t offset,
                                       int32_t size);
// Decoding of lump bytes already in memory (the Read...Picture operations
// read the lump and call this); none when the bytes do not form a picture.
std::unique_ptr<Image> DecodePicture(PictureKind kind, std::span<const uint8_t> lump);
std::unique_ptr<Image> MakeIcon(const Image& picture, int alignment);
// The icon of a picture straight from its lump's bytes: only the pixels that
// MakeIcon samples are looked up, while the whole lump is still checked as
// DecodePicture checks it. Writes the 256 icon pixels (row after row) into
// `icon` and returns true exactly when DecodePicture would give a picture,
// and then they equal MakeIcon(*DecodePicture(kind, lump), alignment).
bool MakeIconFromLump(PictureKind kind, std::span<const uint8_t> lump, int alignment,
                      std::span<uint8_t, 256> icon);
std::unique_ptr<Image> MakeIconFromLump(PictureKind kind, std::span<const uint8_t> lump,
                                        int alignment);
