// UTF-8 character boundaries in byte strings, and text made safe to show.
//
// Design notes:
// - Names and lines read from files are bytes of no declared encoding: a
//   name typed on a UTF-8 terminal, or one of Latin-1 bytes. Where such a
//   text is valid UTF-8 it is treated as characters (a cut never splits one,
//   it is shown as it is); otherwise every byte is a character of its own,
//   as the 8-bit text of old.
// - Well-formed means the standard's table: no overlong forms, no
//   surrogates, nothing above U+10FFFF.
// - Lives in the platform layer because the window title and everything
//   above it use it; it touches no system service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The length of the character that a byte begins: 1 for ASCII, 2 to 4 for
// the lead byte of a multi-byte character, 0 for a byte that begins none
// (a continuation byte, C0, C1, F5 to FF).
constexpr size_t Utf8SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `bytes` are the whole or the beginning of one well-formed
// character.
constexpr bool Utf8BeginsCharacter(std::string_view bytes) {
  if (bytes.empty()) return false;
  const auto lead = static_cast<uint8_t>(bytes[0]);
  const size_t length = Utf8SequenceLength(lead);
  if (length == 0 || bytes.size() > length) return false;
  uint8_t low = 0x80; // the range of the byte after the lead
  uint8_t high = 0xBF;
  if (lead == 0xE0) low = 0xA0;  // no overlong forms
  if (lead == 0xED) high = 0x9F; // no surrogates
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
  for (size_t k = 1; k < bytes.size(); ++k) {
    const auto byte = static_cast<uint8_t>(bytes[k]);
    if (k == 1 ? byte < low || byte > high : byte < 0x80 || byte > 0xBF) return false;
  }
  return true;
}

// The length of the well-formed character that starts at text[at], or 0
// when none does.
constexpr size_t Utf8CharacterLength(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  const size_t length = Utf8SequenceLength(static_cast<uint8_t>(text[at]));
  if (length == 0 || at + length > text.size()) return 0;
  return Utf8BeginsCharacter(text.substr(at, length)) ? length : 0;
}

constexpr bool IsValidUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8CharacterLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// How many bytes of `text` a limit of `maximum` bytes keeps: for valid
// UTF-8 the whole characters that fit, for any other text `maximum` bytes.
constexpr size_t Utf8CutLength(std::string_view text, size_t maximum) {
  if (text.size() <= maximum) return text.size();
  if (!IsValidUtf8(text)) return maximum;
  size_t cut = maximum;
  while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

// The text with every control character (0-31, 127 and U+0080 to U+009F,
// as a byte or as a UTF-8 character) shown as '?', so that it can neither
// move a terminal's cursor nor send it a command, and its well-formed UTF-8
// characters as they are. A byte that begins no character becomes '?' as
// well, or, with `keepOtherBytes`, stays when it is 160 to 255.
inline std::string ShowableText(std::string_view text, bool keepOtherBytes) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<uint8_t>(text[at]);
    const size_t length = Utf8CharacterLength(text, at);
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<uint8_t>(text[at + 1]) < 0xA0;
    if (length == 0) {
      shown += keepOtherBytes && byte >= 0xA0 ? static_cast<char>(byte) : '?';
      ++at;
    } else if (byte < 0x20 || byte == 0x7F || c1) {
      shown += '?';
      at += length;
    } else {
      shown.append(text.substr(at, length));
      at += length;
    }
  }
  return shown;
}

} // namespace platform
