// Indexed PNG files through libpng, written into memory.
#include <png.h>

#include <array>

#include "programs/vexlan-tool/tool_internal.h"

namespace vexlan_tool {
namespace {

// libpng calls this for each piece of the file it produces; the io pointer is the string that
// EncodeIndexedPng registered, so the pieces collect there in order.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// Given a null flush function, libpng would use its own, which treats the io pointer as a FILE.
void NoFlush(png_structp) {}

} // namespace

std::optional<std::string> EncodeIndexedPng(const Image& image, const Palette& palette,
                                            Colour255 colour255) {
  if (image.width == 0 || image.height == 0) return std::nullopt;
  // Everything that the error jump could skip is made before setjmp.
  std::string bytes;
  std::array<png_color, 256> colours{};
  std::array<png_byte, 256> alpha{};
  for (size_t i = 0; i < colours.size(); ++i) {
    // Repeating the top two bits at the bottom spreads 0 to 63 over the full byte range: 63 gives
    // 252 | 3 = 255, 32 gives 130.
    auto widen = [](uint8_t six) { return static_cast<png_byte>((six << 2) | (six >> 4)); };
    colours[i] = {widen(palette.rgb[i * 3]), widen(palette.rgb[i * 3 + 1]),
                  widen(palette.rgb[i * 3 + 2])};
    alpha[i] = i == 255 ? 0 : 255;
  }
  std::vector<png_bytep> rows(image.height);
  for (size_t y = 0; y < rows.size(); ++y) {
    // The rows point into the image without a copy, so its pixels must hold width * height bytes,
    // row after row.
    rows[y] = const_cast<png_bytep>(image.pixels.data() + y * image.width);
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // setjmp returns 0 at first; a libpng error in the calls below jumps back here with another
  // value, and the function ends with none.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return std::nullopt;
  }
  png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  // Without this chunk every index is opaque, 255 included.
  if (colour255 == Colour255::Transparent) {
    png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
  }
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

} // namespace vexlan_tool
