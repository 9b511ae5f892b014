// Placeholders until the level files are built; each is removed when implemented.
#include "level/level.h"
#include "level/level_commands.h"

// Gives the level functions bodies that do no work: those returning a pointer return null, so
// callers must test the result before using it, and decoding or encoding a slot leaves the
// caller's output untouched.
void DecodeLevelSlot(std::span<const uint8_t, 64>, LevelSlot&) {}
void EncodeLevelSlot(const LevelSlot&, std::span<uint8_t, 64>) {}
std::unique_ptr<LevelDirectory> NewLevelDirectory() { return nullptr; }
// Resetting leaves the caller's pointer null, so a second call does nothing.
void FreeLevelDirectory(std::unique_ptr<LevelDirectory>& d) { d.reset(); }
std::unique_ptr<LevelDirectory> ReadLevelDirectory(const char*) { return nullptr; }
std::unique_ptr<Plane> NewPlane() { return nullptr; }
void FreePlane(std::unique_ptr<Plane>& p) { p.reset(); }
// False for any tag, so a caller is told the tag is present whatever the plane holds.
bool TagIsAbsent(const Plane&, uint16_t) { return false; }
std::unique_ptr<PackedPlane> PackPlane(const Plane&, uint16_t) { return nullptr; }
std::unique_ptr<PackedPlane> NewPackedPlane(uint32_t) { return nullptr; }
void FreePackedPlane(std::unique_ptr<PackedPlane>& p) { p.reset(); }
std::unique_ptr<Plane> UnpackPlane(std::span<const uint8_t>, uint32_t) { return nullptr; }
std::unique_ptr<Plane> ReadPlane(const char*, uint32_t, uint32_t, uint32_t) { return nullptr; }
std::unique_ptr<LevelDirectory> WriteLevelFile(const char*, const char*, const Plane&, const Plane&,
                                               const Plane&) {
  return nullptr;
}
void OpenCommand() {}
void BuiltCommand() {}
