// Font files and text drawing.
#include "core/file_read.h"
#include "core/little_endian.h"
#include "gfx/clip.h"
#include "platform/file.h"

namespace {

using little_endian::GetU16;

size_t SheetBytes(const Font& font) { return size_t{256} * font.width * font.height; }

// One glyph with its top-left corner at (x, y), in int so that positions
// past the 16-bit range stay where they are.
void DrawGlyph(const Font& font, int x, int y, uint8_t code) {
  const size_t rowBytes = size_t{16} * font.width;
  const uint8_t* glyph =
      font.sheet.data() + (code / 16) * font.height * rowBytes + (code % 16) * size_t{font.width};
  gfx_internal::BlitTransparent(x, y, font.width, font.height, glyph, rowBytes);
}

// A font whose sheet is shorter than its glyph size says is never read.
const Font* UsableFont() {
  const Font* font = gGraphics.font;
  if (font == nullptr || font->width == 0 || font->height == 0) return nullptr;
  if (font->sheet.size() < SheetBytes(*font)) return nullptr;
  return font;
}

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
  const size_t sheetBytes = SheetBytes(*font);
  // A sheet longer than what is left of the file is refused before the
  // allocation, so a damaged header cannot ask for gigabytes.
  if (!ReadRange(file->get(), sizeof header, sheetBytes, font->sheet)) return ReadError(fileName);
  return font;
}

std::unique_ptr<Font> LoadFont(const char* fileName) {
  Result<std::unique_ptr<Font>> font = ReadFontFile(fileName);
  return font ? std::move(*font) : nullptr;
}

void FreeFont(std::unique_ptr<Font>& font) {
  // Releasing the current font makes none current rather than leaving a
  // dangling reference.
  if (font && gGraphics.font == font.get()) gGraphics.font = nullptr;
  font.reset();
}

const Font* SelectFont(const Font* font) {
  const Font* previous = gGraphics.font;
  gGraphics.font = font;
  return previous;
}

void DrawChar(int16_t x, int16_t y, uint8_t code) {
  if (const Font* font = UsableFont()) DrawGlyph(*font, x, y, code);
}

void DrawText(int16_t x, int16_t y, const char* text) {
  const Font* font = UsableFont();
  if (font == nullptr || text == nullptr) return;
  const int right = gfx_internal::CurrentDrawArea().right;
  // Character k goes to x + k * W; once that is past the right of the draw
  // area no later character can show.
  for (int k = 0, at = x; text[k] != '\0' && at < right; ++k, at += font->width)
    DrawGlyph(*font, at, y, static_cast<uint8_t>(text[k]));
}
