// Bounded reads of open files: nothing is allocated for bytes that the file
// cannot hold, so a damaged length or offset in a file never claims more
// memory than the file's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "core/error.h"
#include "platform/file.h"

// The file opened as platform::OpenForReading opens it, or the open error
// with the errno of the failing call (0 when the name is no regular file).
Result<platform::File> OpenFileForReading(const char* name);

// Reads exactly `into.size()` bytes from the current position.
bool ReadExactly(std::FILE* file, std::span<uint8_t> into);

// Reads `length` bytes at `offset` of an open regular file into `out`; false
// when the file does not hold them all.
bool ReadRange(std::FILE* file, uint64_t offset, uint64_t length, std::vector<uint8_t>& out);

// Reads exactly `into.size()` bytes at `offset` of an open file without
// moving its position (and without its stream buffer); false when the file
// ends before them or a read fails.
bool ReadAt(std::FILE* file, uint64_t offset, std::span<uint8_t> into);

// What ReadSome gives for a failed read.
inline constexpr size_t kReadFailed = static_cast<size_t>(-1);

// Reads what the file holds at `offset`, up to `into.size()` bytes, without
// moving its position: the number of bytes read, 0 at the end of the file,
// kReadFailed when the read fails.
size_t ReadSome(std::FILE* file, uint64_t offset, std::span<uint8_t> into);
