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

} // namespace fuzz_support
