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
  for (const ObjectDef* o = catalogue.first.get(); o != nullptr; o = o->next.get()) {
    ++objects;
    if (o->icon) {
      Check(o->icon->width != 0 && o->icon->height != 0);
      Check(o->icon->pixels.size() == size_t{o->icon->width} * o->icon->height);
      Check(o->icon->pixels.size() < 65532);
    }
    if (o->name) Check(o->name->size() < 65535);
  }
  Check(objects != 0);
  Check(!catalogue.lookup.empty() && catalogue.lookup.size() <= objects);
  for (size_t i = 1; i < catalogue.lookup.size(); ++i)
    Check(catalogue.lookup[i - 1]->id < catalogue.lookup[i]->id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  script::ClearTranscript();
  const std::string input = PrivateFile("input.bin");
  WriteBytes(input, data, size);
  auto catalogue = ReadCatalogue(input.c_str());
  if (!catalogue) {
    const std::string& transcript = script::Transcript();
    Check(size == 0 ? transcript.empty()
                    : transcript == "Error reading from file '" + input + "'.\n");
    return 0;
  }
  Check(script::Transcript().empty());
  CheckCatalogue(*catalogue);

  // Writing keeps every field; only an icon of width or height 0 becomes
  // "no icon" (both 0), so the file is never longer than the input.
  const std::string once = PrivateFile("once.bin");
  Check(WriteCatalogue(once.c_str(), catalogue.get()));
  const auto onceBytes = ReadBytes(once);
  Check(onceBytes.size() <= size);
  auto again = ReadCatalogue(once.c_str());
  Check(again != nullptr);
  CheckCatalogue(*again);
  const std::string twice = PrivateFile("twice.bin");
  Check(WriteCatalogue(twice.c_str(), again.get()));
  Check(ReadBytes(twice) == onceBytes);
  Check(script::Transcript().empty());
  return 0;
}
