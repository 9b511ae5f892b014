// Fuzzes the definition compiler over a fixed small WAD with one lump of
// every picture kind. The input is written as a definition file; a
// catalogue that compiles must hold only sound objects, must have a sound
// index, and must come back unchanged through its compiled file.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "objects/objects.h"
#include "platform/script.h"
#include "shell/program_state.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/wad_builder.h"
#include "wad/wad.h"

namespace {

using fuzz_support::Check;

using wad_builder::Lump;

// Gives `skip` zero bytes, then `count` bytes that climb from 0 to 250 and start over, so the
// filler never holds 251 to 255. Columns(8, 16384) is 16392 bytes: eight zeros, then 0, 1, 2 and
// so on. The period of 251 keeps neighbouring runs of 64 or 256 bytes from being equal.
std::vector<uint8_t> Columns(size_t skip, size_t count) {
  std::vector<uint8_t> out(skip, 0);
  for (size_t i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(i % 251));
  return out;
}

// A shape or masked wall of 8 x 8 whose every column is `column`.
std::vector<uint8_t> Posts(bool masked, const std::vector<uint8_t>& column) {
  return wad_builder::PostLump(8, 8, masked, std::vector<std::vector<uint8_t>>(8, column));
}

void WriteBytes(const std::string& name, const uint8_t* data, size_t size) {
  Check(fuzz_support::WriteBytes(name, data, size));
}

// A failed compile is the faulty line of the file with one of the messages.
bool IsLineError(const Error& error, const std::string& file) {
  if (error.kind != ErrorKind::Syntax || error.file != file || error.faultyLine.size() > 255)
    return false;
  // The whole message must match, so a changed wording in the compiler fails here until this list
  // follows it.
  for (const char* message : {"Arguments must start with '\"'.", "Arguments must end with '\"'.",
                              "Invalid numeric format.", "Invalid icon name.", "Invalid icon type.",
                              "Invalid alignment type."})
    if (error.message == message) return true;
  return false;
}

// The WAD of the harness, written once into a directory of its own.
void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::vector<Lump> lumps = {
      {"PLAYPAL", Columns(0, 16)},
      {"WALLSTRT", {}},
      {"WALL1", Columns(0, 4096)},
      {"SHORTW", Columns(0, 100)},
      {"UPDNSTRT", {}},
      {"FLOOR1", Columns(8, 16384)},
      {"SKYSTART", {}},
      {"SKY1", Columns(0, 51200)},
      {"SHAPSTRT", {}},
      {"SHAPE1", Posts(false, {1, 3, 9, 8, 7, 255})},
      {"BADSHAPE", Posts(false, {6, 5, 1, 1, 1, 1, 1, 255})},
      {"MASKSTRT", {}},
      {"MASK1", Posts(true, {0, 4, 254, 4, 2, 5, 6, 255})},
      {"ENDMASK", {}},
      {"NOTES", Columns(0, 8)},
  };
  const auto wad = wad_builder::BuildWad(lumps);
  const std::string wadName = fuzz_support::PrivateFile("fuzz.wad");
  WriteBytes(wadName, wad.data(), wad.size());
  gProgram.options.wadFilename = wadName;
  auto directory = ReadWadDirectory(wadName.c_str());
  Check(directory.ok());
  gProgram.wadDirectory = std::move(*directory);
}

// Keeps the order of `catalogue.objects`, so a position from idIndex is also a subscript here. The
// pointers hold only while the catalogue lives and its object list isn't resized.
std::vector<const ObjectDef*> Objects(const ObjectCatalogue& catalogue) {
  std::vector<const ObjectDef*> out;
  for (const ObjectDef& o : catalogue.objects) out.push_back(&o);
  return out;
}

void CheckIndex(const ObjectCatalogue& catalogue, const std::vector<const ObjectDef*>& objects) {
  // Every id finds the first object of it, whichever way it is looked up.
  for (size_t i = 0; i < objects.size(); ++i) {
    bool first = true;
    for (size_t j = 0; j < i && first; ++j) first = objects[j]->id != objects[i]->id;
    if (first) Check(FindObjectById(catalogue, objects[i]->id) == objects[i]);
  }
  const std::vector<uint32_t>& index = catalogue.idIndex;
  if (catalogue.idsAscending) {
    for (size_t i = 1; i < objects.size(); ++i) Check(objects[i - 1]->id <= objects[i]->id);
    Check(index.empty());
    return;
  }
  for (uint32_t position : index) Check(position < objects.size());
  for (size_t i = 1; i < index.size(); ++i)
    Check(objects[index[i - 1]]->id < objects[index[i]]->id);
  size_t distinct = 0;
  for (size_t i = 0; i < objects.size(); ++i) {
    bool first = true;
    for (size_t j = 0; j < i && first; ++j) first = objects[j]->id != objects[i]->id;
    if (!first) continue;
    ++distinct;
    bool indexed = false;
    for (uint32_t position : index) indexed = indexed || position == i;
    Check(indexed);
  }
  Check(distinct == index.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  SetUpOnce();
  script::ClearTranscript();
  const std::string def = fuzz_support::PrivateFile("input.def");
  WriteBytes(def, data, size);
  auto compiled = CompileDefinitions(def.c_str(), *gProgram.wadDirectory);
  if (!compiled) {
    Check(IsLineError(compiled.error(), def));
    return 0;
  }
  const std::unique_ptr<ObjectCatalogue>& catalogue = *compiled;
  if (!catalogue) return 0; // no line defines an object

  const auto objects = Objects(*catalogue);
  Check(!objects.empty());
  for (const ObjectDef* o : objects) {
    if (ObjectIcon(*o)) {
      Check(ObjectIcon(*o)->width == 16 && ObjectIcon(*o)->height == 16 &&
            ObjectIcon(*o)->pixels.size() == 256);
    }
    if (ObjectName(*o)) {
      Check(!ObjectName(*o)->empty() && ObjectName(*o)->size() <= 255);
      Check(ObjectName(*o)->find('"') == std::string::npos);
    }
  }
  CheckIndex(*catalogue, objects);

  const std::string bin = fuzz_support::PrivateFile("input.bin");
  Check(WriteCatalogue(bin.c_str(), catalogue.get()).ok());
  auto readBack = ReadCatalogue(bin.c_str());
  Check(readBack && *readBack != nullptr);
  const ObjectCatalogue& read = **readBack;
  const auto back = Objects(read);
  Check(back.size() == objects.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    Check(back[i]->id == objects[i]->id);
    Check(ObjectName(*back[i]) == ObjectName(*objects[i]));
    Check(ObjectIcon(*back[i]).has_value() == ObjectIcon(*objects[i]).has_value());
    if (ObjectIcon(*objects[i]))
      Check(std::ranges::equal(ObjectIcon(*back[i])->pixels, ObjectIcon(*objects[i])->pixels));
  }
  CheckIndex(read, back);
  return 0;
}
