// Fuzzes the level file builder over several sources. The input makes up to
// three source level files and a list of them to add, as the Built command
// takes them; the output must be exactly what a plain model makes, which
// copies each plane on its own: for every source in the list, its slots from
// slot 0 up to the first empty one, each level's planes read at their own
// offsets and written back to back as walls, sprites, info, the offsets set
// to match, until the 101st level or a plane that the source does not hold
// ends the building. No file but the sources and the output may remain.
//
// Input: byte 0 picks the number of sources (1 to 3) and the output's kind,
// byte 1 the number of additions (1 to 40), then one byte per addition
// naming its source; the rest is cut into one piece per source. A piece is
// a slot count (0 to 7), that many 64-byte slots and the bytes behind the
// directory. A plane offset or length whose top bit is clear is taken modulo
// the file's size plus one, so that most planes lie inside their file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "level/level.h"
#include "level/level_builder.h"
#include "platform/script.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz_support::Check;
using fuzz_support::ReadBytes;

constexpr size_t kMaxSources = 3;
constexpr size_t kMaxAdditions = 40;
constexpr size_t kMaxSlots = 7;

struct Source {
  std::string name;
  std::vector<uint8_t> bytes;
};

// One source file from its piece of the input.
Source MakeSource(size_t index, std::span<const uint8_t> piece) {
  Source source{"src" + std::to_string(index) + ".rtl", {'R', 'T', 'L', 0, 1, 1, 0, 0}};
  const size_t slots = piece.empty() ? 0 : piece[0] % (kMaxSlots + 1);
  piece = piece.empty() ? piece : piece.subspan(1);
  const size_t slotBytes = std::min(piece.size(), 64 * slots);
  source.bytes.insert(source.bytes.end(), piece.begin(), piece.begin() + slotBytes);
  source.bytes.resize(kLevelDataStart, 0);
  source.bytes.insert(source.bytes.end(), piece.begin() + slotBytes, piece.end());
  const uint64_t size = source.bytes.size();
  for (size_t n = 0; n < slots; ++n) {
    for (size_t field = 16; field < 40; field += 4) {
      const size_t at = 8 + 64 * n + field;
      const uint32_t raw = little_endian::GetU32(source.bytes, at);
      if ((raw & 0x80000000u) == 0) {
        little_endian::PutU32(source.bytes, at, static_cast<uint32_t>(raw % (size + 1)));
      }
    }
  }
  return source;
}

struct Model {
  std::vector<uint8_t> output;
  std::optional<std::string> error; // the message that ends the building
};

// The output built the plain way, one plane at a time.
Model Expected(const std::vector<Source>& sources, const std::vector<size_t>& additions,
               bool gameLevels) {
  Model model;
  model.output = {'R', 'T', gameLevels ? uint8_t{'L'} : uint8_t{'C'}, 0, 1, 1, 0, 0};
  model.output.resize(kLevelDataStart, 0);
  int levels = 0;
  for (const size_t pick : additions) {
    const Source& source = sources[pick];
    for (size_t n = 0; n < kLevelSlots; ++n) {
      const std::span<const uint8_t> stored(source.bytes.data() + 8 + 64 * n, 64);
      if (little_endian::GetU32(stored, 0) == 0) break;
      if (levels == kLevelSlots) {
        model.error = kTooManyLevels;
        return model;
      }
      std::vector<uint8_t> planes;
      for (size_t plane = 0; plane < kPlaneCount; ++plane) {
        const uint64_t offset = little_endian::GetU32(stored, 16 + 4 * plane);
        const uint64_t length = little_endian::GetU32(stored, 28 + 4 * plane);
        if (length == 0) continue;
        if (offset + length > source.bytes.size()) {
          model.error = "Error reading from file '" + source.name + "'.";
          return model;
        }
        planes.insert(planes.end(), source.bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      source.bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
      }
      std::array<uint8_t, 64> slot;
      std::copy(stored.begin(), stored.end(), slot.begin());
      uint32_t at = static_cast<uint32_t>(model.output.size());
      for (size_t plane = 0; plane < kPlaneCount; ++plane) {
        little_endian::PutU32(slot, 16 + 4 * plane, at);
        at += little_endian::GetU32(stored, 28 + 4 * plane);
      }
      std::copy(slot.begin(), slot.end(), model.output.begin() + 8 + 64 * levels);
      model.output.insert(model.output.end(), planes.begin(), planes.end());
      ++levels;
    }
  }
  return model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t sourceCount = 1 + data[0] % kMaxSources;
  const bool gameLevels = (data[0] & 0x80) == 0;
  const size_t additionCount = 1 + data[1] % kMaxAdditions;
  if (size < 2 + additionCount) return 0;
  std::vector<size_t> additions;
  for (size_t k = 0; k < additionCount; ++k) additions.push_back(data[2 + k] % sourceCount);
  const std::span<const uint8_t> rest(data + 2 + additionCount, size - 2 - additionCount);

  static const std::string dir = [] {
    std::filesystem::current_path(fuzz_support::PrivateDir());
    return fuzz_support::PrivateDir().string();
  }();
  std::vector<Source> sources;
  const size_t pieceSize = rest.size() / sourceCount;
  for (size_t k = 0; k < sourceCount; ++k) {
    const size_t end = k + 1 == sourceCount ? rest.size() : (k + 1) * pieceSize;
    sources.push_back(MakeSource(k, rest.subspan(k * pieceSize, end - k * pieceSize)));
    Check(fuzz_support::WriteBytes(sources.back().name, sources.back().bytes.data(),
                                   sources.back().bytes.size()));
  }
  const std::string outputName = "out.rtl";
  std::remove(outputName.c_str());

  script::Reset();
  LevelFileBuilder builder;
  Check(StartLevelFile(builder, outputName, gameLevels, Backups::kNone).ok());
  std::optional<std::string> error;
  for (const size_t pick : additions) {
    const Result<void> added = AddLevelsOf(builder, sources[pick].name);
    if (!added) {
      error = added.error().message;
      break;
    }
  }
  Check(FinishLevelFile(builder).ok());

  const Model model = Expected(sources, additions, gameLevels);
  Check(error == model.error);
  Check(ReadBytes(outputName) == model.output);
  Check(script::Transcript().empty());
  // Nothing beside the sources and the output: no temporary, no backup.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    (void)entry;
    ++entries;
  }
  Check(entries == sourceCount + 1);
  for (const Source& source : sources) std::remove(source.name.c_str());
  return 0;
}
