// The drawing layer: the 320x200 screen, the palette, the font, images and
// the drawing operations, all writing straight into screen memory.
//
// Design notes:
// - The graphics state is one program-wide record, `gGraphics`. The current
//   palette and font are non-owning pointers: whoever loaded them owns them
//   (a std::unique_ptr) and makes them current with SetPalette/SelectFont;
//   before releasing they make none current again.
// - Images keep the width and height that they were made with; pixels are
//   row after row, 255 is transparent when drawn.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/error.h"
#include "platform/platform.h"

struct ClipRect {
  int16_t x;
  int16_t y;
  int16_t width;
  int16_t height;
};

struct Palette {
  std::array<uint8_t, 768> rgb{}; // red, green, blue of entries 0..255, each 0..63
};

struct Font {
  uint16_t width = 0;         // glyph width W
  uint16_t height = 0;        // glyph height H
  std::vector<uint8_t> sheet; // 16*W wide, 16*H high, row after row
};

struct Image {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> pixels; // width*height bytes, row after row
};

struct GraphicsState {
  uint8_t* screen = nullptr; // 64,000 bytes, pixel (x, y) at y*320 + x
  ClipRect clip{0, 0, 320, 200};
  const Palette* palette = nullptr;
  const Font* font = nullptr;
  // Last mouse state seen by PollMouse.
  uint16_t mouseButtons = 0;
  int16_t mouseX = 0;
  int16_t mouseY = 0;
};

extern GraphicsState gGraphics;

// The 64,000 bytes of screen memory that the drawing operations write,
// pixel (x, y) at y*320 + x.
uint8_t* ScreenPixels();

// Graphics start-up: screen location, clip rectangle, no palette, no font,
// mouse state zero. Runs once before the shell (and in tests before each case).
void StartGraphics();

// Mode 13h, then mouse driver reset and light-pen emulation. False when the
// display cannot be opened (the platform has printed its one line).
bool EnterGraphics();
void LeaveGraphics(); // mode 03h

// The palette file, or the open error or a read error (fewer than 768
// bytes). LoadPalette is the same without the reason.
Result<std::unique_ptr<Palette>> ReadPaletteFile(const char* fileName);
std::unique_ptr<Palette> LoadPalette(const char* fileName);
void FreePalette(std::unique_ptr<Palette>& palette);
// Loads the DAC when `palette` is not none; makes it current; returns the
// previous current palette.
const Palette* SetPalette(const Palette* palette);
uint8_t NearestColor(uint8_t red, uint8_t green, uint8_t blue);
// The same search in a given palette (the current one plays no part).
uint8_t NearestColor(const Palette& palette, uint8_t red, uint8_t green, uint8_t blue);

// The font file, or the open error or a read error (a header or sheet cut
// short). LoadFont is the same without the reason.
Result<std::unique_ptr<Font>> ReadFontFile(const char* fileName);
std::unique_ptr<Font> LoadFont(const char* fileName);
void FreeFont(std::unique_ptr<Font>& font);
const Font* SelectFont(const Font* font);

std::unique_ptr<Image> NewImage(uint16_t width, uint16_t height); // all 255
void FreeImage(std::unique_ptr<Image>& image);

void ClearScreen(uint8_t colour);
void DrawFrame(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t colour);
void DrawChar(int16_t x, int16_t y, uint8_t code);
void DrawText(int16_t x, int16_t y, const char* text);
void DrawImage(int16_t x, int16_t y, const Image* image);
