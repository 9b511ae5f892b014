// The program's one integer syntax: leading blanks, an optional sign, then
// decimal digits or "$" and hexadecimal digits, nothing after; signed 32-bit.
#pragma once

#include <cstdint>
#include <optional>

// None on a format error or a value outside 32 bits.
std::optional<int32_t> ParseInteger(const char* text);
