// Lump groups: every zero-size entry starts a group named by it, and the
// picture kind of a lump follows from its group's marker and, for a few
// lumps, from its own size and name. Names are compared case-sensitively.
//
// Indexes outside the directory (and entries not filled in) belong to no
// group and are no picture.
#include <cstring>
#include <initializer_list>

#include "wad/wad.h"

namespace {

const WadEntry* EntryAt(const WadDirectory& directory, int32_t index) {
  if (index < 0 || index >= directory.count ||
      static_cast<size_t>(index) >= directory.entries.size())
    return nullptr;
  return &directory.entries[static_cast<size_t>(index)];
}

bool Is(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

bool IsAnyOf(const char* name, std::initializer_list<const char*> wanted) {
  for (const char* w : wanted)
    if (Is(name, w)) return true;
  return false;
}

// What the five tests look at: the group marker's name M, the lump's size S
// and name N. None when the lump belongs to no group.
struct LumpFacts {
  const char* marker;
  int32_t size;
  const char* name;
};

std::optional<LumpFacts> FactsOf(const WadDirectory& directory, int32_t index) {
  const WadEntry* entry = EntryAt(directory, index);
  if (entry == nullptr) return std::nullopt;
  const int32_t m = FindGroupMarker(directory, index);
  if (m < 0) return std::nullopt;
  return LumpFacts{EntryAt(directory, m)->name, entry->size, entry->name};
}

} // namespace

int32_t FindGroupMarker(const WadDirectory& directory, int32_t index) {
  if (EntryAt(directory, index) == nullptr) return -1;
  if (!directory.markerIndexBuilt) {
    // One pass in directory order gives every entry the nearest zero-size
    // entry at or before it, which is what walking back from it would find.
    directory.markerIndex.assign(directory.entries.size(), -1);
    int32_t marker = -1;
    for (size_t k = 0; k < directory.entries.size(); ++k) {
      if (directory.entries[k].size == 0) marker = static_cast<int32_t>(k);
      directory.markerIndex[k] = marker;
    }
    directory.markerIndexBuilt = true;
  }
  return directory.markerIndex[static_cast<size_t>(index)];
}

bool IsWallPicture(const WadDirectory& directory, int32_t index) {
  const auto f = FactsOf(directory, index);
  if (!f) return false;
  return IsAnyOf(f->marker, {"WALLSTRT", "ANIMSTRT", "ABVWSTRT", "ELEVSTRT", "SIDESTRT"}) ||
         (Is(f->marker, "EXITSTRT") && f->size == 4096) ||
         (Is(f->marker, "DOORSTRT") && f->size == 4096 && !Is(f->name, "SDOOR4A"));
}

bool IsFloorPicture(const WadDirectory& directory, int32_t index) {
  const auto f = FactsOf(directory, index);
  return f && Is(f->marker, "UPDNSTRT");
}

bool IsSkyPicture(const WadDirectory& directory, int32_t index) {
  const auto f = FactsOf(directory, index);
  return f && Is(f->marker, "SKYSTART");
}

bool IsShapePicture(const WadDirectory& directory, int32_t index) {
  const auto f = FactsOf(directory, index);
  if (!f) return false;
  return IsAnyOf(f->marker, {"ABVMSTRT", "GUNSTART", "SHAPSTRT"}) ||
         (Is(f->marker, "DOORSTRT") && f->size != 4096) ||
         IsAnyOf(f->name, {"SDOOR4A", "HSWITCH3", "HSWTICH4"});
}

bool IsMaskedWallPicture(const WadDirectory& directory, int32_t index) {
  const auto f = FactsOf(directory, index);
  if (!f) return false;
  return Is(f->marker, "MASKSTRT") || (Is(f->marker, "EXITSTRT") && f->size != 4096) ||
         (Is(f->marker, "HMSKSTRT") && !IsAnyOf(f->name, {"HSWITCH", "HSWTICH4"}));
}

PictureKind ClassifyLump(const WadDirectory& directory, int32_t index) {
  if (IsWallPicture(directory, index)) return PictureKind::Wall;
  if (IsFloorPicture(directory, index)) return PictureKind::Floor;
  if (IsSkyPicture(directory, index)) return PictureKind::Sky;
  if (IsShapePicture(directory, index)) return PictureKind::Shape;
  if (IsMaskedWallPicture(directory, index)) return PictureKind::MaskedWall;
  return PictureKind::NoPicture;
}

std::unique_ptr<Image> ReadEntryPicture(const WadDirectory& directory, int32_t index) {
  // An index outside the directory or an empty slot is no picture.
  const PictureKind kind = ClassifyLump(directory, index);
  if (kind == PictureKind::NoPicture) return nullptr;
  std::vector<uint8_t> block;
  const std::span<const uint8_t> lump = ReadEntryLump(directory, index, block);
  if (lump.empty()) return nullptr;
  return DecodePicture(kind, lump);
}
