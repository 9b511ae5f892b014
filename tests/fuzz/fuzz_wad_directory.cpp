// Fuzzes the WAD directory reader: the input is written to a file and read
// as the program-wide directory. When a directory comes back, every entry is
// classified, looked up by its own name and read as a picture, all of which
// must stay inside the bytes that were read; each lump read through the
// directory's open file equals the lump read by name.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/script.h"
#include "shell/program_state.h"
#include "tests/fuzz/fuzz_support.h"
#include "wad/wad.h"

namespace {

using fuzz_support::Check;

const std::string& InputFile() {
  static const std::string name = fuzz_support::PrivateFile("input.wad");
  return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz_support::WriteBytes(InputFile(), data, size)) return 0;

  script::Reset();
  gProgram = ProgramState{};
  gProgram.options.wadFilename = InputFile();
  auto read = ReadWadDirectory(InputFile().c_str());
  if (!read) {
    const Error& error = read.error();
    Check(error.file == InputFile() &&
          (error.kind == ErrorKind::Read || error.kind == ErrorKind::Format));
    return 0;
  }
  gProgram.wadDirectory = std::move(*read);
  const WadDirectory& directory = *gProgram.wadDirectory;
  Check(directory.count >= 0 && directory.count <= kMaxWadEntries);
  Check(directory.entries.size() == static_cast<size_t>(directory.count));
  for (int32_t k = 0; k < directory.count; ++k) {
    const WadEntry& entry = directory.entries[static_cast<size_t>(k)];
    Check(std::strlen(entry.name) <= 8);
    const int32_t found = FindLump(*gProgram.wadDirectory, entry.name);
    Check(found >= 0 && found <= k);
    const int32_t marker = FindGroupMarker(*gProgram.wadDirectory, k);
    Check(marker <= k);
    const PictureKind kind = ClassifyLump(*gProgram.wadDirectory, k);
    if (kind != PictureKind::NoPicture && entry.size <= 65536) {
      auto picture = ReadLumpPicture(kind, InputFile().c_str(), entry.offset, entry.size);
      if (picture) Check(picture->pixels.size() == size_t{picture->width} * picture->height);
      auto entryPicture = ReadEntryPicture(directory, k);
      Check((entryPicture != nullptr) == (picture != nullptr));
      if (picture) Check(entryPicture->pixels == picture->pixels);
    }
    std::vector<uint8_t> block;
    const auto byName = ReadLump(InputFile().c_str(), entry.offset, entry.size);
    const std::span<const uint8_t> lump = ReadEntryLump(directory, k, block);
    Check(!lump.empty() == byName.has_value());
    if (byName) Check(std::equal(lump.begin(), lump.end(), byName->begin(), byName->end()));
  }
  FreeWadDirectory(gProgram.wadDirectory);
  return 0;
}
