// The demo font's glyphs are told apart at a glance: read back from the
// font file the demo maker writes, every two letters or digits differ in at
// least two pixels, and the pairs that a reader mixes up in small type
// differ in at least two rows, so that their shapes differ and not only a
// detail.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "programs/demo/demo_internal.h"

namespace {

// The set pixels of a glyph of the font file, as (column, row).
using Glyph = std::set<std::pair<int, int>>;

Glyph GlyphOf(const std::vector<uint8_t>& file, unsigned char code) {
  const int width = file[0] | file[1] << 8;
  const int height = file[2] | file[3] << 8;
  const int sheetWidth = 16 * width;
  Glyph glyph;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      const size_t at = 4 + static_cast<size_t>(((code / 16) * height + j) * sheetWidth +
                                                (code % 16) * width + i);
      if (file.at(at) != 255) glyph.insert({i, j});
    }
  return glyph;
}

Glyph Difference(const Glyph& a, const Glyph& b) {
  Glyph out;
  for (const auto& p : a)
    if (!b.count(p)) out.insert(p);
  for (const auto& p : b)
    if (!a.count(p)) out.insert(p);
  return out;
}

TEST(DemoFont, LettersAndDigitsDifferInAtLeastTwoPixels) {
  const std::vector<uint8_t> file = demo::MakeFont();
  std::string characters;
  for (char c = '0'; c <= '9'; ++c) characters += c;
  for (char c = 'A'; c <= 'Z'; ++c) characters += c;
  for (char c = 'a'; c <= 'z'; ++c) characters += c;
  for (size_t k = 0; k < characters.size(); ++k)
    for (size_t n = k + 1; n < characters.size(); ++n) {
      const auto a = static_cast<unsigned char>(characters[k]);
      const auto b = static_cast<unsigned char>(characters[n]);
      EXPECT_GE(Difference(GlyphOf(file, a), GlyphOf(file, b)).size(), 2u)
          << characters[k] << " and " << characters[n];
    }
}

TEST(DemoFont, PairsThatAreMixedUpDifferInTwoRowsAtLeast) {
  const std::vector<uint8_t> file = demo::MakeFont();
  const char* pairs[] = {"rv", "MH", "MW", "HW", "HK", "KX", "uv", "OU", "O0",
                         "OV", "UV", "8B", "8O", "Il", "1l", "1I", "2Z", "5S",
                         "DO", "hn", "nm", "ce", "oa", "gq", "i1", "j1"};
  for (const char* pair : pairs) {
    const Glyph difference = Difference(GlyphOf(file, static_cast<unsigned char>(pair[0])),
                                        GlyphOf(file, static_cast<unsigned char>(pair[1])));
    std::set<int> rows;
    for (const auto& [column, row] : difference) rows.insert(row);
    EXPECT_GE(rows.size(), 2u) << pair[0] << " and " << pair[1];
  }
}

} // namespace
