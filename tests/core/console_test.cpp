// Console operations: abbreviated command words, line editing, pausing.
#include "core/console.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/script.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::string_literals;

// Every test starts from a full reset, so no test depends on keys or output left by another.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::ResetAll(); }
};

struct MatchCase {
  const char* input;
  const char* name;
  bool matches;
};

// The cases follow one rule: the input must be a prefix of the name, ignoring the case of a-z, and
// the first name letter left over must not be a capital. For "AbCd", "a" leaves "bCd" and matches,
// "ab" leaves "Cd" and does not, "abc" leaves "d" and matches. By the same rule an empty input
// matches "abc" but not "Help".
TEST_F(ConsoleTest, MatchCommandAcceptsAbbreviationsDownToTheCapitals) {
  const MatchCase cases[] = {
      {"b", "Built", true},      {"B", "Built", true},
      {"bu", "Built", true},     {"built", "Built", true},
      {"BUILT", "Built", true},  {"builtx", "Built", false},
      {"o", "OPEn", false},      {"op", "OPEn", false},
      {"ope", "OPEn", true},     {"OPE", "OPEn", true},
      {"open", "OPEn", true},    {"opt", "OPEn", false},
      {"o", "OPTions", false},   {"opt", "OPTions", true},
      {"opti", "OPTions", true}, {"options", "OPTions", true},
      {"q", "Quit", true},       {"qu", "Quit", true},
      {"quitx", "Quit", false},  {"", "Help", false},
      {" h", "Help", false},     {"h ", "Help", false},
      {"ab", "AbCd", false},     {"a", "AbCd", true},
      {"abc", "AbCd", true},     {"", "abc", true},
      {"x", "Help", false},      {"[", "{", false},
      {"\xe4", "\xc4", false}, // only a-z fold
      {"e", "Edit", true},       {"help", "Help", true},
      {"s", "Status", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(MatchCommand(c.input, c.name), c.matches) << "'" << c.input << "' vs " << c.name;
  }
}

struct AskCase {
  // A std::string, because extended keys begin with a NUL that would cut a plain C string short;
  // those cases use the s suffix.
  std::string keys;
  const char* defaultText;
  uint16_t maximum;
  // None stands for Escape, which differs from the empty string that Enter gives when there is
  // neither text nor default.
  std::optional<std::string> result;
  std::string shown; // transcript
};

// Backspace echoes as "\b \b" (back, blank, back) and echoes nothing on an empty line. Deleting
// all the text brings the default back: "x\b\r" with "Help" gives "Help". Codes below 32 that have
// no editing role are dropped, while 0x7f and above are stored.
TEST_F(ConsoleTest, AskLineEditsOneLine) {
  const AskCase cases[] = {
      {"abc\r", nullptr, 8, "abc", "P: abc\n"},
      {"\r", nullptr, 8, "", "P: \n"},
      {"\r", "Help", 8, "Help", "P <Help>: \n"},
      {"x\r", "Help", 8, "x", "P <Help>: x\n"},
      {"x\b\r", "Help", 8, "Help", "P <Help>: x\b \b\n"},
      {"\x1b", "Help", 8, std::nullopt, "P <Help>: \n"},
      {"ab\x1b", nullptr, 8, std::nullopt, "P: ab\n"},
      {"\b\b\r", nullptr, 8, "", "P: \n"},
      {"st\b\r", nullptr, 8, "s", "P: st\b \b\n"},
      // A ninth character is neither stored nor printed; backspace then
      // removes the eighth.
      {"abcdefghi\r", nullptr, 8, "abcdefgh", "P: abcdefgh\n"},
      {"abcdefghi\b\r", nullptr, 8, "abcdefg", "P: abcdefgh\b \b\n"},
      {"abcd\r", nullptr, 0, "", "P: \n"},
      // Extended keys are dropped with their second code, even when that
      // code looks like Enter or Escape.
      {"\0;a\0\rb\0\x1b\r"s, nullptr, 8, "ab", "P: ab\n"},
      {"\x01\t\x1f\x7fz\r", nullptr, 8, "\x7fz", "P: \x7fz\n"},
      {" h \r", nullptr, 8, " h ", "P:  h \n"},
      {"\xff\x80\r", nullptr, 8, "\xff\x80", "P: \xff\x80\n"},
      // The default is copied unshortened even when longer than the maximum.
      {"\r", "OPTions", 3, "OPTions", "P <OPTions>: \n"},
  };
  for (const AskCase& c : cases) {
    // The fixture resets once per test, not per case, so without this the transcripts of earlier
    // cases would add up.
    script::Reset();
    script::PushKeys(c.keys);
    EXPECT_EQ(AskLine("P", c.defaultText, c.maximum), c.result) << c.keys;
    EXPECT_EQ(script::Transcript(), c.shown) << c.keys;
    // Nothing may stay queued: a second code left behind by an extended key would be read as a key
    // of its own by the next prompt.
    EXPECT_EQ(script::PendingInput(), 0u) << c.keys;
  }
}

// A line of valid UTF-8 is cut at the maximum between two characters: a
// character that does not fit whole is dropped with every key after it
// until a Backspace, which takes a character away whole. Bytes that are no
// UTF-8 are taken one by one, as ever.
TEST_F(ConsoleTest, AskLineCutsUtf8TextBetweenCharacters) {
  const std::string a19(19, 'a');
  const std::string a20(20, 'a');
  const std::string a21(21, 'a');
  const std::string a22(22, 'a');
  const std::string e = "\xC3\xA9";             // U+00E9, two bytes
  const std::string euro = "\xE2\x82\xAC";      // U+20AC, three bytes
  const std::string smile = "\xF0\x9F\x99\x82"; // U+1F642, four bytes
  const struct {
    const char* what;
    std::string keys;
    std::string result;
    std::string shown; // after the prompt
  } cases[] = {
      {"24 bytes, a 2-byte character at the cut", a22 + e + "\r", a22, a22},
      {"a 3-byte character at the cut", a21 + euro + "\r", a21, a21},
      {"a 3-byte character that just fits", a20 + euro + "\r", a20 + euro, a20 + euro},
      {"a 4-byte character at the cut", a20 + smile + "\r", a20, a20},
      {"a 4-byte character that just fits", a19 + smile + "\r", a19 + smile, a19 + smile},
      {"nothing after a character that did not fit", a22 + e + "x\r", a22, a22},
      {"Backspace makes room again", a22 + e + "\bx\r", a21 + "x", a22 + "\b \bx"},
      {"Backspace takes a character whole", "a" + smile + e + "\b\b\r", "a",
       "a" + smile + e + "\b \b\b \b"},
      {"a text of other bytes is cut as ever", a22 + "\xE9\xE9\r", a22 + "\xE9", a22 + "\xE9"},
      {"a character broken off is taken byte by byte", a22 + "\xC3x\r", a22 + "\xC3", a22 + "\xC3"},
      {"an unfinished character at Enter", "ab\xE2\x82\r", "ab\xE2\x82", "ab\xE2\x82"},
      {"Backspace after a broken character takes a byte", "a\xE9\b\r", "a", "a\xE9\b \b"},
      {"an overlong form is no character",
       "\xC0\xAF"
       "z\r",
       "\xC0\xAF"
       "z",
       "\xC0\xAF"
       "z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    script::Reset();
    script::PushKeys(c.keys);
    EXPECT_EQ(AskLine("P", nullptr, 23), c.result);
    EXPECT_EQ(script::Transcript(), "P: " + c.shown + "\n");
  }
}

// Keys typed ahead belong to the next prompt, so AskLine must not read past Enter or discard what
// follows it.
TEST_F(ConsoleTest, AskLineStopsAtEnterAndLeavesLaterKeys) {
  script::PushKeys("ab\rcd\r");
  EXPECT_EQ(AskLine("P", nullptr, 8), "ab");
  EXPECT_EQ(AskLine("Q", nullptr, 8), "cd");
  EXPECT_EQ(script::Transcript(), "P: ab\nQ: cd\n");
}

// Running out of keys acts like Escape: the typed "ab" is dropped and the default is not used.
// InputEnded is what lets CommandLoop and WadsCommand tell this from a real Escape and stop
// asking.
TEST_F(ConsoleTest, AskLineAtEndOfInputGivesNone) {
  script::PushKeys("ab");
  EXPECT_EQ(AskLine("P", "Help", 8), std::nullopt);
  EXPECT_TRUE(platform::InputEnded());
}

struct WaitCase {
  std::string keys;
  uint8_t result;
};

// An extended key gives 0 whatever its second code is, so one with scan code 27 is not mistaken
// for Escape, which would abort a listing. Each script ends in "x" to show that exactly one key,
// with its second code, was consumed.
TEST_F(ConsoleTest, WaitKeyReturnsTheCodeAndZeroForExtendedKeys) {
  const WaitCase cases[] = {
      {"\0;x"s, 0},    // F1
      {"\0Hx"s, 0},    // cursor up
      {"\0\x1bx"s, 0}, // an extended key whose scan code is 27
      {"\x1bx", 27},   // Escape
      {"\rx", 13},     // Enter
      {"ax", 'a'},     {"\xffx", 255},
  };
  for (const WaitCase& c : cases) {
    script::Reset();
    script::PushKeys(c.keys);
    EXPECT_EQ(WaitKey(nullptr), c.result) << c.keys;
    // A null message prints nothing, not even a line end.
    EXPECT_EQ(script::Transcript(), "");
    // The next key read is the one after the key (and its second code).
    EXPECT_EQ(WaitKey(nullptr), 'x') << c.keys;
  }
}

// The message gets its line end, and the key pressed is not echoed.
TEST_F(ConsoleTest, WaitKeyPrintsItsMessageOnALineOfItsOwn) {
  script::PushKeys("a");
  EXPECT_EQ(WaitKey(kPressAnyKey), 'a');
  EXPECT_EQ(script::Transcript(), "Press any key to continue or ESC to abort...\n");
}

} // namespace
