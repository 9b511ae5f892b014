// Fuzzes the palette loader. The input is written as a palette file; it
// loads exactly when it holds 768 bytes or more, and then every entry is its
// file byte divided by 4. The loaded palette is made current: the DAC must
// hold it, and NearestColor of a colour taken from the input must be the
// lowest entry whose largest component difference is smallest.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/gfx.h"
#include "platform/script.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz_support::Check;

constexpr size_t kPaletteBytes = 768;

const std::string& InputFile() {
  static const std::string name = fuzz_support::PrivateFile("input.pal");
  return name;
}

int Distance(const Palette& palette, int entry, const uint8_t rgb[3]) {
  int distance = 0;
  for (int c = 0; c < 3; ++c)
    distance =
        std::max(distance, std::abs(rgb[c] - palette.rgb[static_cast<size_t>(entry) * 3 + c]));
  return distance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz_support::WriteBytes(InputFile(), data, size)) return 0;
  script::Reset();
  StartGraphics();

  std::unique_ptr<Palette> palette = LoadPalette(InputFile().c_str());
  Check(script::Transcript().empty()); // the loader reports nothing
  if (size < kPaletteBytes) {
    Check(palette == nullptr);
    return 0;
  }
  Check(palette != nullptr);
  for (size_t i = 0; i < kPaletteBytes; ++i) Check(palette->rgb[i] == data[i] / 4);

  Check(SetPalette(palette.get()) == nullptr);
  Check(std::memcmp(script::Dac(), palette->rgb.data(), kPaletteBytes) == 0);

  // The colour to look up: the three bytes after the palette when there
  // are any, the first three otherwise; both 8-bit and 6-bit values occur.
  const uint8_t* rgb = size >= kPaletteBytes + 3 ? data + kPaletteBytes : data;
  const int found = NearestColor(rgb[0], rgb[1], rgb[2]);
  const int distance = Distance(*palette, found, rgb);
  for (int j = 0; j < 256; ++j) {
    const int other = Distance(*palette, j, rgb);
    Check(other >= distance);
    if (j < found) Check(other > distance);
  }

  FreePalette(palette);
  Check(SetPalette(nullptr) == nullptr); // releasing the current palette made none current
  return 0;
}
