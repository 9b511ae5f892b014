// A file written beside its target under a temporary name and moved over
// the target only when it is complete, so that a failed write never
// destroys what the target held.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile(); // removes the temporary file unless committed
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary file in the target's directory. False when it
  // cannot be created, when the target name is empty or when an existing
  // target may not be written.
  bool Create(const std::string& target);
  // Writes all bytes at the offset; false on any failure.
  bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes);
  // Cuts the temporary file to this length.
  bool Truncate(uint64_t length);
  // Flushes the data to the disk, closes the file and moves it over the
  // target. On failure the temporary file is removed and the target is
  // left as it was.
  bool Commit();
  // Closes and removes the temporary file; the target is left as it was.
  void Discard();

 private:
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
};
