// Fuzzes vexlan-tool's PNG writer: a picture of any size up to 64 x 64
// with any palette and pixels, encoded whole and row by row, must give the
// same bytes, and libpng must decode them back to the palette colours of
// the pixels (colour 255 see-through when asked for).
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "render/png_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzz_support::Check;
  if (size < 3) return 0;
  Image image;
  image.width = static_cast<uint16_t>(data[0] % 65);
  image.height = static_cast<uint16_t>(data[1] % 65);
  const auto colour255 = (data[2] & 1) != 0 ? Colour255::Transparent : Colour255::Opaque;
  size_t next = 3;
  auto take = [&]() -> uint8_t { return next < size ? data[next++] : 0; };
  Palette palette;
  for (uint8_t& component : palette.rgb) component = take() & 63;
  image.pixels.resize(size_t{image.width} * image.height);
  for (uint8_t& pixel : image.pixels) pixel = take();

  const std::optional<std::string> png = EncodeIndexedPng(image, palette, colour255);
  Check(png.has_value() == (image.width != 0 && image.height != 0));
  if (!png) return 0;

  std::ostringstream stream;
  IndexedPngWriter writer;
  Check(writer.Begin("-", stream, image.width, image.height, palette, colour255));
  for (size_t y = 0; y < image.height; ++y) {
    Check(writer.WriteRow(std::span(image.pixels).subspan(y * image.width, image.width)));
  }
  Check(writer.Finish());
  Check(stream.str() == *png);

  png_image decoded{};
  decoded.version = PNG_IMAGE_VERSION;
  Check(png_image_begin_read_from_memory(&decoded, png->data(), png->size()) != 0);
  Check(decoded.width == image.width && decoded.height == image.height);
  decoded.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(decoded));
  Check(png_image_finish_read(&decoded, nullptr, rgba.data(), 0, nullptr) != 0);
  auto widen = [](uint8_t six) { return static_cast<uint8_t>((six << 2) | (six >> 4)); };
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint8_t index = image.pixels[i];
    const bool clear = colour255 == Colour255::Transparent && index == 255;
    const uint8_t* pixel = &rgba[i * 4];
    Check(pixel[3] == (clear ? 0 : 255));
    if (clear) continue; // the simplified reader keeps no colour under alpha 0
    for (size_t c = 0; c < 3; ++c) Check(pixel[c] == widen(palette.rgb[index * 3 + c]));
  }
  return 0;
}
