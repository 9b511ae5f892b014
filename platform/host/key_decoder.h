// Turns the bytes that a terminal (or a pipe) delivers into the key bytes of
// the PC keyboard service: CR, LF and CR LF are Enter (13); DEL and BS are
// Backspace (8); ESC [ ... and ESC O ... key sequences become 0 followed by
// the PC scan code of the key, unknown sequences are dropped whole; an ESC
// that no '[' or 'O' follows is Escape (27). NUL bytes are dropped, because
// 0 is the prefix of an extended key.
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

 private:
  enum class State { kNormal, kEscape, kSequence };

  void Emit(uint8_t key) { keys_.push_back(key); }
  void EmitExtended(uint8_t scan);
  void FeedNormal(uint8_t byte);
  void FeedSequence(uint8_t byte);

  State state_ = State::kNormal;
  bool afterCr_ = false;
  bool overlong_ = false;
  std::string sequence_;
  std::deque<uint8_t> keys_;
};

} // namespace platform::host
