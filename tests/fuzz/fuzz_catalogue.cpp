// Fuzzes the compiled catalogue reader. The input is written as a compiled
// file; a catalogue read from it must hold sound objects and a sound index,
// and writing it and reading that back must give the same file again.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "objects/objects.h"
#include "platform/script.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz_support::Check;
using fuzz_support::PrivateFile;

void WriteBytes(const std::string& name, const uint8_t* data, size_t size) {
  Check(fuzz_support::WriteBytes(name, data, size));
}

std::vector<uint8_t> ReadBytes(const std::string& name) {
  std::vector<uint8_t> out;
  std::FILE* in = std::fopen(name.c_str(), "rb");
  Check(in != nullptr);
  int c;
  while ((c = std::getc(in)) != EOF) out.push_back(static_cast<uint8_t>(c));
  std::fclose(in);
  return out;
}

void CheckCatalogue(const ObjectCatalogue& catalogue) {
  size_t objects = 0;
  for (const ObjectDef& object : catalogue.objects) {
    const ObjectDef* o = &object;
    ++objects;
    if (ObjectIcon(*o)) {
      Check(ObjectIcon(*o)->width != 0 && ObjectIcon(*o)->height != 0);
      Check(ObjectIcon(*o)->pixels.size() ==
            size_t{ObjectIcon(*o)->width} * ObjectIcon(*o)->height);
      Check(ObjectIcon(*o)->pixels.size() < 65532);
    }
    if (ObjectName(*o)) Check(ObjectName(*o)->size() < 65535);
  }
  Check(objects != 0);
  const std::vector<uint32_t>& index = catalogue.idIndex;
  Check(catalogue.idsAscending ? index.empty() : !index.empty() && index.size() <= objects);
  for (uint32_t position : index) Check(position < objects);
  for (size_t i = 1; i < index.size(); ++i)
    Check(catalogue.objects[index[i - 1]].id < catalogue.objects[index[i]].id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  script::ClearTranscript();
  const std::string input = PrivateFile("input.bin");
  WriteBytes(input, data, size);
  auto read = ReadCatalogue(input.c_str());
  if (!read) {
    Check(size != 0 && read.error().kind == ErrorKind::Read && read.error().file == input &&
          read.error().message == "Error reading from file '" + input + "'.");
    return 0;
  }
  const std::unique_ptr<ObjectCatalogue>& catalogue = *read;
  Check((catalogue == nullptr) == (size == 0));
  if (!catalogue) return 0;
  CheckCatalogue(*catalogue);

  // Writing keeps every field; only an icon of width or height 0 becomes
  // "no icon" (both 0), so the file is never longer than the input.
  const std::string once = PrivateFile("once.bin");
  Check(WriteCatalogue(once.c_str(), catalogue.get()).ok());
  const auto onceBytes = ReadBytes(once);
  Check(onceBytes.size() <= size);
  auto againRead = ReadCatalogue(once.c_str());
  Check(againRead && *againRead != nullptr);
  const std::unique_ptr<ObjectCatalogue>& again = *againRead;
  CheckCatalogue(*again);
  const std::string twice = PrivateFile("twice.bin");
  Check(WriteCatalogue(twice.c_str(), again.get()).ok());
  Check(ReadBytes(twice) == onceBytes);
  return 0;
}
