// Object catalogues: the definition file compiler and the compiled
// catalogue files.
//
// Design notes:
// - A catalogue is a chain of ObjectDef records in definition order, reached
//   through `first` and `next`; ~ObjectDef unlinks its chain iteratively so
//   that long catalogues do not recurse on release.
// - ReadCatalogue and CompileDefinitions make every object of a catalogue
//   in one block (`objectBlock`) and every icon in another (`iconBlock`):
//   `first`, `next` and `icon` of those objects point into the blocks, and
//   the blocks go with the catalogue, so reading a catalogue takes a few
//   allocations besides one pixel block per icon, and releasing it as few.
//   The links into a block are let go, never deleted, by ~ObjectDef and
//   ~ObjectCatalogue (`inBlock`, `iconInBlock`), so such a catalogue is
//   read only, as every catalogue is once made: its `first`, `next` and
//   `icon` must not be reset or replaced. Objects made one by one with
//   std::make_unique are owned through their links as usual.
// - `lookup` holds, sorted by id, the first object of every id; it is built
//   once by BuildCatalogueIndex when a catalogue is complete, so that a
//   look-up by id is a binary search and still finds the first object of
//   that id in catalogue order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/gfx.h"
#include "wad/wad.h"

struct ObjectDef {
  uint16_t id = 0;
  bool inBlock = false;            // one of a catalogue's objectBlock
  bool iconInBlock = false;        // `icon` is one of a catalogue's iconBlock
  std::unique_ptr<Image> icon;     // 16x16, or none
  std::optional<std::string> name; // or none
  std::unique_ptr<ObjectDef> next;
  ObjectDef() = default;
  ObjectDef(ObjectDef&& other) noexcept = default; // for the blocks, before any link is set
  ~ObjectDef();
};

struct ObjectCatalogue {
  std::vector<Image> iconBlock;
  std::vector<ObjectDef> objectBlock;
  std::unique_ptr<ObjectDef> first;
  std::vector<const ObjectDef*> lookup; // first object of each id, sorted by id

  ObjectCatalogue() = default;
  ObjectCatalogue(ObjectCatalogue&& other) noexcept = default;
  ObjectCatalogue& operator=(ObjectCatalogue&& other) noexcept;
  ~ObjectCatalogue();
};

// The wall, sprite and info catalogues together, as the map editor and the
// tools are given them; a missing one is none.
struct Catalogues {
  const ObjectCatalogue* walls = nullptr;
  const ObjectCatalogue* sprites = nullptr;
  const ObjectCatalogue* info = nullptr;
};

void FreeCatalogue(std::unique_ptr<ObjectCatalogue>& catalogue);
void BuildCatalogueIndex(ObjectCatalogue& catalogue);

// One quoted argument of a definition line starting at `position`; prints
// the line and the message and returns false on a quoting error.
bool ParseArgument(const std::string& line, size_t& position, std::string& argument);
// Icons are made from the pictures of the WAD whose directory is given.
std::unique_ptr<ObjectCatalogue> CompileDefinitions(const char* fileName, const WadDirectory& wad);

// The catalogue of a run of compiled records (the layout of the compiled
// files), objects and icons in one block each; none for no records. A record
// cut off by the end of the bytes, an icon of 65,532 pixels or more or a
// name that does not end in NUL sets `damaged` and gives none.
// Appends the compiled record of one object: its id, its icon (none when
// `width` or `height` is 0, and then `pixels` is not looked at) and its name.
// False when the object cannot be stored: a pixel count that does not match
// the size, a name of 65,535 characters or more.
bool AppendRecord(std::vector<uint8_t>& record, uint16_t id, uint16_t width, uint16_t height,
                  std::span<const uint8_t> pixels, std::optional<std::string_view> name);

std::unique_ptr<ObjectCatalogue> CatalogueFromRecords(std::span<const uint8_t> records,
                                                      bool& damaged);

bool WriteCatalogue(const char* fileName, const ObjectCatalogue* catalogue);
std::unique_ptr<ObjectCatalogue> ReadCatalogue(const char* fileName);
