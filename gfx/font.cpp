// The current font and text drawing.
#include "gfx/clip.h"

namespace {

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
