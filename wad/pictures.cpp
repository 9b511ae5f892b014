// The five picture formats of the WAD, decoded into images, and the 16x16
// icon made from a decoded picture or straight from a lump.
//
// MakeIconFromLump is what the definition compiler uses: it looks up only
// the (at most 256) pixels that MakeIcon samples, but checks every column's
// posts as the decoder does (the unsampled columns without looking at their
// pixels), so a lump gives an icon exactly when it decodes, and the same
// icon.
//
// Pictures are stored column by column; images hold their pixels row after
// row. Decoding reads only inside the lump's bytes: a lump too short for
// its format, or a column offset or post that points past the lump's end,
// gives none, as does a post that runs past the picture's height and a
// shape or masked wall of kMaxPicturePixels pixels or more.
#include <algorithm>
#include <cstddef>

#include "core/little_endian.h"
#include "wad/wad.h"

namespace {

constexpr uint32_t kMaxPicturePixels = 65532;
constexpr uint8_t kEndOfColumn = 255;
constexpr uint8_t kFillRun = 254;
constexpr uint8_t kFillColour = 32;

using little_endian::GetU16;

void SetPixel(Image& image, uint32_t x, uint32_t y, uint8_t value) {
  image.pixels[static_cast<size_t>(y) * image.width + x] = value;
}

// Wall, floor and sky: every pixel (x, y) is byte start + columnHeight*x + y.
std::unique_ptr<Image> DecodeColumns(std::span<const uint8_t> lump, uint16_t width, uint16_t height,
                                     size_t start) {
  if (lump.size() < start + static_cast<size_t>(width) * height) return nullptr;
  auto image = NewImage(width, height);
  if (!image) return nullptr;
  // Transposed in 8x8 tiles so that both the column reads and the row
  // writes stay within a few cache lines.
  const uint8_t* source = lump.data() + start;
  uint8_t* target = image->pixels.data();
  constexpr uint32_t kTile = 8;
  for (uint32_t x0 = 0; x0 < width; x0 += kTile) {
    const uint32_t x1 = x0 + kTile < width ? x0 + kTile : width;
    for (uint32_t y0 = 0; y0 < height; y0 += kTile) {
      const uint32_t y1 = y0 + kTile < height ? y0 + kTile : height;
      for (uint32_t x = x0; x < x1; ++x) {
        const uint8_t* column = source + static_cast<size_t>(x) * height;
        for (uint32_t y = y0; y < y1; ++y) target[static_cast<size_t>(y) * width + x] = column[y];
      }
    }
  }
  return image;
}

// Shapes (column offsets from byte 10) and masked walls (from byte 12, with
// fill runs): the header fields a walk over the posts needs, or none when the
// lump cannot hold them.
struct PostsHeader {
  uint16_t width;
  uint16_t height;
  size_t table;
};

std::optional<PostsHeader> ReadPostsHeader(std::span<const uint8_t> lump, bool masked) {
  const size_t table = masked ? 12 : 10;
  if (lump.size() < 6) return std::nullopt;
  const uint16_t width = GetU16(lump, 2);
  const uint16_t height = GetU16(lump, 4);
  if (static_cast<uint32_t>(width) * height >= kMaxPicturePixels) return std::nullopt;
  if (lump.size() < table + 2 * static_cast<size_t>(width)) return std::nullopt;
  return PostsHeader{width, height, table};
}

// Walks the posts of the column starting at byte `p` with the format's
// checks, calling run(top, length, pixels) for each post; `pixels` is none
// for a fill run. False as soon as the lump turns out damaged.
template <typename Run>
bool WalkColumn(std::span<const uint8_t> lump, bool masked, uint32_t height, size_t p, Run&& run) {
  const size_t size = lump.size();
  for (;;) {
    if (p >= size) return false;
    const uint8_t top = lump[p];
    if (top == kEndOfColumn) return true;
    if (p + 1 >= size) return false;
    const uint8_t length = lump[p + 1];
    if (static_cast<uint32_t>(top) + length > height) return false;
    if (masked) {
      if (p + 2 >= size) return false;
      if (lump[p + 2] == kFillRun) {
        run(top, length, static_cast<const uint8_t*>(nullptr));
        p += 3;
        continue;
      }
    }
    if (p + 2 + length > size) return false;
    run(top, length, lump.data() + p + 2);
    p += 2 + static_cast<size_t>(length);
  }
}

size_t ColumnStart(std::span<const uint8_t> lump, const PostsHeader& header, uint32_t x) {
  return GetU16(lump, header.table + 2 * static_cast<size_t>(x));
}

// Every post of every column in column order: run(x, top, length, pixels).
template <typename Run>
bool WalkPosts(std::span<const uint8_t> lump, bool masked, const PostsHeader& header, Run&& run) {
  for (uint32_t x = 0; x < header.width; ++x) {
    const bool whole = WalkColumn(
        lump, masked, header.height, ColumnStart(lump, header, x),
        [&](uint32_t top, uint32_t length, const uint8_t* pixels) { run(x, top, length, pixels); });
    if (!whole) return false;
  }
  return true;
}

std::unique_ptr<Image> DecodePosts(std::span<const uint8_t> lump, bool masked) {
  const std::optional<PostsHeader> header = ReadPostsHeader(lump, masked);
  if (!header) return nullptr;
  auto image = NewImage(header->width, header->height);
  if (!image) return nullptr;
  const bool whole = WalkPosts(
      lump, masked, *header, [&](uint32_t x, uint32_t top, uint32_t length, const uint8_t* pixels) {
        for (uint32_t k = 0; k < length; ++k)
          SetPixel(*image, x, top + k, pixels != nullptr ? pixels[k] : kFillColour);
      });
  if (!whole) return nullptr;
  return image;
}

// Which pixels an icon samples: icon (iconColumn[i], iconRow[j]) is picture
// (sourceColumn[i], sourceRow[j]); source columns and rows ascend. Shared by
// MakeIcon and the lump samplers, so that both make the same icon.
struct IconSampling {
  uint32_t columns = 0;
  uint32_t rows = 0;
  uint32_t sourceColumn[16] = {};
  uint32_t iconColumn[16] = {};
  uint32_t sourceRow[16] = {};
  uint32_t iconRow[16] = {};
};

IconSampling SamplingFor(uint32_t w, uint32_t h, int alignment) {
  IconSampling s;
  const bool top = alignment == 1;
  uint32_t step = 0; // source pixels between samples; 0 for the sky's spacing
  uint32_t columnShift = 0;
  uint32_t rowShift = 0;
  if (w == 64 && h == 64) {
    s.columns = s.rows = 16;
    step = 4;
  } else if (w == 64 && h == 44) {
    s.columns = 16;
    s.rows = 11;
    step = 4;
    rowShift = top ? 0 : 5;
  } else if (w <= 128 && h <= 128) {
    s.columns = (16 * w) / 128;
    s.rows = (16 * h) / 128;
    step = 8;
    columnShift = (16 * (128 - w)) / 256;
    rowShift = top ? 0 : (16 * (128 - h)) / 128;
  } else if (w == 256 && h == 200) {
    s.columns = s.rows = 16;
  } else {
    return s;
  }
  const auto source = [step](uint32_t k) { return step != 0 ? step * k : (200 * k) / 16; };
  for (uint32_t i = 0; i < s.columns; ++i) {
    s.sourceColumn[i] = source(i);
    s.iconColumn[i] = i + columnShift;
  }
  for (uint32_t j = 0; j < s.rows; ++j) {
    s.sourceRow[j] = source(j);
    s.iconRow[j] = j + rowShift;
  }
  return s;
}

// Wall, floor and sky: the sampled pixels are bytes start + height*x + y.
bool SampleColumns(std::span<const uint8_t> lump, uint32_t width, uint32_t height, size_t start,
                   int alignment, std::span<uint8_t, 256> icon) {
  if (lump.size() < start + static_cast<size_t>(width) * height) return false;
  const IconSampling s = SamplingFor(width, height, alignment);
  for (uint32_t i = 0; i < s.columns; ++i) {
    const uint8_t* column = lump.data() + start + static_cast<size_t>(s.sourceColumn[i]) * height;
    for (uint32_t j = 0; j < s.rows; ++j)
      icon[16 * s.iconRow[j] + s.iconColumn[i]] = column[s.sourceRow[j]];
  }
  return true;
}

// Shapes and masked walls: every column's posts are checked as DecodePosts
// checks them, so that the same lumps are refused, but only the sampled
// columns look at their pixels, and only at the sampled rows.
bool SamplePosts(std::span<const uint8_t> lump, bool masked, int alignment,
                 std::span<uint8_t, 256> icon) {
  const std::optional<PostsHeader> header = ReadPostsHeader(lump, masked);
  if (!header) return false;
  const IconSampling s = SamplingFor(header->width, header->height, alignment);
  const auto nothing = [](uint32_t, uint32_t, const uint8_t*) {};
  uint32_t next = 0; // the next sampled column
  for (uint32_t x = 0; x < header->width; ++x) {
    const size_t start = ColumnStart(lump, *header, x);
    if (next == s.columns || s.sourceColumn[next] != x) {
      if (!WalkColumn(lump, masked, header->height, start, nothing)) return false;
      continue;
    }
    const uint32_t iconColumn = s.iconColumn[next++];
    const bool whole = WalkColumn(lump, masked, header->height, start,
                                  [&](uint32_t top, uint32_t length, const uint8_t* pixels) {
                                    for (uint32_t j = 0; j < s.rows; ++j) {
                                      const uint32_t row = s.sourceRow[j];
                                      if (row < top || row >= top + length) continue;
                                      icon[16 * s.iconRow[j] + iconColumn] =
                                          pixels != nullptr ? pixels[row - top] : kFillColour;
                                    }
                                  });
    if (!whole) return false;
  }
  return true;
}

std::unique_ptr<Image> ReadAndDecode(PictureKind kind, const char* fileName, int32_t offset,
                                     int32_t size) {
  const auto lump = ReadLump(fileName, offset, size);
  if (!lump) return nullptr;
  return DecodePicture(kind, *lump);
}

} // namespace

std::unique_ptr<Image> DecodePicture(PictureKind kind, std::span<const uint8_t> lump) {
  switch (kind) {
    case PictureKind::Wall:
      return DecodeColumns(lump, 64, 64, 0);
    case PictureKind::Floor:
      return DecodeColumns(lump, 128, 128, 8);
    case PictureKind::Sky:
      return DecodeColumns(lump, 256, 200, 0);
    case PictureKind::Shape:
      return DecodePosts(lump, false);
    case PictureKind::MaskedWall:
      return DecodePosts(lump, true);
    case PictureKind::NoPicture:
      break;
  }
  return nullptr;
}

std::unique_ptr<Image> ReadWallPicture(const char* fileName, int32_t offset, int32_t size) {
  return ReadAndDecode(PictureKind::Wall, fileName, offset, size);
}
std::unique_ptr<Image> ReadFloorPicture(const char* fileName, int32_t offset, int32_t size) {
  return ReadAndDecode(PictureKind::Floor, fileName, offset, size);
}
std::unique_ptr<Image> ReadSkyPicture(const char* fileName, int32_t offset, int32_t size) {
  return ReadAndDecode(PictureKind::Sky, fileName, offset, size);
}
std::unique_ptr<Image> ReadShapePicture(const char* fileName, int32_t offset, int32_t size) {
  return ReadAndDecode(PictureKind::Shape, fileName, offset, size);
}
std::unique_ptr<Image> ReadMaskedWallPicture(const char* fileName, int32_t offset, int32_t size) {
  return ReadAndDecode(PictureKind::MaskedWall, fileName, offset, size);
}

std::unique_ptr<Image> ReadLumpPicture(PictureKind kind, const char* fileName, int32_t offset,
                                       int32_t size) {
  switch (kind) {
    case PictureKind::Wall:
      return ReadWallPicture(fileName, offset, size);
    case PictureKind::Floor:
      return ReadFloorPicture(fileName, offset, size);
    case PictureKind::Sky:
      return ReadSkyPicture(fileName, offset, size);
    case PictureKind::Shape:
      return ReadShapePicture(fileName, offset, size);
    case PictureKind::MaskedWall:
      return ReadMaskedWallPicture(fileName, offset, size);
    case PictureKind::NoPicture:
      break;
  }
  return nullptr;
}

std::unique_ptr<Image> MakeIcon(const Image& picture, int alignment) {
  auto icon = NewImage(16, 16);
  if (!icon) return nullptr;
  const uint32_t w = picture.width;
  const uint32_t h = picture.height;
  // A picture whose pixel block does not match its size is not sampled.
  if (picture.pixels.size() < static_cast<size_t>(w) * h) return icon;
  const IconSampling s = SamplingFor(w, h, alignment);
  for (uint32_t j = 0; j < s.rows; ++j)
    for (uint32_t i = 0; i < s.columns; ++i)
      SetPixel(*icon, s.iconColumn[i], s.iconRow[j],
               picture.pixels[static_cast<size_t>(s.sourceRow[j]) * w + s.sourceColumn[i]]);
  return icon;
}

bool MakeIconFromLump(PictureKind kind, std::span<const uint8_t> lump, int alignment,
                      std::span<uint8_t, 256> icon) {
  std::fill(icon.begin(), icon.end(), uint8_t{255});
  switch (kind) {
    case PictureKind::Wall:
      return SampleColumns(lump, 64, 64, 0, alignment, icon);
    case PictureKind::Floor:
      return SampleColumns(lump, 128, 128, 8, alignment, icon);
    case PictureKind::Sky:
      return SampleColumns(lump, 256, 200, 0, alignment, icon);
    case PictureKind::Shape:
      return SamplePosts(lump, false, alignment, icon);
    case PictureKind::MaskedWall:
      return SamplePosts(lump, true, alignment, icon);
    case PictureKind::NoPicture:
      break;
  }
  return false;
}

std::unique_ptr<Image> MakeIconFromLump(PictureKind kind, std::span<const uint8_t> lump,
                                        int alignment) {
  auto icon = NewImage(16, 16);
  if (!icon ||
      !MakeIconFromLump(kind, lump, alignment, std::span<uint8_t, 256>(icon->pixels.data(), 256)))
    return nullptr;
  return icon;
}
