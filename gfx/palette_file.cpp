// Palette files. Apart from the DAC, so that a program that reads palettes
// needs no display.
#include "core/file_read.h"
#include "gfx/gfx.h"
#include "platform/file.h"

Result<std::unique_ptr<Palette>> ReadPaletteFile(const char* fileName) {
  if (fileName == nullptr) return OpenError("");
  const Result<platform::File> file = OpenFileForReading(fileName);
  if (!file) return file.error();
  auto palette = std::make_unique<Palette>();
  if (!ReadExactly(file->get(), palette->rgb)) return ReadError(fileName);
  for (uint8_t& component : palette->rgb) component = static_cast<uint8_t>(component / 4);
  return palette;
}

std::unique_ptr<Palette> LoadPalette(const char* fileName) {
  Result<std::unique_ptr<Palette>> palette = ReadPaletteFile(fileName);
  return palette ? std::move(*palette) : nullptr;
}
