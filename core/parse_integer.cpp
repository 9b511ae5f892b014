/*
 * Turns text into a signed 32-bit number in one pass and gives none as soon as a character or the
 * size is wrong. The digits accumulate in 64 bits, which leaves room for the one that exceeds the
 * limit, so the check after each digit comes before anything can wrap.
 */
#include "core/parse_integer.h"

std::optional<int32_t> ParseInteger(const char* text) {
  if (text == nullptr) return std::nullopt;
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  if (*p == '$') {
    ++p;
    if (*p == '\0') return std::nullopt;
    uint64_t pattern = 0;
    for (; *p != '\0'; ++p) {
      int digit = 0;
      if (*p >= '0' && *p <= '9') {
        digit = *p - '0';
      } else if (*p >= 'A' && *p <= 'F') {
        digit = *p - 'A' + 10;
      } else if (*p >= 'a' && *p <= 'f') {
        digit = *p - 'a' + 10;
      } else {
        return std::nullopt;
      }
      pattern = pattern * 16 + static_cast<uint64_t>(digit);
      if (pattern > 0xFFFFFFFFu) return std::nullopt; // more than 32 significant bits
    }
    // Two's-complement pattern; the minus sign negates it modulo 2^32.
    uint32_t bits = static_cast<uint32_t>(pattern);
    // "-$1" becomes 0xFFFFFFFF, which is -1; "$FFFFFFFF" without a sign gives -1 as well.
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  if (*p == '\0') return std::nullopt;
  // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
  const uint64_t limit = negative ? 2147483648u : 2147483647u;
  uint64_t magnitude = 0;
  for (; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return std::nullopt;
    magnitude = magnitude * 10 + static_cast<uint64_t>(*p - '0');
    if (magnitude > limit) return std::nullopt;
  }
  const int64_t value =
      negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return static_cast<int32_t>(value);
}
