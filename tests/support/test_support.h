// Shared helpers for the in-process tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Resets every program-wide record and the script backend: empty input
// queue and transcript, text mode, fresh ProgramState, EditorState and
// graphics state.
void ResetAll();

// A fresh temporary directory that is the current directory while the
// object lives; the previous directory is restored and the temporary one
// removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

void WriteFile(const std::string& name, std::string_view bytes);
void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& name);
std::string ReadText(const std::string& name);

// Writes what the script backend's screen shows, through its DAC, as an
// RGB PNG (320x200). Returns false when the file could not be written.
bool WriteScreenPng(const std::string& path);
// The folder where tests leave pictures for a person to look at.
std::string PictureDir();

// Little-endian helpers for building fixtures.
void PutU16(std::vector<uint8_t>& out, uint16_t value);
void PutU32(std::vector<uint8_t>& out, uint32_t value);

} // namespace testing_support
