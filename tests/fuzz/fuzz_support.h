// Helpers shared by the fuzz harnesses that hand their input to a reader
// as a file.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz_support {

// Ends the run as a crash so that the fuzzer keeps the input.
inline void Check(bool condition) {
  if (!condition) std::abort();
}

// A temporary directory of this process's own, made on the first call and
// removed when the process ends.
inline const std::filesystem::path& PrivateDir() {
  static std::filesystem::path dir;
  if (dir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexlan-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr);
    dir = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    });
  }
  return dir;
}

// The file `name` in the private directory.
inline std::string PrivateFile(const char* name) { return (PrivateDir() / name).string(); }

// Writes the bytes as the whole file; false when that could not be done.
inline bool WriteBytes(const std::string& file, const uint8_t* data, size_t size) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, out) == size;
  return std::fclose(out) == 0 && written;
}

// The whole file's bytes; empty when it cannot be opened.
inline std::vector<uint8_t> ReadBytes(const std::string& file) {
  std::vector<uint8_t> out;
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) return out;
  uint8_t buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    out.insert(out.end(), buffer, buffer + got);
  }
  std::fclose(in);
  return out;
}

} // namespace fuzz_support
