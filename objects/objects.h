// Object catalogues: the definition file compiler and the compiled
// catalogue files.
//
// Design notes:
// - A catalogue is a chain of ObjectDef records in definition order, owned
//   through `first`; ~ObjectDef unlinks its chain iteratively so that long
//   catalogues do not recurse on release.
// - `lookup` holds, sorted by id, the first object of every id; it is built
//   once by BuildCatalogueIndex when a catalogue is complete, so that a
//   look-up by id is a binary search and still finds the first object of
//   that id in catalogue order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "wad/wad.h"

struct ObjectDef {
  uint16_t id = 0;
  std::unique_ptr<Image> icon;     // 16x16, or none
  std::optional<std::string> name; // or none
  std::unique_ptr<ObjectDef> next;
  ~ObjectDef();
};

struct ObjectCatalogue {
  std::unique_ptr<ObjectDef> first;
  std::vector<const ObjectDef*> lookup; // first object of each id, sorted by id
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

bool WriteCatalogue(const char* fileName, const ObjectCatalogue* catalogue);
std::unique_ptr<ObjectCatalogue> ReadCatalogue(const char* fileName);
