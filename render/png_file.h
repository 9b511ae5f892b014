// Indexed PNG files of pictures through a palette, written whole into
// memory or a row at a time into a file (libpng underneath).
//
// Design notes:
// - The row writer holds only libpng's own buffers, so a picture far larger
//   than memory (a whole level at a large scale) is written as it is drawn.
// - A file is written beside its target and moved over it at the end, as
//   every other file the programs write; an unfinished one is removed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "gfx/gfx.h"

// Whether colour 255 is see-through in a PNG (a picture's transparent
// pixels) or a colour like any other (a copy of what the screen shows).
enum class Colour255 { Transparent, Opaque };
// An 8-bit indexed PNG of the image through the palette (6-bit components
// widened to 8 bits). None when libpng fails or the image is empty.
std::optional<std::string> EncodeIndexedPng(const Image& image, const Palette& palette,
                                            Colour255 colour255 = Colour255::Transparent);

// The same written a row at a time, top to bottom, to the file NAME
// (beside it, moved over it by Finish) or, for "-", to `out`; only libpng's
// own buffers are held, whatever the size of the picture.
class IndexedPngWriter {
 public:
  IndexedPngWriter();
  ~IndexedPngWriter(); // a file not finished is removed
  IndexedPngWriter(const IndexedPngWriter&) = delete;
  IndexedPngWriter& operator=(const IndexedPngWriter&) = delete;

  // Makes the output and writes the header; false when either fails or the
  // picture is empty.
  bool Begin(const std::string& name, std::ostream& out, uint32_t width, uint32_t height,
             const Palette& palette, Colour255 colour255);
  // The next row of `width` pixels; false once anything has failed.
  bool WriteRow(std::span<const uint8_t> row);
  // After the last row: ends the picture and moves the file over NAME.
  bool Finish();

  struct Parts;

 private:
  std::unique_ptr<Parts> parts_;
};
