// Images: making and releasing them (drawing is in draw.cpp, beside the
// screen it draws on, so that a program that only decodes pictures needs
// no display).
#include "gfx/gfx.h"

std::unique_ptr<Image> NewImage(uint16_t width, uint16_t height) {
  auto image = std::make_unique<Image>();
  image->width = width;
  image->height = height;
  image->pixels.assign(size_t{width} * height, 255);
  return image;
}

void FreeImage(std::unique_ptr<Image>& image) { image.reset(); }
