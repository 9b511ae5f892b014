/*
 * Puts the program into a known state for a test, gives it a directory of its own and moves bytes
 * between files and memory. File names are used as given, so a relative name lands in the
 * temporary directory while a TempDir lives. Screen pictures are built from the script backend's
 * pixels and DAC and can be saved to a folder under the build directory.
 */
#include "tests/support/test_support.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "core/little_endian.h"
#include "editor/editor.h"
#include "gfx/gfx.h"
#include "platform/script.h"
#include "shell/program_state.h"

namespace testing_support {

void ResetAll() {
  script::Reset();
  // Assigning a whole new object also resets fields that are added to ProgramState later.
  gProgram = ProgramState{};
  StartGraphics();
}

TempDir::TempDir() {
  previous_ = std::filesystem::current_path();
  // mkdtemp replaces the six X's in place, so it needs this writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "vexlan-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  path_ = made != nullptr ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The directory is left before it is removed. The error_code overloads report a failure instead
  // of throwing from the destructor.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  WriteFile(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& name) {
  // A file that cannot be opened gives an empty result, the same as an empty file.
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string PictureDir() {
  const std::string dir = std::string(VEXLAN_BUILD_DIR) + "/pictures";
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  return dir;
}

bool WriteScreenPng(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // Made before the setjmp below: an error inside libpng jumps back past
  // every object made after it without running its destructor.
  std::vector<png_byte> row(platform::kScreenWidth * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // An error in a later libpng call returns here with setjmp nonzero, so this branch cleans up for
  // those too. The null tests come first because png_jmpbuf needs a valid png.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, platform::kScreenWidth, platform::kScreenHeight, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const uint8_t* screen = script::Screen();
  const uint8_t* dac = script::Dac();
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      const uint8_t index = screen[y * platform::kScreenWidth + x];
      for (int c = 0; c < 3; ++c) {
        const int six = dac[index * 3 + c] & 63;
        // Widens 6 bits to 8 by repeating the top two bits below, so 63 becomes 255 and 50 becomes
        // 203.
        row[x * 3 + c] = static_cast<png_byte>((six << 2) | (six >> 4));
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the buffered data, so a late write error shows up only here.
  return std::fclose(file) == 0;
}

void PutU16(std::vector<uint8_t>& out, uint16_t value) { little_endian::AppendU16(out, value); }

void PutU32(std::vector<uint8_t>& out, uint32_t value) { little_endian::AppendU32(out, value); }

} // namespace testing_support
