// Images: making, releasing and drawing them.
#include "gfx/clip.h"

std::unique_ptr<Image> NewImage(uint16_t width, uint16_t height) {
  auto image = std::make_unique<Image>();
  image->width = width;
  image->height = height;
  image->pixels.assign(size_t{width} * height, 255);
  return image;
}

void FreeImage(std::unique_ptr<Image>& image) { image.reset(); }

void DrawImage(int16_t x, int16_t y, const Image* image) {
  if (image == nullptr) return;
  // An image whose pixels fall short of width * height is never read.
  if (image->pixels.size() < size_t{image->width} * image->height) return;
  gfx_internal::BlitTransparent(x, y, image->width, image->height, image->pixels.data(),
                                image->width);
}
