// Fuzzes the terminal key decoder.
//
// Input: byte 0 is the pause byte P; every later byte is fed to the decoder,
// except that P stands for the pause after which a lone ESC is Escape. The
// input ends with a pause, as when the terminal closes. The keys must form a
// valid stream of the PC keyboard service:
// - 0 is always followed by a scan code of the PC keyboard that the
//   terminal can send (function keys in their four rows, the cursor block,
//   Shift-Tab);
// - no plain key is NUL, LF or DEL, and the plain keys other than Enter,
//   Backspace and Escape are the input's own bytes, in order;
// - every Escape and every extended key comes from an ESC of its own;
// - input without ESC decodes byte for byte: CR, LF and CR LF are Enter,
//   BS and DEL Backspace, NUL nothing;
// - after the final pause nothing is pending, and a cursor key and a letter
//   typed then decode as themselves, so no input leaves the decoder stuck.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host/key_decoder.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz_support::Check;

constexpr uint8_t kEsc = 27;

// The scan codes the decoder may send after a 0.
constexpr std::array<bool, 256> KnownScans() {
  std::array<bool, 256> known{};
  // F1..F10 and F11, F12: plain, with Shift, with Ctrl, with Alt.
  for (int f1 : {0x3B, 0x54, 0x5E, 0x68})
    for (int f = 0; f < 10; ++f) known[f1 + f] = true;
  for (int f11 : {0x85, 0x87, 0x89, 0x8B}) known[f11] = known[f11 + 1] = true;
  for (int scan : {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x0F})
    known[scan] = true;
  return known;
}

constexpr std::array<bool, 256> kKnownScans = KnownScans();

std::vector<uint8_t> Drain(platform::host::KeyDecoder& decoder) {
  std::vector<uint8_t> keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

// The keys of input that holds no ESC.
std::vector<uint8_t> PlainKeys(const std::vector<uint8_t>& fed) {
  std::vector<uint8_t> keys;
  bool afterCr = false;
  for (const uint8_t byte : fed) {
    if (byte == '\r' || (byte == '\n' && !afterCr)) {
      keys.push_back(13);
    } else if (byte == 8 || byte == 127) {
      keys.push_back(8);
    } else if (byte != 0 && byte != '\n') {
      keys.push_back(byte);
    }
    afterCr = byte == '\r';
  }
  return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t pause = data[0];
  platform::host::KeyDecoder decoder;
  std::vector<uint8_t> fed;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == pause) {
      decoder.Pause();
      Check(!decoder.Pending());
    } else {
      decoder.Feed(data[i]);
      fed.push_back(data[i]);
    }
  }
  decoder.Pause();
  Check(!decoder.Pending());
  const std::vector<uint8_t> keys = Drain(decoder);

  size_t escapes = 0;
  size_t matched = 0; // input bytes matched by the plain keys so far
  for (size_t k = 0; k < keys.size(); ++k) {
    const uint8_t key = keys[k];
    if (key == 0) {
      Check(k + 1 < keys.size() && kKnownScans[keys[k + 1]]);
      ++escapes;
      ++k;
      continue;
    }
    Check(key != '\n' && key != 127);
    if (key == kEsc) ++escapes;
    if (key == kEsc || key == 13 || key == 8) continue;
    while (matched < fed.size() && fed[matched] != key) ++matched;
    Check(matched < fed.size());
    ++matched;
  }
  Check(escapes <= static_cast<size_t>(std::count(fed.begin(), fed.end(), kEsc)));
  if (std::find(fed.begin(), fed.end(), kEsc) == fed.end()) Check(keys == PlainKeys(fed));

  for (const uint8_t byte : {uint8_t{kEsc}, uint8_t{'['}, uint8_t{'A'}, uint8_t{'a'}})
    decoder.Feed(byte);
  Check(!decoder.Pending());
  Check(Drain(decoder) == std::vector<uint8_t>{0, 0x48, 'a'});
  return 0;
}
