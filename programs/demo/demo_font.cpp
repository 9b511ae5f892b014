// The demo font: 3-pixel glyphs in 4-pixel cells, 6 rows high (5 rows for
// capitals and digits, lower-case x-height of 3 or 4 rows, one descender row).
#include <array>
#include <cstring>

#include "programs/demo/demo_internal.h"

namespace demo {
namespace {

// Glyphs of the codes 32..126, top row first, rows separated by spaces; '#'
// is a set pixel. Rows left out at the bottom are blank.
constexpr std::array<const char*, 95> kGlyphs = {
    "...",                     // space
    ".#. .#. .#. ... .#.",     // !
    "#.# #.#",                 // "
    "#.# ### #.# ### #.#",     // #
    ".#. ### ##. .## ### .#.", // $
    "#.# ..# .#. #.. #.#",     // %
    ".#. #.# .#. #.# .##",     // &
    ".#. .#.",                 // '
    "..# .#. .#. .#. ..#",     // (
    "#.. .#. .#. .#. #..",     // )
    "... #.# .#. #.#",         // *
    "... .#. ### .#.",         // +
    "... ... ... .#. .#. #..", // ,
    "... ... ###",             // -
    "... ... ... ... .#.",     // .
    "..# ..# .#. #.. #..",     // /
    ".#. ##. #.# .## .#.",     // 0
    ".#. ##. .#. .#. ###",     // 1
    ".#. #.# ..# .#. ###",     // 2
    "##. ..# .#. ..# ##.",     // 3
    "#.# #.# ### ..# ..#",     // 4
    "### #.. ##. ..# ##.",     // 5
    ".## #.. ### #.# ###",     // 6
    "### ..# .#. .#. .#.",     // 7
    "### #.# ### #.# ###",     // 8
    "### #.# ### ..# ##.",     // 9
    "... .#. ... .#.",         // :
    "... .#. ... .#. .#. #..", // ;
    "..# .#. #.. .#. ..#",     // <
    "... ### ... ###",         // =
    "#.. .#. ..# .#. #..",     // >
    "##. ..# .#. ... .#.",     // ?
    ".#. #.# ### #.. .##",     // @
    ".#. #.# ### #.# #.#",     // A
    "##. #.# ##. #.# ##.",     // B
    ".## #.. #.. #.. .##",     // C
    "##. #.# #.# #.# ##.",     // D
    "### #.. ##. #.. ###",     // E
    "### #.. ##. #.. #..",     // F
    ".## #.. #.# #.# .##",     // G
    "#.# #.# ### #.# #.#",     // H
    "### .#. .#. .#. ###",     // I
    "..# ..# ..# #.# .#.",     // J
    "#.# ##. #.. ##. #.#",     // K
    "#.. #.. #.. #.. ###",     // L
    "#.# ### #.# #.# #.#",     // M
    "##. #.# #.# #.# #.#",     // N
    ".#. #.# #.# #.# .#.",     // O
    "##. #.# ##. #.. #..",     // P
    ".#. #.# #.# ##. .##",     // Q
    "##. #.# ##. #.# #.#",     // R
    ".## #.. .#. ..# ##.",     // S
    "### .#. .#. .#. .#.",     // T
    "#.# #.# #.# #.# ###",     // U
    "#.# #.# #.# .#. .#.",     // V
    "#.# #.# #.# ### #.#",     // W
    "#.# #.# .#. #.# #.#",     // X
    "#.# #.# .#. .#. .#.",     // Y
    "### ..# .#. #.. ###",     // Z
    "##. #.. #.. #.. ##.",     // [
    "#.. #.. .#. ..# ..#",     // backslash
    ".## ..# ..# ..# .##",     // ]
    ".#. #.#",                 // ^
    "... ... ... ... ... ###", // _
    "#.. .#.",                 // `
    "... ##. .## #.# .##",     // a
    "#.. #.. ##. #.# ##.",     // b
    "... ... .## #.. .##",     // c
    "..# ..# .## #.# .##",     // d
    "... .#. #.# ##. .##",     // e
    "..# .#. ### .#. .#.",     // f
    "... .## #.# .## ..# ##.", // g
    "#.. #.. ##. #.# #.#",     // h
    ".#. ... ##. .#. ###",     // i
    "..# ... ..# ..# #.# .#.", // j
    "#.. #.. #.# ##. #.#",     // k
    "##. .#. .#. .#. .##",     // l
    "... ... ### ### #.#",     // m
    "... ... ##. #.# #.#",     // n
    "... ... .#. #.# .#.",     // o
    "... ... ##. #.# ##. #..", // p
    "... ... .## #.# .## ..#", // q
    "... ... .## #.. #..",     // r
    "... .## #.. ..# ##.",     // s
    ".#. .#. ### .#. ..#",     // t
    "... ... #.# #.# .##",     // u
    "... ... #.# .#. .#.",     // v
    "... ... #.# ### ###",     // w
    "... ... #.# .#. #.#",     // x
    "... ... #.# #.# .## ##.", // y
    "... ... ##. .#. .##",     // z
    ".## .#. ##. .#. .##",     // {
    ".#. .#. .#. .#. .#. .#.", // |
    "##. .#. .## .#. ##.",     // }
    "... ... ##. .##",         // ~
};

} // namespace

bool GlyphPixel(int code, int x, int y) {
  if (code < 32 || code > 126 || x < 0 || x > 2 || y < 0 || y >= kGlyphHeight) return false;
  const char* rows = kGlyphs[static_cast<size_t>(code - 32)];
  const size_t at = At(x, y, 4); // three pixels and a space per row
  return at < std::strlen(rows) && rows[at] == '#';
}

std::vector<uint8_t> MakeFont() {
  constexpr int kSheetWidth = 16 * kGlyphWidth;
  std::vector<uint8_t> file = {kGlyphWidth, 0, kGlyphHeight, 0};
  std::vector<uint8_t> sheet(At(0, 16 * kGlyphHeight, kSheetWidth), kTransparent);
  const uint8_t white = Shade(kGrey, 15);
  for (int code = 32; code <= 126; ++code) {
    const int left = (code % 16) * kGlyphWidth;
    const int top = (code / 16) * kGlyphHeight;
    for (int y = 0; y < kGlyphHeight; ++y) {
      for (int x = 0; x < 3; ++x) {
        if (GlyphPixel(code, x, y)) {
          sheet[At(left + x, top + y, kSheetWidth)] = white;
        }
      }
    }
  }
  file.insert(file.end(), sheet.begin(), sheet.end());
  return file;
}

} // namespace demo
