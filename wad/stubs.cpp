// Placeholders until the WAD module is built; each is removed when implemented.
#include "wad/wad.h"
#include "wad/wad_browser.h"

// Answers directory, lump and picture calls with fixed empty results: null pointers, nullopt, -1,
// false or NoPicture. The arguments are ignored, except by FreeWadDirectory, and no file is read.
std::unique_ptr<WadDirectory> ReadWadDirectory(const char*) { return nullptr; }
std::unique_ptr<WadDirectory> NewWadDirectory(int32_t) { return nullptr; }
// Destroys the directory and leaves the caller's pointer null, so a repeated call does nothing.
void FreeWadDirectory(std::unique_ptr<WadDirectory>& d) { d.reset(); }
// Index 0 is a valid entry, so -1 has to mean not found.
int32_t FindLump(const char*) { return -1; }
std::optional<std::vector<uint8_t>> ReadLump(const char*, int32_t, int32_t) { return std::nullopt; }
int32_t FindGroupMarker(int32_t) { return -1; }
bool IsWallPicture(int32_t) { return false; }
bool IsFloorPicture(int32_t) { return false; }
bool IsSkyPicture(int32_t) { return false; }
bool IsShapePicture(int32_t) { return false; }
bool IsMaskedWallPicture(int32_t) { return false; }
// Agrees with the five tests above, which all answer false.
PictureKind ClassifyLump(int32_t) { return PictureKind::NoPicture; }
std::unique_ptr<Image> ReadWallPicture(const char*, int32_t, int32_t) { return nullptr; }
std::unique_ptr<Image> ReadFloorPicture(const char*, int32_t, int32_t) { return nullptr; }
std::unique_ptr<Image> ReadSkyPicture(const char*, int32_t, int32_t) { return nullptr; }
std::unique_ptr<Image> ReadShapePicture(const char*, int32_t, int32_t) { return nullptr; }
std::unique_ptr<Image> ReadMaskedWallPicture(const char*, int32_t, int32_t) { return nullptr; }
std::unique_ptr<Image> ReadLumpPicture(PictureKind, const char*, int32_t, int32_t) { return nullptr; }
std::unique_ptr<Image> DecodePicture(PictureKind, std::span<const uint8_t>) { return nullptr; }
std::unique_ptr<Image> MakeIcon(const Image&, int) { return nullptr; }
// The three commands return at once and print nothing.
void WadsCommand() {}
void ListWadEntries() {}
void ViewWadEntries() {}
