// Fuzzes the font loader and text drawing.
//
// Input: bytes 0-1 and 2-3 are the text position x and y (signed,
// little-endian), byte 4 the background colour, byte 5 the text length n;
// the next n bytes are the text (cut at a NUL, as DrawText reads it) and the
// rest is the font file. A font loads exactly when the file holds its whole
// sheet, and then holds the file's bytes. The text is drawn over the
// background and the screen is compared pixel by pixel with a drawing made
// here from the glyph layout, clipped to the 320x200 screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "gfx/gfx.h"
#include "platform/script.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz_support::Check;

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr size_t kParameterBytes = 6;

const std::string& InputFile() {
  static const std::string name = fuzz_support::PrivateFile("input.fon");
  return name;
}

// The screen that drawing `text` at (x, y) over `background` must give.
std::vector<uint8_t> ExpectedScreen(const Font& font, int x, int y, const std::string& text,
                                    uint8_t background) {
  std::vector<uint8_t> screen(size_t{kWidth} * kHeight, background);
  const int w = font.width;
  const int h = font.height;
  for (size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<uint8_t>(text[k]);
    const long left = x + static_cast<long>(k) * w;
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        const long px = left + i;
        const long py = y + j;
        if (px < 0 || px >= kWidth || py < 0 || py >= kHeight) continue;
        const size_t sheetRow = size_t{c / 16u} * h + j;
        const size_t sheetColumn = size_t{c % 16u} * w + i;
        const uint8_t pixel = font.sheet[sheetRow * 16 * w + sheetColumn];
        if (pixel != 255) screen[static_cast<size_t>(py * kWidth + px)] = pixel;
      }
    }
  }
  return screen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kParameterBytes) return 0;
  const std::span<const uint8_t> input(data, size);
  const auto x = static_cast<int16_t>(little_endian::GetU16(input, 0));
  const auto y = static_cast<int16_t>(little_endian::GetU16(input, 2));
  const uint8_t background = data[4];
  const size_t textBytes = std::min<size_t>(data[5], size - kParameterBytes);
  const char* textStart = reinterpret_cast<const char*>(data + kParameterBytes);
  const std::string text(textStart, strnlen(textStart, textBytes));
  const std::span<const uint8_t> file = input.subspan(kParameterBytes + textBytes);
  if (!fuzz_support::WriteBytes(InputFile(), file.data(), file.size())) return 0;

  script::Reset();
  StartGraphics();
  std::unique_ptr<Font> font = LoadFont(InputFile().c_str());
  Check(script::Transcript().empty()); // the loader reports nothing
  if (file.size() < 4) {
    Check(font == nullptr);
    return 0;
  }
  const uint16_t w = little_endian::GetU16(file, 0);
  const uint16_t h = little_endian::GetU16(file, 2);
  const uint64_t sheetBytes = uint64_t{256} * w * h;
  if (file.size() - 4 < sheetBytes) {
    Check(font == nullptr);
    return 0;
  }
  Check(font != nullptr);
  Check(font->width == w && font->height == h);
  Check(font->sheet.size() == sheetBytes);
  Check(sheetBytes == 0 || std::memcmp(font->sheet.data(), file.data() + 4, sheetBytes) == 0);

  ClearScreen(background);
  Check(SelectFont(font.get()) == nullptr);
  DrawText(x, y, text.c_str());
  const std::vector<uint8_t> expected = ExpectedScreen(*font, x, y, text, background);
  Check(std::memcmp(script::Screen(), expected.data(), expected.size()) == 0);

  FreeFont(font);
  Check(SelectFont(nullptr) == nullptr); // releasing the current font made none current
  return 0;
}
