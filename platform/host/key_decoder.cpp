// The terminal's key sequences: xterm's CSI and SS3 forms with their
// modifier parameter, the vt "ESC [ n ~" keys and the Linux console's F1..F5.
#include "platform/host/key_decoder.h"

#include <cstddef>

#include "platform/host/pc_keys.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace platform::host {

namespace {

// Longest sequence kept; anything longer is not a key and is dropped.
constexpr size_t kMaxSequence = 16;

// The shift flags that the xterm modifier parameter names: it is
// 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
uint8_t ShiftFlagsOf(int parameter) {
  if (parameter < 2) return 0;
  const int bits = parameter - 1;
  uint8_t flags = 0;
  if (bits & 1) flags |= kShiftLeft;
  if (bits & (2 | 8)) flags |= kAlt;
  if (bits & 4) flags |= kCtrl;
  return flags;
}

// The shift flags that a plain byte implies.
uint8_t ImpliedShiftFlags(uint8_t byte) {
  if (byte >= 'A' && byte <= 'Z') return kShiftLeft;
  const bool ownKey =
      byte == kKeyBackspace || byte == kKeyTab || byte == kKeyEnter || byte == kKeyEscape;
  return byte >= 1 && byte < 32 && !ownKey ? kCtrl : 0;
}

// Scan code of a cursor-block key named by a final letter, or 0.
int LetterScan(char final) {
  switch (final) {
    case 'A':
      return kScanUp;
    case 'B':
      return kScanDown;
    case 'C':
      return kScanRight;
    case 'D':
      return kScanLeft;
    case 'H':
      return kScanHome;
    case 'F':
      return kScanEnd;
    default:
      return 0;
  }
}

// Scan code of "ESC [ n ~", or 0.
int TildeScan(int number, FunctionRow modifier) {
  switch (number) {
    case 1:
    case 7:
      return kScanHome;
    case 2:
      return kScanInsert;
    case 3:
      return kScanDelete;
    case 4:
    case 8:
      return kScanEnd;
    case 5:
      return kScanPgUp;
    case 6:
      return kScanPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return FunctionScan(number - 10, modifier);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return FunctionScan(number - 11, modifier);
    case 23:
    case 24:
      return FunctionScan(number - 12, modifier);
    default:
      return 0;
  }
}

// The scan code of a whole sequence, or 0 when it stands for no key of the
// PC keyboard; the shift flags its xterm modifier parameter names.
int DecodeScan(const std::string& sequence, uint8_t& shiftFlags) {
  const char introducer = sequence.front();
  const char final = sequence.back();
  if (sequence.size() == 3 && sequence[1] == '[') { // Linux console F1..F5
    return final >= 'A' && final <= 'E' ? FunctionScan(final - 'A' + 1, kPlainRow) : 0;
  }
  // Up to two numeric parameters separated by ';'.
  int parameters[2] = {0, 0};
  int count = 0;
  bool digits = false;
  for (size_t i = 1; i + 1 < sequence.size(); ++i) {
    const char c = sequence[i];
    if (c >= '0' && c <= '9') {
      if (count >= 2) return 0;
      parameters[count] = parameters[count] * 10 + (c - '0');
      if (parameters[count] > 999) return 0;
      digits = true;
    } else if (c == ';') {
      if (++count >= 2) return 0;
      digits = false;
    } else {
      return 0; // private or intermediate bytes: no key of ours
    }
  }
  if (digits) ++count;
  if (final == '~') {
    // "ESC [ n ~" and "ESC [ n ; m ~": the key number, then the modifier.
    shiftFlags = ShiftFlagsOf(count == 2 ? parameters[1] : 1);
    const FunctionRow modifier = FunctionRowOf(shiftFlags);
    return introducer == '[' && count >= 1 ? TildeScan(parameters[0], modifier) : 0;
  }
  // "ESC [ 1 ; 2 P" and "ESC O 2 P" both carry the modifier last.
  shiftFlags = ShiftFlagsOf(count == 0 ? 1 : parameters[count - 1]);
  const FunctionRow modifier = FunctionRowOf(shiftFlags);
  if (final >= 'P' && final <= 'S') return FunctionScan(final - 'P' + 1, modifier);
  if (final == 'Z' && introducer == '[' && count == 0) return kScanShiftTab;
  return LetterScan(final);
}

struct DecodedKey {
  int scan = 0; // 0: no key of the PC keyboard
  uint8_t shiftFlags = 0;
};

// The key of a whole sequence and the shift flags it carries.
DecodedKey Decode(const std::string& sequence) {
  uint8_t flags = 0;
  const int scan = DecodeScan(sequence, flags);
  if (scan == kScanShiftTab) flags |= kShiftLeft;
  return {scan, flags};
}

} // namespace

void KeyDecoder::Feed(uint8_t byte) {
  if (state_ == State::kEscape) {
    if (byte == '[' || byte == 'O') {
      state_ = State::kSequence;
      sequence_.assign(1, static_cast<char>(byte));
      return;
    }
    Emit(kKeyEscape);
    state_ = State::kNormal;
  } else if (state_ == State::kSequence) {
    FeedSequence(byte);
    return;
  }
  FeedNormal(byte);
}

void KeyDecoder::Pause() {
  if (state_ == State::kEscape) Emit(kKeyEscape);
  state_ = State::kNormal;
  sequence_.clear();
  overlong_ = false;
}

uint8_t KeyDecoder::TakeKey() {
  const Key key = keys_.front();
  keys_.pop_front();
  takenFlags_ = key.shiftFlags;
  return key.byte;
}

void KeyDecoder::EmitExtended(uint8_t scan, uint8_t shiftFlags) {
  Emit(0, shiftFlags);
  Emit(scan, shiftFlags);
}

void KeyDecoder::FeedNormal(uint8_t byte) {
  const bool afterCr = afterCr_;
  afterCr_ = byte == '\r';
  switch (byte) {
    case 0:
      return;
    case '\r':
      Emit(kKeyEnter);
      return;
    case '\n':
      if (!afterCr) Emit(kKeyEnter);
      return;
    case kKeyBackspace:
    case 127:
      Emit(kKeyBackspace);
      return;
    case kKeyEscape:
      state_ = State::kEscape;
      return;
    default:
      Emit(byte, ImpliedShiftFlags(byte));
  }
}

void KeyDecoder::FeedSequence(uint8_t byte) {
  // "ESC [ [ A" .. "ESC [ [ E" (F1..F5 of the Linux console) takes one
  // byte after the second '['.
  const bool linuxFunction = sequence_ == "[[";
  if (byte == '[' && sequence_ == "[") {
    sequence_ += '[';
    return;
  }
  if (!linuxFunction && byte >= 0x20 && byte <= 0x3F) { // parameters, intermediates
    if (sequence_.size() < kMaxSequence) {
      sequence_ += static_cast<char>(byte);
    } else {
      overlong_ = true; // read on to its final byte, then drop it
    }
    return;
  }
  state_ = State::kNormal;
  const bool overlong = overlong_;
  overlong_ = false;
  if (byte < 0x40 || byte > 0x7E) { // not a final byte: the sequence is cut off
    sequence_.clear();
    FeedNormal(byte);
    return;
  }
  sequence_ += static_cast<char>(byte);
  if (const DecodedKey key = overlong ? DecodedKey{} : Decode(sequence_); key.scan > 0) {
    EmitExtended(static_cast<uint8_t>(key.scan), key.shiftFlags);
  }
  sequence_.clear();
}

} // namespace platform::host
