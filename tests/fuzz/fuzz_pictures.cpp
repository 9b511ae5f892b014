// Fuzzes the picture decoders and the icon maker.
//
// Input: byte 0 picks the picture kind (mod 6), byte 1 the icon alignment,
// the rest is the lump. The decoded picture, if any, is turned into icons,
// and the icon sampled straight from the lump must be there exactly when
// the picture is, with the same pixels;
// the same bytes also make a raw image of a chosen size for MakeIcon, so
// that every size case of the icon maker is reached.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "gfx/gfx.h"
#include "wad/wad.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckIcon(const Image& picture, int alignment) {
  auto icon = MakeIcon(picture, alignment);
  if (!icon) return;
  Check(icon->width == 16 && icon->height == 16 && icon->pixels.size() == 256);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const auto kind = static_cast<PictureKind>(data[0] % 6);
  const int alignment = data[1] % 3; // 2 stands for any value other than 0 and 1
  const std::span<const uint8_t> lump(data + 2, size - 2);

  auto picture = DecodePicture(kind, lump);
  const auto sampled = MakeIconFromLump(kind, lump, alignment);
  Check((sampled != nullptr) == (picture != nullptr));
  if (picture) {
    Check(kind != PictureKind::NoPicture);
    Check(picture->pixels.size() == size_t{picture->width} * picture->height);
    Check(size_t{picture->width} * picture->height < 65532);
    CheckIcon(*picture, alignment);
    Check(MakeIcon(*picture, alignment)->pixels == sampled->pixels);
  }

  // A raw picture: width and height from the first lump bytes, pixels from
  // the rest (repeated), sizes kept within an image's pixel limit.
  if (lump.size() >= 4) {
    Image raw;
    raw.width = static_cast<uint16_t>((lump[0] | (lump[1] << 8)) % 330);
    raw.height = static_cast<uint16_t>((lump[2] | (lump[3] << 8)) % 210);
    const size_t pixels = size_t{raw.width} * raw.height;
    const std::span<const uint8_t> source = lump.subspan(4);
    raw.pixels.resize(pixels, 255);
    if (!source.empty())
      for (size_t i = 0; i < pixels; ++i) raw.pixels[i] = source[i % source.size()];
    CheckIcon(raw, alignment);
  }
  return 0;
}
