// Placeholders until the drawing layer is built; each is removed when implemented.
#include "gfx/gfx.h"
#include "gfx/input.h"

// The real drawing, palette and input sources define these same names, so a program links either
// them or these; both together would give duplicate definitions.
GraphicsState gGraphics;
void StartGraphics() {}
// False is also the real function's answer when the mode cannot be set, so callers take their path
// without graphics.
bool EnterGraphics() { return false; }
void LeaveGraphics() {}
std::unique_ptr<Palette> LoadPalette(const char*) { return nullptr; }
// Still releases what it is given and leaves the pointer null.
void FreePalette(std::unique_ptr<Palette>& p) { p.reset(); }
const Palette* SetPalette(const Palette*) { return nullptr; }
uint8_t NearestColor(uint8_t, uint8_t, uint8_t) { return 0; }
std::unique_ptr<Font> LoadFont(const char*) { return nullptr; }
void FreeFont(std::unique_ptr<Font>& f) { f.reset(); }
const Font* SelectFont(const Font*) { return nullptr; }
std::unique_ptr<Image> NewImage(uint16_t, uint16_t) { return nullptr; }
void FreeImage(std::unique_ptr<Image>& i) { i.reset(); }
void ClearScreen(uint8_t) {}
void DrawFrame(int16_t, int16_t, int16_t, int16_t, uint8_t) {}
void DrawChar(int16_t, int16_t, uint8_t) {}
void DrawText(int16_t, int16_t, const char*) {}
void DrawImage(int16_t, int16_t, const Image*) {}
void ShowMouse() {}
void HideMouse() {}
MouseReading ReadMouse() { return {0, 0, 0}; }
uint8_t PollMouse() { return 0; }
bool KeyWaiting() { return false; }
// 27 is Escape, so a loop that waits for that key ends.
uint8_t ReadKeyByte() { return 27; }
uint16_t PollKey() { return 0; }
void FlushInput() {}
