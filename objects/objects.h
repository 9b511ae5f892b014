// Object catalogues: the definition file compiler and the compiled
// catalogue files.
//
// Design notes:
// - A catalogue holds its objects by value in one vector, in definition
//   order, and the pixels and names of all of them in one block (the
//   compiled records it was read from or compiled into); an object points
//   into that block. Reading a catalogue thus takes one allocation for the
//   objects and one for the block, however many there are, and releasing it
//   two frees; an object takes 24 bytes. A catalogue can be moved (the
//   block moves with its objects' pointers) but not copied, which would
//   leave the copy's objects pointing into the original's block.
// - BuildCatalogueIndex, run once a catalogue is complete, makes
//   FindObjectById a binary search that still finds the first object of an
//   id in catalogue order. Where ids never go down (as definition files
//   mostly give them) the objects themselves are searched (`idsAscending`)
//   and no index is kept; otherwise `idIndex` holds, sorted by id, the
//   position of the first object of every id.
// - The reading and writing operations report nothing: they return the
//   error. A catalogue without objects is none (a null catalogue), as an
//   empty compiled file or a definition file that defines nothing gives.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/error.h"
#include "core/planes.h"
#include "gfx/gfx.h"
#include "wad/wad.h"

// An icon's size and its width x height pixels, row after row, in its
// catalogue's block.
struct IconView {
  uint16_t width = 0;
  uint16_t height = 0;
  std::span<const uint8_t> pixels;
};

// One object: its id and where its icon's pixels and its name lie in its
// catalogue's block (ObjectIcon and ObjectName read them; SetObjectIcon and
// SetObjectName set them). Null where the object has none.
struct ObjectDef {
  const uint8_t* iconPixels = nullptr; // iconWidth x iconHeight, row after row
  const char* nameText = nullptr;      // nameLength bytes, then a NUL
  uint16_t id = 0;
  uint16_t iconWidth = 0;
  uint16_t iconHeight = 0;
  uint16_t nameLength = 0;
};

// The object's icon (16 x 16 from definitions), or none.
inline std::optional<IconView> ObjectIcon(const ObjectDef& object) {
  if (object.iconPixels == nullptr) return std::nullopt;
  return IconView{object.iconWidth, object.iconHeight,
                  std::span(object.iconPixels, size_t{object.iconWidth} * object.iconHeight)};
}
// The object's name, or none; a NUL follows it, so its data() is a C string.
inline std::optional<std::string_view> ObjectName(const ObjectDef& object) {
  if (object.nameText == nullptr) return std::nullopt;
  return std::string_view(object.nameText, object.nameLength);
}

struct ObjectCatalogue {
  ObjectCatalogue() = default;
  ObjectCatalogue(ObjectCatalogue&&) = default;
  ObjectCatalogue& operator=(ObjectCatalogue&&) = default;
  ObjectCatalogue(const ObjectCatalogue&) = delete;
  ObjectCatalogue& operator=(const ObjectCatalogue&) = delete;

  std::vector<ObjectDef> objects; // in definition order
  std::vector<uint32_t> idIndex;  // position of the first object of each id, sorted by id
  bool idsAscending = false;      // ids never go down: no index, the objects are searched
  // The bytes that the objects' icons and names lie in: the records the
  // catalogue was read from, then those set later (SetObjectIcon,
  // SetObjectName).
  std::vector<uint8_t> iconBlock;
};

// The catalogues of the planes, by PlaneId, as the map editor and the
// tools are given them; a missing one is none. (ViewsOf(owned) lends
// OwnedCatalogues.)
using Catalogues = PerPlane<const ObjectCatalogue*>;
// The catalogues that start-up reads and the shell keeps, by PlaneId.
using OwnedCatalogues = PerPlane<std::unique_ptr<ObjectCatalogue>>;

void FreeCatalogue(std::unique_ptr<ObjectCatalogue>& catalogue);
// Moves the block to one of room for `capacity` bytes (never less than it
// holds), the objects' icons and names with it.
void MoveIconBlock(ObjectCatalogue& catalogue, size_t capacity);
// Gives `object`, one of the catalogue's objects, an icon of `width` x
// `height` pixels copied into the catalogue's block (the views of the
// other icons follow the block when it grows). False, and no icon, when the
// pixel count does not match the size or the size is 0.
bool SetObjectIcon(ObjectCatalogue& catalogue, ObjectDef& object, uint16_t width, uint16_t height,
                   std::span<const uint8_t> pixels);
// Gives `object`, one of the catalogue's objects, a copy of `name` in the
// catalogue's block, or no name. False, and no name, for a name of 65,535
// bytes or more.
bool SetObjectName(ObjectCatalogue& catalogue, ObjectDef& object,
                   std::optional<std::string_view> name);
void BuildCatalogueIndex(ObjectCatalogue& catalogue);
// The first object of that id in catalogue order, or none. Without an index
// (BuildCatalogueIndex not run) the objects are searched in order.
const ObjectDef* FindObjectById(const ObjectCatalogue& catalogue, uint16_t id);
// The first object, and the object after `object`; none at the end and for
// a null catalogue.
const ObjectDef* FirstObject(const ObjectCatalogue* catalogue);
const ObjectDef* NextObject(const ObjectCatalogue* catalogue, const ObjectDef* object);

// One quoted argument of a definition line of `file` starting at
// `position`: found (true) or none (false), or the line's quoting error.
Result<bool> ParseArgument(std::string_view file, const std::string& line, size_t& position,
                           std::string& argument);
// The quoted arguments of a definition line, at most arguments.size(), in
// turn: how many the line has (a line that ends after its first has 1),
// the rest left empty; or the line's quoting error.
Result<size_t> ParseArguments(std::string_view file, const std::string& line,
                              std::span<std::string> arguments);
// The id of a definition line's first argument (ParseInteger's syntax, the
// low 16 bits kept); none when it is empty, holds a zero byte or is no
// number.
std::optional<uint16_t> ParseObjectId(const std::string& text);
// The catalogue of a definition file, or none when it defines no object; or
// the open error, a read error or the first faulty line (Syntax) with its
// message. Icons are made from the pictures of the WAD whose directory is
// given.
Result<std::unique_ptr<ObjectCatalogue>> CompileDefinitions(const char* fileName,
                                                            const WadDirectory& wad);

// For each id of a definition file, argument 2 of the first line that
// defines it (empty when that line names no lump), read by the compiler's
// rules of lines and arguments; or the open error, a read error or the
// first line whose quoting or number is wrong. No WAD is looked at.
Result<std::unordered_map<uint16_t, std::string>> ReadDefinitionLumpNames(const char* fileName);

// Appends the compiled record of one object: its id, its icon (none when
// `width` or `height` is 0, and then `pixels` is not looked at) and its name.
// False when the object cannot be stored: a pixel count that does not match
// the size, a name of 65,535 characters or more.
bool AppendRecord(std::vector<uint8_t>& record, uint16_t id, uint16_t width, uint16_t height,
                  std::span<const uint8_t> pixels, std::optional<std::string_view> name);
// The bytes of that record, or none when it cannot be stored.
std::optional<size_t> RecordSize(uint16_t width, uint16_t height, std::span<const uint8_t> pixels,
                                 std::optional<std::string_view> name);
// Writes that record, which RecordSize has found storable, at `at`; the
// byte after it.
uint8_t* PutRecord(uint8_t* at, uint16_t id, uint16_t width, uint16_t height,
                   std::span<const uint8_t> pixels, std::optional<std::string_view> name);

// The catalogue of a run of compiled records (the layout of the compiled
// files); none for no records. A record cut off by the end of the bytes, an
// icon of 65,532 pixels or more or a name that does not end in NUL sets
// `damaged` and gives none.
std::unique_ptr<ObjectCatalogue> CatalogueFromRecords(std::span<const uint8_t> records,
                                                      bool& damaged);
// The same, with the records' bytes kept as the catalogue's block.
std::unique_ptr<ObjectCatalogue> CatalogueFromRecords(std::vector<uint8_t>&& records,
                                                      bool& damaged);

// Writes every object of the catalogue (none writes an empty file); the
// open error or a write error when that fails.
Result<void> WriteCatalogue(const char* fileName, const ObjectCatalogue* catalogue);
// The catalogue of a compiled file, none for an empty file; or the open
// error or a read error (a record cut short or damaged).
Result<std::unique_ptr<ObjectCatalogue>> ReadCatalogue(const char* fileName);
