// Font files. Apart from the drawing, so that a program that reads fonts
// needs no display.
#include "core/file_read.h"
#include "core/little_endian.h"
#include "gfx/gfx.h"
#include "platform/file.h"

namespace {

using little_endian::GetU16;

} // namespace

Result<std::unique_ptr<Font>> ReadFontFile(const char* fileName) {
  if (fileName == nullptr) return OpenError("");
  const Result<platform::File> file = OpenFileForReading(fileName);
  if (!file) return file.error();
  uint8_t header[4];
  if (!ReadExactly(file->get(), header)) return ReadError(fileName);
  auto font = std::make_unique<Font>();
  font->width = GetU16(header, 0);
  font->height = GetU16(header, 2);
  const size_t sheetBytes = size_t{256} * font->width * font->height;
  // A sheet longer than what is left of the file is refused before the
  // allocation, so a damaged header cannot ask for gigabytes.
  if (!ReadRange(file->get(), sizeof header, sheetBytes, font->sheet)) return ReadError(fileName);
  return font;
}

std::unique_ptr<Font> LoadFont(const char* fileName) {
  Result<std::unique_ptr<Font>> font = ReadFontFile(fileName);
  return font ? std::move(*font) : nullptr;
}
