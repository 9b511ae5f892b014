// Turns the bytes that a terminal (or a pipe) delivers into the key bytes of
// the PC keyboard service: CR, LF and CR LF are Enter (13); DEL and BS are
// Backspace (8); ESC [ ... and ESC O ... key sequences become 0 followed by
// the PC scan code of the key, unknown sequences are dropped whole; an ESC
// that no '[' or 'O' follows is Escape (27). NUL bytes are dropped, because
// 0 is the prefix of an extended key.
//
// Each key byte carries the shift flags (platform.h) that the terminal's
// bytes imply, the best a terminal tells of the keys held: Ctrl with a
// control code (1..31 but Backspace, Tab, Enter and Escape), Shift with a
// capital letter and with Shift-Tab, and whatever the modifier parameter of
// a function or cursor key's sequence says.
//
// The decoder has no clock of its own: its owner calls Pause() when no
// further byte came within the wait that tells a lone ESC from the start of
// a sequence, or when the input has ended.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace platform::host {

class KeyDecoder {
 public:
  void Feed(uint8_t byte);
  // No byte followed within the wait, or the input ended: a pending ESC is
  // Escape and an unfinished sequence is dropped.
  void Pause();
  // An ESC or an unfinished sequence waits for further bytes.
  bool Pending() const { return state_ != State::kNormal; }

  bool HasKey() const { return !keys_.empty(); }
  uint8_t TakeKey();
  // The shift flags of the key byte that TakeKey gave last.
  uint8_t TakenShiftFlags() const { return takenFlags_; }

 private:
  enum class State { kNormal, kEscape, kSequence };
  struct Key {
    uint8_t byte;
    uint8_t shiftFlags;
  };

  void Emit(uint8_t key, uint8_t shiftFlags = 0) { keys_.push_back({key, shiftFlags}); }
  void EmitExtended(uint8_t scan, uint8_t shiftFlags);
  void FeedNormal(uint8_t byte);
  void FeedSequence(uint8_t byte);

  State state_ = State::kNormal;
  bool afterCr_ = false;
  bool overlong_ = false;
  uint8_t takenFlags_ = 0;
  std::string sequence_;
  std::deque<Key> keys_;
};

} // namespace platform::host
