// Indexed PNG files through libpng, written into memory or a row at a time
// into a file.
//
// libpng reports failures by a long jump to the setjmp of the call in
// progress, so every call into it is made from one of the small functions
// below, each with its own setjmp and nothing in its frame that a jump
// could skip the destruction of.
#include "render/png_file.h"

#include <png.h>

#include <array>

#include "platform/replacement_file.h"

// Where the bytes go: a string, a stream or a file written beside its
// target; `failed` once a write went wrong.
struct IndexedPngWriter::Parts {
  std::string* bytes = nullptr;
  std::ostream* stream = nullptr;
  ReplacementFile file;
  bool toFile = false;
  uint64_t offset = 0;
  bool failed = false;
  std::array<png_color, 256> colours{};
  std::array<png_byte, 256> alpha{};
  png_structp png = nullptr;
  png_infop info = nullptr;

  Parts() = default;
  Parts(const Parts&) = delete;
  Parts& operator=(const Parts&) = delete;
  ~Parts() { png_destroy_write_struct(&png, &info); }

  bool Write(const uint8_t* data, size_t length) {
    if (bytes != nullptr) {
      bytes->append(reinterpret_cast<const char*>(data), length);
    } else if (stream != nullptr) {
      stream->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
      failed = failed || !*stream;
    } else if (toFile) {
      failed = failed || !file.WriteAt(offset, std::span(data, length));
      offset += length;
    }
    return !failed;
  }
};

namespace {

using Parts = IndexedPngWriter::Parts;

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* parts = static_cast<Parts*>(png_get_io_ptr(png));
  if (!parts->Write(data, length)) png_error(png, "write failed");
}

void NoFlush(png_structp) {}

// Failures end the call in progress without a message; the caller reports.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

bool Start(Parts& parts, uint32_t width, uint32_t height, const Palette& palette,
           Colour255 colour255) {
  if (width == 0 || height == 0) return false;
  for (size_t i = 0; i < parts.colours.size(); ++i) {
    auto widen = [](uint8_t six) { return static_cast<png_byte>((six << 2) | (six >> 4)); };
    parts.colours[i] = {widen(palette.rgb[i * 3]), widen(palette.rgb[i * 3 + 1]),
                        widen(palette.rgb[i * 3 + 2])};
    parts.alpha[i] = i == 255 ? 0 : 255;
  }
  parts.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  parts.info = parts.png != nullptr ? png_create_info_struct(parts.png) : nullptr;
  if (parts.png == nullptr || parts.info == nullptr) return false;
  if (setjmp(png_jmpbuf(parts.png))) return false;
  png_set_write_fn(parts.png, &parts, WriteBytes, NoFlush);
  png_set_IHDR(parts.png, parts.info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(parts.png, parts.info, parts.colours.data(), static_cast<int>(parts.colours.size()));
  if (colour255 == Colour255::Transparent) {
    png_set_tRNS(parts.png, parts.info, parts.alpha.data(), static_cast<int>(parts.alpha.size()),
                 nullptr);
  }
  png_write_info(parts.png, parts.info);
  return true;
}

bool Row(Parts& parts, const uint8_t* row) {
  if (setjmp(png_jmpbuf(parts.png))) return false;
  png_write_row(parts.png, row);
  return true;
}

bool End(Parts& parts) {
  if (setjmp(png_jmpbuf(parts.png))) return false;
  png_write_end(parts.png, parts.info);
  return true;
}

} // namespace

std::optional<std::string> EncodeIndexedPng(const Image& image, const Palette& palette,
                                            Colour255 colour255) {
  std::string bytes;
  Parts parts;
  parts.bytes = &bytes;
  if (!Start(parts, image.width, image.height, palette, colour255)) return std::nullopt;
  for (size_t y = 0; y < image.height; ++y) {
    if (!Row(parts, image.pixels.data() + y * image.width)) return std::nullopt;
  }
  if (!End(parts)) return std::nullopt;
  return bytes;
}

IndexedPngWriter::IndexedPngWriter() : parts_(std::make_unique<Parts>()) {}

IndexedPngWriter::~IndexedPngWriter() = default;

bool IndexedPngWriter::Begin(const std::string& name, std::ostream& out, uint32_t width,
                             uint32_t height, const Palette& palette, Colour255 colour255) {
  if (name == "-") {
    parts_->stream = &out;
  } else {
    if (!parts_->file.Create(name)) return false;
    parts_->toFile = true;
  }
  parts_->failed = !Start(*parts_, width, height, palette, colour255);
  return !parts_->failed;
}

bool IndexedPngWriter::WriteRow(std::span<const uint8_t> row) {
  if (parts_->failed || parts_->png == nullptr) return false;
  parts_->failed = !Row(*parts_, row.data());
  return !parts_->failed;
}

bool IndexedPngWriter::Finish() {
  if (parts_->failed || parts_->png == nullptr) return false;
  parts_->failed = !End(*parts_);
  if (!parts_->failed && parts_->toFile) parts_->failed = !parts_->file.Commit();
  if (!parts_->failed && parts_->stream != nullptr) parts_->failed = !parts_->stream->flush();
  return !parts_->failed;
}
