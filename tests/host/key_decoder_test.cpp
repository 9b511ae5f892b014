// The terminal's input bytes as key bytes of the PC keyboard service.
#include "platform/host/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace {

using platform::host::KeyDecoder;

// Feeds every byte, then (when asked) the pause that ends a lone ESC or an
// unfinished sequence, and returns every key byte that came out.
std::vector<int> Decode(const std::string& bytes, bool pauseAtEnd = true) {
  // Each call gets a fresh decoder, so an unfinished sequence or a CR still waiting for its LF
  // cannot carry over from one case into the next.
  KeyDecoder decoder;
  // The cast matters for bytes from 0x80 up: where char is signed, \xe9 would be negative, while
  // the tables expect 0xE9.
  for (const char c : bytes) decoder.Feed(static_cast<uint8_t>(c));
  if (pauseAtEnd) decoder.Pause();
  // TakeKey gives one byte at a time, so an extended key takes two entries, a 0 and then its scan
  // code: ESC [ A comes back as {0, 0x48}.
  std::vector<int> keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

// The input is a std::string so that it can hold a NUL, but a row that needs one must give the
// length, since a plain literal would be cut at the NUL.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<int> keys;
};

class KeyDecoderTable : public testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, GivesThePcKeyBytes) {
  EXPECT_EQ(Decode(GetParam().bytes), GetParam().keys) << GetParam().name;
}

// In a sequence such as ESC [ 1 ; n P, n is 1 plus a sum of Shift 1, Alt 2 and Ctrl 4. So 1;8 is
// all three and gives Alt's code 0x68, and 1;6 is Shift with Ctrl and gives Ctrl's 0x5E. From F1
// to F10 the codes lie 0x19, 0x23 and 0x2D above the plain key for Shift, Ctrl and Alt: F8 is
// 0x42, then 0x5B, 0x65 and 0x6F. F11 and F12 add 2, 4 and 6 instead.
const Case kCases[] = {
    {"plain bytes are their own codes", "aZ~ \t\x01\xe9", {'a', 'Z', '~', ' ', 9, 1, 0xE9}},
    {"CR, LF and CR LF are one Enter each",
     "a\rb\nc\r\nd\n\r",
     {'a', 13, 'b', 13, 'c', 13, 'd', 13, 13}},
    {"CR CR is two Enters", "\r\r\n", {13, 13}},
    {"DEL and BS are Backspace", "\x7f\b", {8, 8}},
    {"NUL is dropped", std::string("a\0b", 3), {'a', 'b'}},
    {"lone ESC is Escape", "\x1b", {27}},
    {"ESC then a letter is Escape and the letter", "\x1bx", {27, 'x'}},
    {"ESC ESC is two Escapes", "\x1b\x1b", {27, 27}},
    {"ESC then Enter", "\x1b\r", {27, 13}},
    {"ESC then a sequence", "\x1b\x1b[A", {27, 0, 0x48}},
    {"cursor keys, CSI form", "\x1b[A\x1b[B\x1b[C\x1b[D", {0, 0x48, 0, 0x50, 0, 0x4D, 0, 0x4B}},
    {"cursor keys, SS3 form", "\x1bOA\x1bOB\x1bOC\x1bOD", {0, 0x48, 0, 0x50, 0, 0x4D, 0, 0x4B}},
    {"Home and End letters", "\x1b[H\x1b[F\x1bOH\x1bOF", {0, 0x47, 0, 0x4F, 0, 0x47, 0, 0x4F}},
    {"modified cursor key keeps its code", "\x1b[1;5A", {0, 0x48}},
    {"editing block",
     "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~\x1b[7~\x1b[8~",
     {0, 0x47, 0, 0x52, 0, 0x53, 0, 0x4F, 0, 0x49, 0, 0x51, 0, 0x47, 0, 0x4F}},
    {"F1..F4, SS3 form", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E}},
    {"F1..F5, vt form",
     "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
     {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E, 0, 0x3F}},
    {"F6..F12, vt form",
     "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {0, 0x40, 0, 0x41, 0, 0x42, 0, 0x43, 0, 0x44, 0, 0x85, 0, 0x86}},
    {"F1..F5, Linux console form", "\x1b[[A\x1b[[E", {0, 0x3B, 0, 0x3F}},
    {"Shift, Ctrl and Alt with F1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {0, 0x54, 0, 0x5E, 0, 0x68}},
    {"modifier in the SS3 form", "\x1bO2Q", {0, 0x55}},
    {"Shift, Ctrl and Alt with F8", "\x1b[19;2~\x1b[19;5~\x1b[19;3~", {0, 0x5B, 0, 0x65, 0, 0x6F}},
    {"Shift, Ctrl and Alt with F10", "\x1b[21;2~\x1b[21;5~\x1b[21;3~", {0, 0x5D, 0, 0x67, 0, 0x71}},
    {"Shift, Ctrl and Alt with F11 and F12",
     "\x1b[23;2~\x1b[24;5~\x1b[23;3~\x1b[24;3~",
     {0, 0x87, 0, 0x8A, 0, 0x8B, 0, 0x8C}},
    {"Alt wins over Ctrl and Ctrl over Shift", "\x1b[1;8P\x1b[1;6P", {0, 0x68, 0, 0x5E}},
    {"Shift-Tab", "\x1b[Z", {0, 0x0F}},
    {"unknown sequences are dropped whole",
     "a\x1b[25~\x1b[200~\x1b[?1h\x1bOz\x1b[1;2;3Ab",
     {'a', 'b'}},
    {"an overlong sequence is dropped whole", "\x1b[1111111111111111111111111111~x", {'x'}},
    {"a sequence cut by a control byte gives way to it", "\x1b[1\r", {13}},
    {"an unfinished sequence at the end is dropped", "q\x1b[1;", {'q'}},
};

// The generated tests are told apart by their index in the table, which is why a failure also
// prints the case's name.
INSTANTIATE_TEST_SUITE_P(Bytes, KeyDecoderTable, testing::ValuesIn(kCases));

// The shift flags that each key byte carries, by the bytes that made it.
TEST(KeyDecoder, KeysCarryTheShiftFlagsTheirBytesImply) {
  using platform::kAlt;
  using platform::kCtrl;
  using platform::kShiftLeft;
  // Both bytes of an extended key are expected to carry the same flags, so a reader may ask after
  // either one. The last modifier, 9, is 1 plus 8, the Meta bit, and counts as Alt.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::pair<int, int>> keys; // byte, shift flags
  } cases[] = {
      {"plain keys", "a7 ~", {{'a', 0}, {'7', 0}, {' ', 0}, {'~', 0}}},
      {"capitals", "AZ", {{'A', kShiftLeft}, {'Z', kShiftLeft}}},
      {"control codes", "\x01\x1a\x03\x1c", {{1, kCtrl}, {26, kCtrl}, {3, kCtrl}, {28, kCtrl}}},
      {"keys of their own", "\b\t\r\x7f\x1b", {{8, 0}, {9, 0}, {13, 0}, {8, 0}, {27, 0}}},
      {"Shift-Tab", "\x1b[Z", {{0, kShiftLeft}, {0x0F, kShiftLeft}}},
      {"a plain cursor key", "\x1b[A", {{0, 0}, {0x48, 0}}},
      {"modifier parameters",
       "\x1b[1;6C\x1b[3;3~\x1bO2P\x1b[1;9D",
       {{0, kShiftLeft | kCtrl},
        {0x4D, kShiftLeft | kCtrl},
        {0, kAlt},
        {0x53, kAlt},
        {0, kShiftLeft},
        {0x54, kShiftLeft},
        {0, kAlt},
        {0x4B, kAlt}}},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder;
    for (const char b : c.bytes) decoder.Feed(static_cast<uint8_t>(b));
    decoder.Pause();
    std::vector<std::pair<int, int>> keys;
    while (decoder.HasKey()) {
      // The byte is taken in a statement of its own because the flags belong to the byte taken
      // last, and the order in which arguments of one call are evaluated is not fixed.
      const int byte = decoder.TakeKey();
      keys.emplace_back(byte, decoder.TakenShiftFlags());
    }
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

TEST(KeyDecoder, EscapeWaitsUntilTheNextByteOrThePause) {
  KeyDecoder decoder;
  decoder.Feed(27);
  // ESC may be a key or the start of a sequence, so nothing comes out yet and Pending tells the
  // caller to watch for a pause.
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed('[');
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed('B');
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(decoder.TakeKey(), 0);
  EXPECT_EQ(decoder.TakeKey(), 0x50);
  // The pause tells a lone ESC; the next sequence starts fresh.
  decoder.Feed(27);
  decoder.Pause();
  EXPECT_EQ(decoder.TakeKey(), 27);
  // With the ESC already given out, the bracket no longer continues a sequence and is a plain key.
  decoder.Feed('[');
  EXPECT_EQ(decoder.TakeKey(), '[');
}

TEST(KeyDecoder, LfAfterCrIsSwallowedEvenWhenItComesLater) {
  // A pipe may deliver the CR and the LF of one line end in separate reads.
  KeyDecoder decoder;
  decoder.Feed('\r');
  // The Enter is there as soon as the CR is fed; the decoder does not hold it back to see whether
  // an LF follows.
  EXPECT_EQ(decoder.TakeKey(), 13);
  decoder.Feed('\n');
  EXPECT_FALSE(decoder.HasKey());
  // Just one LF belongs to the CR, so the second is an Enter of its own.
  decoder.Feed('\n');
  EXPECT_EQ(decoder.TakeKey(), 13);
}

} // namespace
